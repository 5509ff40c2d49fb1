// Resident set from /proc/self/statm (its second field), converted to 4096-byte pages.
#include <unistd.h>

#include <cstdio>

#include "resident_memory.h"

namespace korin::soak {

std::int64_t resident_pages() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(statm);
    if (resident < 0) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 4096);
}

}  // namespace korin::soak
