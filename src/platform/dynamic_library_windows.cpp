// LoadLibraryW-based library loading.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/dynamic_library.h"
#include "platform/number_text.h"
#include "platform/path_text.h"

namespace korin::platform {

namespace {

// The system's own text for an error, as UTF-8, without its closing line break.
std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast of a pointer
    // to a pointer. No insert values are passed, so IGNORE_INSERTS leaves marks such as %1 in the
    // text for the constructor to fill.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    // Reached with nothing when the system has no text for the code; the number is then the reason
    // given.
    if (message.empty()) return "system error " + decimal(error).str();
    return path_text(std::filesystem::path(message));
}

}  // namespace

// A pointer of 8 bytes gives 64, one of 4 gives 32.
int windows_library_bits() { return static_cast<int>(sizeof(void*) * 8); }

dynamic_library::dynamic_library(const std::filesystem::path& path)
    : handle_(reinterpret_cast<void*>(LoadLibraryW(std::filesystem::path(path).make_preferred().c_str()))) {
    if (handle_ == nullptr) {
        // Taken before any other call, since path_text or an allocation could replace the thread's
        // last error.
        const DWORD error = GetLastError();
        const std::string name = path_text(path);
        std::string why = system_message(error);
        // Some of the system's texts name the file as an insert.
        for (auto at = why.find("%1"); at != std::string::npos; at = why.find("%1", at + name.size()))
            why.replace(at, 2, name);
        throw std::runtime_error("cannot load " + name + ": " + why);
    }
}

// Runs only for a library that loaded: a constructor that throws leaves no object to destroy.
dynamic_library::~dynamic_library() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* dynamic_library::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace korin::platform
