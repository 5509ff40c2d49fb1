// The counters from GetProcessMemoryInfo and GetProcessHandleCount, a probing event and
// a probing TlsAlloc.
#include <windows.h>
#include <psapi.h>

#include <cstdint>

#include "process_counters.h"

namespace korin::soak {

process_counters read_process_counters() {
    process_counters c;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        c.resident_pages = static_cast<std::int64_t>(memory.WorkingSetSize / 4096);
        // The commit charge; Wine leaves the newer PrivateUsage at 0 but fills this one.
        c.committed_bytes = static_cast<std::int64_t>(memory.PagefileUsage);
    }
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
    return c;
}

}  // namespace korin::soak
