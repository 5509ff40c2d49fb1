// The DLL's entry. Records the module handle used to find files beside the plug-in; and
// when a host frees the library, gives back what the C++ runtime linked into it would
// otherwise keep until the process ends, so that a host can load the plug-in again for
// every drive, any number of times.
#include <windows.h>

#include "platform/library_hooks.h"

// MinGW's entry: the C runtime's start-up, then DllMain; at detach DllMain, then the
// static destructors and the runtime's own teardown.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE instance, DWORD reason, LPVOID reserved);

namespace __gnu_cxx {
// libstdc++'s release of the memory it sets aside at start-up for exceptions thrown when
// the heap is exhausted; nothing else ever frees it.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

using create_semaphore_fn = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
using close_handle_fn = BOOL(WINAPI*)(HANDLE);

}  // namespace

// The runtime calls CreateSemaphoreW and CloseHandle through their import slots. The
// link (--wrap) points the library's uses of those slots at the two below instead, and
// names the real slots __real_...; the names are those of each processor's import slots.
#if defined(_WIN64)
#define KORIN_IMPORT_SLOT(prefix, name, argument_bytes) prefix "__imp_" #name
#else
#define KORIN_IMPORT_SLOT(prefix, name, argument_bytes) "_" prefix "_imp__" #name "@" #argument_bytes
#endif
extern "C" {
extern const create_semaphore_fn korin_real_create_semaphore
    __asm__(KORIN_IMPORT_SLOT("__real_", CreateSemaphoreW, 16));
extern const close_handle_fn korin_real_close_handle
    __asm__(KORIN_IMPORT_SLOT("__real_", CloseHandle, 4));
extern const create_semaphore_fn korin_recorded_create_semaphore
    __asm__(KORIN_IMPORT_SLOT("__wrap_", CreateSemaphoreW, 16));
extern const close_handle_fn korin_recorded_close_handle
    __asm__(KORIN_IMPORT_SLOT("__wrap_", CloseHandle, 4));
}

namespace {

korin::platform::runtime_handles& recorded() { return korin::platform::runtime_handles_of_library(); }

// The runtime makes a semaphore for each of its locks and closes it with the lock; the
// locks it never destroys (on 32-bit the unwinder's, over its list of frame tables) keep
// theirs open. Every semaphore is recorded, whichever part of the runtime made it and in
// whatever order, and forgotten when closed, so what is left at the end is the leftovers.
HANDLE WINAPI record_semaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum,
                               LPCWSTR name) {
    const HANDLE semaphore = korin_real_create_semaphore(attributes, initial, maximum, name);
    if (semaphore == nullptr) return semaphore;
    for (void*& slot : recorded().open)
        if (InterlockedCompareExchangePointer(&slot, semaphore, nullptr) == nullptr) break;
    return semaphore;
}

// Forgotten before it is closed: once closed, the system may hand the same value to a
// handle of the host's.
BOOL WINAPI close_recorded(HANDLE handle) {
    for (void*& slot : recorded().open) InterlockedCompareExchangePointer(&slot, nullptr, handle);
    return korin_real_close_handle(handle);
}

void close_what_the_runtime_left() {
    for (void*& slot : recorded().open)
        if (void* handle = InterlockedExchangePointer(&slot, nullptr)) korin_real_close_handle(handle);
}

}  // namespace

extern "C" {
const create_semaphore_fn korin_recorded_create_semaphore = record_semaphore;
const close_handle_fn korin_recorded_close_handle = close_recorded;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) korin::platform::record_module_handle(instance);
    return TRUE;
}

// Where the link starts the library (--entry): MinGW's entry, and after its teardown the
// runtime's leftovers.
extern "C" BOOL WINAPI korin_dll_entry(HANDLE instance, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(instance, reason, reserved);
    // Null when FreeLibrary frees the library. At process exit there is nothing to give
    // back, and other threads may have been stopped inside the runtime: nothing is touched.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // No code of the library runs after this: no exception can need the memory, and
        // no lock its semaphore.
        __gnu_cxx::__freeres();
        close_what_the_runtime_left();
    }
    return result;
}
