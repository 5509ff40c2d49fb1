// What a library file is built for, read from its header before the system is asked to load
// it, so that a 64-bit korin.dll beside the 32-bit korin-sim.exe is named in plain words.
#pragma once

#include <optional>
#include <string_view>

namespace korin::sim {

// Of a file's first bytes (a few hundred suffice): 32 or 64 for a Windows DLL of the x86
// or x64 processor; nothing for any other file.
std::optional<int> windows_dll_bits(std::string_view head);

}  // namespace korin::sim
