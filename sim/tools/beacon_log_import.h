// A scenario from one run of a beacon log: the route's beacons as the train passed them in
// the host, the signals they imply, and a careful driver, ready to run and to extend.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/tools/beacon_log.h"

namespace korin::sim {

struct import_options {
    std::optional<std::size_t> run;  // counted from 1; the last run when absent
    double line_speed_kmh = 80.0;    // the driver powers up to it and holds it
};

struct imported_scenario {
    std::string text;                // the scenario, TOML
    std::vector<std::string> notes;  // what the import left out or decided, with the log's lines
};

// Throws beacon_log_error, naming source and the line, for a run that is not there or has
// no beacons, and for a line speed out of range.
imported_scenario import_beacon_log(const std::vector<logged_run>& runs, const std::string& source,
                                    const import_options& options);

// One line per run: its number, its header line, how many beacons and where.
std::string list_runs(const std::vector<logged_run>& runs);

}  // namespace korin::sim
