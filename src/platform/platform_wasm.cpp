// The platform layer under WebAssembly, where the plug-in is linked into its host (korin-sim
// under Node.js, or the cab page): the host names the folder that holds the library's files
// (the unit specification, log.txt, the recordings folder), on the real disk or in the
// page's own memory, and the plug-in reads and writes there as it would beside the DLL.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/library_hooks.h"
#include "platform/platform.h"

namespace korin::platform {

std::filesystem::path library_folder() { return std::string(recorded_library_folder()); }

local_date_time local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
            parts.tm_sec, parts.tm_wday};
}

// The host sees the message on the error stream and the end of the program as the exit.
void fatal_error(const char* text) {
    std::fprintf(stderr, "error!!: %s\n", text);
    std::fflush(stderr);
    std::exit(0);
}

// The C library here knows only its own locale, which already reads numbers as the plug-in does.
void use_japanese_locale() {}

}  // namespace korin::platform
