// korin-sim check: a unit specification file read as the plug-in reads it.
#pragma once

#include <filesystem>

namespace korin::sim {

struct check_command_options {
    std::filesystem::path file;
    bool strict = false;  // a warning fails too
};

// Exit status: 0 the plug-in takes the file, 1 it refuses it (or warns, with strict),
// 2 there is no such file to read.
int check_command(const check_command_options& options);

}  // namespace korin::sim
