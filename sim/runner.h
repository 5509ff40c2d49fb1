// The host loop of korin-sim: calls the plug-in as the host does, frame by frame, on a
// scripted drive, and records what happened.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/drive_record.h"
#include "sim/plugin_loader.h"
#include "sim/protection_events.h"
#include "sim/scenario.h"

namespace korin::sim {

// Something that happened on the drive that is not a protection event: the driver's
// actions, beacons, aspects and what a strict host would have refused.
struct drive_note {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    std::string text;
};

// A run of frames in which the plug-in commanded a handle outside the vehicle's range.
struct strict_host_warning {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    std::string handle;          // "brake", "power" or "reverser"
    std::int32_t commanded = 0;  // the first value out of range
    std::int32_t applied = 0;    // what this host applied instead
    std::int32_t driver = 0;     // what a strict host falls back to
    std::int32_t frames = 0;     // how long it lasted
};

struct drive_outcome {
    drive_record record;
    std::vector<protection_event> events;
    std::vector<drive_note> notes;
    std::vector<strict_host_warning> warnings;
    std::vector<int> actions_not_done;  // scenario lines of actions whose trigger never came
};

struct expectation_result {
    bool met = false;
    std::string what;    // the expectation in words
    std::string detail;  // what the drive showed
    int line = 0;
};

// Runs the drive on a loaded plug-in, from Load to Dispose.
drive_outcome run_drive(const scenario& drive, plugin_loader& plugin);

std::vector<expectation_result> evaluate(const scenario& drive, const drive_outcome& outcome);

// The summary in words; quiet leaves out the timeline and the met expectations.
void write_summary(const scenario& drive, const drive_outcome& outcome,
                   const std::vector<expectation_result>& results, bool quiet, std::ostream& out);

}  // namespace korin::sim
