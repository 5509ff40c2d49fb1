// The command line on Linux: already bytes, UTF-8 by custom.
#include "platform/command_line.h"

namespace korin::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace korin::platform
