// The console korin-sim runs in: the user's interruptions (Ctrl-C, Ctrl-Break, closing the
// console window, SIGINT, SIGTERM) caught so that the drive ends cleanly, and standard
// output as bytes.
#pragma once

namespace korin::platform {

// From now on an interruption only marks itself; a write to a closed pipe or beyond the
// file-size limit fails with an error instead of ending the process.
void catch_interruptions();

// The interruption that came, or 0: the signal's number (SIGINT 2, SIGTERM 15; Ctrl-C and
// Ctrl-Break count as SIGINT, closing the console as SIGTERM).
int interruption();

// The program has cleaned up after an interruption and is about to end; on Windows the
// console's close waits for this.
void interruption_handled();

// Standard output takes bytes as they are, no line-end translation.
void binary_standard_output();

// Whether the program has its console window to itself, as when it was started by a
// double-click or by a file dropped on it: the window closes the moment it ends. Never in
// a terminal, a script or a pipe, and never on Linux.
bool console_of_its_own();

// Waits until a key is pressed in that console.
void wait_for_a_key();

}  // namespace korin::platform
