// Where the running program lives, to find the plug-in built beside it.
#pragma once

#include <filesystem>

namespace korin::platform {

// The folder of the running executable; empty when the system does not tell.
std::filesystem::path program_folder();

}  // namespace korin::platform
