// A scenario from one run of a beacon log: the route's beacons as the train passed them in
// the host, the signals they imply, and a careful driver, ready to run and to extend. The
// log is read in one pass; what is kept of it is bounded, however long the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/tools/beacon_log.h"

namespace korin::sim {

struct import_options {
    std::optional<std::size_t> run;  // counted from 1; the last run when absent
    double line_speed_kmh = 80.0;    // the driver powers up to it and holds it
};

// The driver's line speed, km/h.
constexpr double import_lowest_speed_kmh = 10.0;
constexpr double import_highest_speed_kmh = 300.0;
// The most beacons a run brings into a scenario; the rest are left out, with a note.
constexpr std::size_t import_most_beacons = 100000;
// The careful driver's average over a route, stops included: what a drive needs per metre.
constexpr double import_average_speed_m_s = 5.0;

// The two lines that enclose what the import writes from the log; --update renews what lies
// between them and keeps the rest of the file.
constexpr std::string_view imported_part_begins =
    "# ---- from the beacon log: korin-sim import --update renews everything from here to the line that ends it";
constexpr std::string_view imported_part_ends =
    "# ---- end of the beacon log's part: your [train], [[expect]] tables and own reactions go below; "
    "--update keeps them";

// A signal the beacons reach, and the aspect the first of them gives.
struct imported_signal {
    double from_m = 0.0;
    std::int32_t aspect = 0;
    std::size_t beacon = 0;  // in imported_route::beacons
};

// The chosen run as the scenario holds it.
struct imported_route {
    std::size_t run = 0, runs_in_log = 0;
    std::string header;
    std::int64_t line = 0;
    bool closed = false;
    std::size_t logged = 0;              // beacon blocks in the run
    std::int32_t low_m = 0, high_m = 0;  // their logged locations
    std::vector<logged_beacon> beacons;  // each once, by location
    std::vector<imported_signal> signals;  // by location
    // What the import left out or decided, with the log's lines: in the user's language for
    // the terminal, in English and in Japanese for the scenario's comments.
    std::vector<std::string> notes_shown;
    std::vector<std::string> notes_written;
    std::vector<std::string> notes_written_ja;
    std::size_t notes_left_out = 0;      // beyond those kept
    // Beacons that the scenario cannot hold or a day's drive cannot reach were left out.
    bool whole = true;
    double start_m = 0.0, end_m = 0.0, duration_s = 0.0;
};

// Reads the log and keeps the chosen run. Throws beacon_log_error, naming source and the
// line, for a log it cannot read, a run that is not there or has no beacons, and a line
// speed out of range.
imported_route read_route(std::istream& log, const std::string& source, const import_options& options);

// The scenario: the imported part between its two lines, then the train of the built-in drive
// and room for the author's expectations.
void write_scenario(const imported_route& route, const std::string& source, const import_options& options,
                    std::ostream& out);

// The imported part alone, and the start of the train that goes with it (for --update).
void write_imported_part(const imported_route& route, const std::string& source, const import_options& options,
                         std::ostream& out);

struct imported_scenario {
    std::string text;                // the scenario, TOML
    std::vector<std::string> notes;
    bool whole = true;
};

// The whole import of a log held in memory.
imported_scenario import_beacon_log(std::string_view log, const std::string& source, const import_options& options);

// One line per run, as each run ends: its number, its header line, how many beacons and where.
void list_runs(std::istream& log, const std::string& source, std::ostream& out);

}  // namespace korin::sim
