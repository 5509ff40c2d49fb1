// The counters from GetProcessMemoryInfo and GetProcessHandleCount, a probing event and
// a probing TlsAlloc; the heap from walking every heap of the process.
#include <windows.h>
#include <psapi.h>

#include <cstdint>

#include "process_counters.h"

namespace korin::soak {

namespace {

// Both memory fields; -1 when the system does not answer.
void read_memory(std::int64_t& resident_pages, std::int64_t& committed_bytes) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return;
    resident_pages = static_cast<std::int64_t>(memory.WorkingSetSize / 4096);
    // The commit charge; Wine leaves the newer PrivateUsage at 0 but fills this one.
    committed_bytes = static_cast<std::int64_t>(memory.PagefileUsage);
}

}  // namespace

std::int64_t heap_bytes() {
    // Every heap of the process, the C runtime's among them; a fixed list, so that the
    // reading allocates nothing.
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    if (count == 0 || count > 64) return -1;
    std::int64_t bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) return -1;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

std::int64_t resident_pages() {
    std::int64_t resident = -1, committed = -1;
    read_memory(resident, committed);
    return resident;
}

process_counters read_process_counters() {
    process_counters c;
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) c.handles = handles;
    if (const HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        c.next_handle = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(probe));
        CloseHandle(probe);
    }
    const DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) {
        TlsFree(index);
        c.next_tls_index = index;
    }
    // Memory last, so that what the probes above allocate is in every reading alike.
    read_memory(c.resident_pages, c.committed_bytes);
    return c;
}

}  // namespace korin::soak
