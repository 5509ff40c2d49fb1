// Windows implementation of the platform layer.
#include <windows.h>

#include <clocale>
#include <string>

#include "platform/library_hooks.h"
#include "platform/platform.h"

namespace korin::platform {

std::filesystem::path library_directory() {
    // The longest name Windows gives; the rule on what fits the host's buffer is the caller's.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module_handle()), path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return {};
    return std::filesystem::path(path.substr(0, separator + 1));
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
