// What the soak watches of its own process, as the operating system counts it.
#pragma once

#include <cstdint>

namespace korin::soak {

struct process_counters {
    std::int64_t resident_pages = -1;   // resident set, in 4096-byte pages
    std::int64_t committed_bytes = -1;  // private memory the process has committed
    std::int64_t handles = -1;          // kernel handles (Windows), open file descriptors (POSIX)
    // The value a handle (file descriptor) opened now gets, closed again at once: like the
    // storage slot below, it climbs with every handle left open, also where the system
    // does not count handles (Wine answers 0).
    std::int64_t next_handle = -1;
    // The slot a thread-local storage index taken now gets (TlsAlloc; pthread_key_create),
    // given back at once: it climbs when something takes slots and never frees them.
    std::int64_t next_tls_index = -1;
};

// -1 in a field the system did not answer.
process_counters read_process_counters();
// The first field alone, for the checks of memory only: reading the others allocates.
std::int64_t resident_pages();
// Bytes in use on the C library's heap: every block handed out and not yet freed, to the
// byte, however the allocator reuses freed ones. Reading it allocates nothing.
std::int64_t heap_bytes();

}  // namespace korin::soak
