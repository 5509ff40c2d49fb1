// The program's command line as UTF-8 text, whatever the system code page.
#pragma once

#include <string>
#include <vector>

namespace korin::platform {

// The arguments, the program's name first: on Windows read from the wide (UTF-16) command
// line, not from argv in the code page; elsewhere argv as it is.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace korin::platform
