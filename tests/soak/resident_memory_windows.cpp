// Working set from GetProcessMemoryInfo, in 4096-byte pages.
#include <windows.h>
#include <psapi.h>

#include "resident_memory.h"

namespace korin::soak {

std::int64_t resident_pages() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<std::int64_t>(counters.WorkingSetSize / 4096);
}

}  // namespace korin::soak
