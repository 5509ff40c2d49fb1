// Loading a shared library and finding its functions, for the host side: the simulator
// and the tests that drive the built plug-in.
#pragma once

#include <string>

namespace korin::platform {

class dynamic_library {
public:
    // Throws std::runtime_error with the system's reason when the library cannot be loaded.
    explicit dynamic_library(const std::string& path);
    ~dynamic_library();
    dynamic_library(const dynamic_library&) = delete;
    dynamic_library& operator=(const dynamic_library&) = delete;

    // Null when the library has no such symbol.
    void* symbol(const char* name) const;

private:
    void* handle_;
};

}  // namespace korin::platform
