// korin-sim run: a scenario driven through the plug-in, its expectations checked.
#pragma once

#include <filesystem>
#include <optional>

namespace korin::sim {

struct run_command_options {
    std::filesystem::path scenario;  // empty: the built-in drive
    std::filesystem::path plugin;
    bool plugin_given = false;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> plot;
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> log;     // keep the beacon log the plug-in wrote
    std::optional<std::filesystem::path> record;  // keep the recording the plug-in made
    bool quiet = false;
};

// Exit status: 0 every expectation met, 1 one failed, 2 the drive could not run or an
// output could not be written, 128 and the signal's number when interrupted.
int run_command(const run_command_options& options);

}  // namespace korin::sim
