// A file dropped on korin-sim in Windows' Explorer: the program gets the file's path as its
// one argument, and runs the command that takes such a file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korin::sim {

// The arguments that run the command for file, by its kind (.cfg: check, .toml: run, .krec:
// replay, .txt or .log, a beacon log: import --list), file_text as the file's own argument;
// empty when file is no existing file of those kinds.
std::vector<std::string> dropped_file_arguments(const std::filesystem::path& file, const std::string& file_text);

}  // namespace korin::sim
