// LoadLibraryA-based library loading.
#include <windows.h>

#include <stdexcept>

#include "platform/dynamic_library.h"

namespace korin::platform {

dynamic_library::dynamic_library(const std::string& path)
    : handle_(reinterpret_cast<void*>(LoadLibraryA(path.c_str()))) {
    if (handle_ == nullptr)
        throw std::runtime_error("cannot load " + path + ": error " + std::to_string(GetLastError()));
}

dynamic_library::~dynamic_library() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* dynamic_library::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace korin::platform
