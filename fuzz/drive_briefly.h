// A parsed scenario driven through the linked plug-in for its first seconds: enough to take
// every part of the scenario through the runner, short enough for many inputs a second.
#pragma once

#include <algorithm>
#include <cstdint>

#include "linked_plugin.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"

namespace korin::fuzz {

constexpr std::int32_t brief_drive_ms = 2000;

inline void drive_briefly(sim::scenario drive) {
    // korin-sim refuses to load the plug-in on a unit specification it would refuse; so here.
    if (!parse_unit_specification(drive.train.unit_specification).parsed) return;
    drive.duration_ms = std::min(drive.duration_ms, brief_drive_ms);
    linked_plugin plugin;
    sim::run_drive(drive, plugin);
}

}  // namespace korin::fuzz
