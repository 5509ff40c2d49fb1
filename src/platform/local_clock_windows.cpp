// The local date and time, Windows: read by the plug-in at load and by korin-sim's replay.
#include <windows.h>

#include "platform/platform.h"

namespace korin::platform {

local_date_time local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wDayOfWeek};
}

}  // namespace korin::platform
