// korin-sim replay: a recording made in the host played back through the plug-in, every
// result compared with the recorded one.
#pragma once

#include <filesystem>
#include <optional>

namespace korin::sim {

struct replay_command_options {
    std::filesystem::path recording;
    std::filesystem::path plugin;
    bool plugin_given = false;
    std::optional<std::filesystem::path> unit_specification;  // instead of the recorded file
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> plot;
    std::optional<std::filesystem::path> report;
    bool quiet = false;
};

// Exit status: 0 every frame compared and every result agrees, 1 one differs, 2 the
// recording is damaged or holds no frame, the replay cannot run or an output could not be
// written, 128 and the signal's number when interrupted.
int replay_command(const replay_command_options& options);

}  // namespace korin::sim
