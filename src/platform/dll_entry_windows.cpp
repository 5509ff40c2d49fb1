// The DLL's attach hook: records the module handle used to find files beside the plug-in.
#include <windows.h>

#include "platform/library_hooks.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) korin::platform::record_module_handle(instance);
    return TRUE;
}
