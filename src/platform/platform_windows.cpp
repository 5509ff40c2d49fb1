// Windows implementation of the platform layer.
#include <windows.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/library_hooks.h"
#include "platform/new_file.h"
#include "platform/platform.h"

namespace korin::platform {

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

namespace korin::platform {

namespace {
HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

new_file::~new_file() { close(); }
new_file::new_file(new_file&& other) noexcept : handle_(other.handle_) { other.handle_ = closed; }
new_file& new_file::operator=(new_file&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = closed;
    }
    return *this;
}

new_file new_file::create(const std::filesystem::path& folder, std::string_view stem, std::string_view suffix) {
    new_file made;
    if (folder.empty()) return made;
    for (int n = 1; n <= 999; ++n) {
        std::string name(stem);
        if (n > 1) name += "-" + std::to_string(n);
        name += suffix;
        // The stem and suffix are plain ASCII; the folder comes wide, as the system gave it.
        const std::filesystem::path path = folder / std::wstring(name.begin(), name.end());
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            made.handle_ = reinterpret_cast<std::intptr_t>(h);
            return made;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return made;
    }
    return made;
}

bool new_file::write(const void* bytes, std::size_t count) {
    if (!is_open()) return false;
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD part = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(as_handle(handle_), at, part, &written, nullptr) || written == 0) return false;
        at += written;
        count -= written;
    }
    return true;
}

void new_file::close() {
    if (!is_open()) return;
    CloseHandle(as_handle(handle_));
    handle_ = closed;
}

std::filesystem::path library_folder() {
    // The longest name Windows gives; the rule on what fits the host's buffer is the caller's.
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module_handle()), path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    return std::filesystem::path(std::wstring(path.data(), length)).parent_path();
}

}  // namespace korin::platform
