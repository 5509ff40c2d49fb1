// Runs a plug-in start in a child process, for the errors that end the host process.
#pragma once

#include <string>

namespace korin::testing {

struct fatal_outcome {
    bool exited = false;  // the child ended by itself within the time allowed
    int exit_code = -1;
    // "error!!: <text>": the caption and text of the message box on Windows, the line on
    // standard error elsewhere.
    std::string message;
};

// Starts this test program again as a host that loads library_path and calls Load and
// SetVehicleSpec (see run_as_fatal_child).
fatal_outcome run_fatal_child(const std::string& library_path);

// The child's side: true when argv asks for it, and then it never returns normally.
bool is_fatal_child(int argc, char** argv);
[[noreturn]] void run_as_fatal_child(char** argv);
// The host's start in the child: Load and SetVehicleSpec, then exit if the plug-in let it.
[[noreturn]] void start_host_then_exit(const char* library_path);

// Exit code of a child whose plug-in did not end the process.
constexpr int child_went_on = 3;

// The flag that marks the child's command line.
constexpr const char* fatal_child_flag = "--korin-fatal-child";

}  // namespace korin::testing
