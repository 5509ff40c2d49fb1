// The program's folder on Windows.
#include <windows.h>

#include <vector>

#include "platform/program_folder.h"

namespace korin::platform {

// A null module handle names the running executable; a failed call or a name cut at the buffer's
// end gives an empty path.
std::filesystem::path program_folder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    return std::filesystem::path(std::wstring(path.data(), length)).parent_path();
}

}  // namespace korin::platform
