// dlopen-based library loading.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "platform/dynamic_library.h"

namespace korin::platform {

// The constructor opens the library, symbol looks names up through its handle and the destructor
// closes it; a failed open throws.
int windows_library_bits() { return 0; }

dynamic_library::dynamic_library(const std::filesystem::path& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        // Read once into a variable: dlerror clears its message as it returns it.
        const char* why = dlerror();
        throw std::runtime_error("cannot load " + path.native() + ": " + (why ? why : "unknown reason"));
    }
}

dynamic_library::~dynamic_library() { dlclose(handle_); }

void* dynamic_library::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace korin::platform
