// The counters from /proc/self (statm, status, fd), a probing descriptor and a probing
// pthread key; the heap from glibc's mallinfo2.
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "process_counters.h"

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

std::int64_t heap_bytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

namespace {

// Linux's nearest to committed private memory: the data segment and anonymous mappings.
std::int64_t committed_bytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmData:", 7) == 0 && std::sscanf(line + 7, "%lld", &kib) == 1) break;
    std::fclose(status);
    return kib < 0 ? -1 : kib * 1024;
}

std::int64_t open_descriptors() {
    std::error_code error;
    std::int64_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? -1 : count;
}

std::int64_t next_descriptor() {
    const int probe = dup(STDIN_FILENO);
    if (probe >= 0) close(probe);
    return probe;
}

std::int64_t next_tls_index() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) return -1;
    pthread_key_delete(key);
    return static_cast<std::int64_t>(key);
}

}  // namespace

process_counters read_process_counters() {
    process_counters c;
    c.handles = open_descriptors();
    c.next_handle = next_descriptor();
    c.next_tls_index = next_tls_index();
    // Memory last, so that what the counting above allocates is in every reading alike.
    c.committed_bytes = committed_bytes();
    c.resident_pages = resident_pages();
    return c;
}

}  // namespace korin::soak
