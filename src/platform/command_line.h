// The program's command line as UTF-8 text, whatever the system code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korin::platform {

// The arguments, the program's name first: on Windows read from the wide (UTF-16) command
// line, not from argv in the code page; elsewhere argv as it is.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// One argument as it is typed into the system's shell to reach the program unchanged: in
// double quotes in cmd and PowerShell, in single quotes in a POSIX shell, as it is where
// it needs no quotes.
std::string quoted_argument(std::string_view utf8);

}  // namespace korin::platform
