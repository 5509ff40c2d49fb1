// Windows implementation of the platform layer.
#include <windows.h>

#include <clocale>

#include "platform/library_hooks.h"
#include "platform/platform.h"

namespace korin::platform {

std::string library_directory() {
    char path[MAX_PATH] = {};
    const DWORD length =
        GetModuleFileNameA(static_cast<HMODULE>(module_handle()), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    std::string full(path, length);
    const auto separator = full.find_last_of("\\/");
    if (separator == std::string::npos) return {};
    return full.substr(0, separator + 1);
}

local_date_time local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wDayOfWeek};
}

void fatal_error(const char* text) {
    MessageBoxA(nullptr, text, "error!!", MB_OK);
    ExitProcess(0);
}

void use_japanese_locale() { std::setlocale(LC_ALL, "japanese"); }

}  // namespace korin::platform
