// What the platform's library entry hands up to the library: the library defines these
// next to the rest of its library-wide state, so the platform layer keeps none of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace korin::platform {

// Called once when the operating system maps the library, with its module handle.
void record_module_handle(void* handle);
// The handle recorded at load; null where the platform has none (the POSIX build).
void* module_handle();

// The system handles that the C++ runtime linked into the library opens for itself (the
// semaphores behind its locks), as the Windows entry records them; it closes whatever
// the runtime left open once the library is freed. A null slot is free.
struct runtime_handles {
    static constexpr int capacity = 16;
    void* open[capacity];
};
runtime_handles& runtime_handles_of_library();

// Where the library is linked into its host (WebAssembly), the folder the host keeps the
// library's files in, as the host names it (UTF-8, ending in '/'); empty until it does.
// Longer names than capacity are not kept: no folder then, as for an unknown one.
constexpr std::size_t library_folder_capacity = 1024;
void record_library_folder(std::string_view folder);
std::string_view recorded_library_folder();

}  // namespace korin::platform
