// The process's resident memory, in pages of 4096 bytes, from the operating system.
#pragma once

#include <cstdint>

namespace korin::soak {

std::int64_t resident_pages();

}  // namespace korin::soak
