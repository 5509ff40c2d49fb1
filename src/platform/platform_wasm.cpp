// The platform layer under WebAssembly, where the plug-in is linked into its host (korin-sim
// under Node.js, or the cab page): the host names the folder that holds the library's files
// (the unit specification, log.txt, the recordings folder), on the real disk or in the
// page's own memory, and the plug-in reads and writes there as it would beside the DLL.
// Its C library is POSIX's: the local clock is local_clock_posix.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/library_hooks.h"
#include "platform/platform.h"

namespace korin::platform {

std::filesystem::path library_folder() { return std::string(recorded_library_folder()); }

// The host sees the message on the error stream and the end of the program as the exit.
void fatal_error(const char* text) {
    std::fprintf(stderr, "error!!: %s\n", text);
    std::fflush(stderr);
    std::exit(0);
}

// The C library here knows only its own locale, which already reads numbers as the plug-in does.
void use_japanese_locale() {}

}  // namespace korin::platform
