// The local date and time, POSIX (WebAssembly's C library too): read by the plug-in at load
// and by korin-sim's replay.
#include <ctime>

#include "platform/platform.h"

namespace korin::platform {

local_date_time local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
            parts.tm_sec, parts.tm_wday};
}

}  // namespace korin::platform
