// The program's command line as UTF-8 text, and a terminal that shows UTF-8, whatever the
// system code page.
#pragma once

#include <string>
#include <vector>

namespace korin::platform {

// The arguments, the program's name first: on Windows read from the wide (UTF-16) command
// line, not from argv in the code page; elsewhere argv as it is.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Makes a Windows console show the program's UTF-8 output until the program ends; nothing
// elsewhere.
void use_utf8_terminal();

}  // namespace korin::platform
