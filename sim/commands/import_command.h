// korin-sim import: a beacon log the plug-in wrote in the host turned into a scenario that
// drives the route again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <optional>

namespace korin::sim {

struct import_command_options {
    std::filesystem::path log;
    std::filesystem::path out;  // empty: the standard output
    bool list = false;
    bool force = false;   // replace an existing --out
    bool update = false;  // renew the imported part of an existing --out
    std::optional<std::size_t> run;
    double speed_kmh = 80.0;
    std::string program = "korin-sim";  // the program as it was started, for the hint to run the scenario
};

// Exit status: 0 written whole; 1 the log is refused (nothing written), or the scenario was
// written without beacons it cannot hold (the notes say which); 2 an option mistake or a
// scenario that cannot be written, or would replace a file.
int import_command(const import_command_options& options);

}  // namespace korin::sim
