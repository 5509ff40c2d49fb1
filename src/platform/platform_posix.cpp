// POSIX implementation of the platform layer.
#include <dlfcn.h>
#include <string>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace korin::platform {

// Asks the dynamic loader which file holds this very function and keeps its folder, reads the
// local clock, reports fatal errors on stderr and picks a locale.
std::filesystem::path library_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.find_last_of('/');
    // A bare file name has no folder part, so the current directory stands for it.
    if (slash == std::string::npos) return "./";
    // The slash stays: "/opt/a/b.so" gives "/opt/a/".
    return path.substr(0, slash + 1);
}

local_date_time local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
            parts.tm_sec, parts.tm_wday};
}

void fatal_error(const char* text) {
    std::fprintf(stderr, "error!!: %s\n", text);
    std::fflush(stderr);
    std::exit(0);
}

void use_japanese_locale() {
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8", "ja_JP.eucJP", "ja_JP.SJIS", "ja_JP"}) {
        // A failed setlocale changes nothing, so the next name can be tried.
        if (std::setlocale(LC_ALL, name) != nullptr) return;
    }
}

}  // namespace korin::platform
