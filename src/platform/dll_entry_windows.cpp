// The DLL's attach hook: records the module handle used to find files beside the plug-in.
#include <windows.h>

#include "frame/library_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) korin::library_state::record_module_handle(instance);
    return TRUE;
}
