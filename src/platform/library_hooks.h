// What the platform's library entry hands up to the library: the library defines these
// next to the rest of its library-wide state, so the platform layer keeps none of its own.
#pragma once

namespace korin::platform {

// Called once when the operating system maps the library, with its module handle.
void record_module_handle(void* handle);
// The handle recorded at load; null where the platform has none (the POSIX build).
void* module_handle();

}  // namespace korin::platform
