// Loading a shared library and finding its functions, for the host side: the simulator
// and the tests that drive the built plug-in.
#pragma once

#include <filesystem>

namespace korin::platform {

// The Windows DLLs this program can load: 32 or 64 (bits), as it is built itself; 0 where
// it loads no Windows DLL at all.
int windows_library_bits();

class dynamic_library {
public:
    // Loads by the wide name on Windows. Throws std::runtime_error naming the file and
    // giving the system's own reason (UTF-8) when the library cannot be loaded.
    explicit dynamic_library(const std::filesystem::path& path);
    ~dynamic_library();
    dynamic_library(const dynamic_library&) = delete;
    dynamic_library& operator=(const dynamic_library&) = delete;

    // Null when the library has no such symbol.
    void* symbol(const char* name) const;

private:
    void* handle_;
};

}  // namespace korin::platform
