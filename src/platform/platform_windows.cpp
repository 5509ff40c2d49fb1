// Windows implementation of the platform layer.
#include <windows.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/library_hooks.h"
#include "platform/new_file.h"
#include "platform/platform.h"

namespace korin::platform {

// Talks to the Windows API for error boxes, the locale, the plug-in's folder and files that must
// not exist yet. A new_file is opened by open_new, which hands its handle back as an integer, then
// written and closed through that value.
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


// CREATE_NEW makes the existence test and the creation one step, so an existing file is never
// overwritten. The handle is set only on opened; taken tells a name in use from other failures.
new_file::open_outcome new_file::open_new(const std::filesystem::path& path, std::intptr_t& handle) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        handle = reinterpret_cast<std::intptr_t>(h);
        return open_outcome::opened;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? open_outcome::taken : open_outcome::failed;
}

bool new_file::write(const void* bytes, std::size_t count) {
    if (!is_open()) return false;
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        // WriteFile counts in 32 bits, so larger data goes in parts of at most 0x10000000 bytes.
        const DWORD part = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
        DWORD written = 0;
        // A success that wrote nothing would otherwise repeat forever.
        if (!WriteFile(as_handle(handle_), at, part, &written, nullptr) || written == 0) return false;
        at += written;
        count -= written;
    }
    return true;
}

void new_file::close() {
    if (!is_open()) return;
    CloseHandle(as_handle(handle_));
    // Windows may reuse the old handle value, so it is not kept.
    handle_ = closed;
}

std::filesystem::path library_folder() {
    // The longest name Windows gives; the rule on what fits the host's buffer is the caller's.
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module_handle()), path.data(),
                                            static_cast<DWORD>(path.size()));
    // A name that does not fit is cut and returns the full buffer size, so it counts as unknown.
    if (length == 0 || length >= path.size()) return {};
    return std::filesystem::path(std::wstring(path.data(), length)).parent_path();
}

}  // namespace korin::platform
