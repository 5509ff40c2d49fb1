// What the plot and the report mark along a drive beside the train's speed: the ATS-P
// curves the beacons set, and the frames in which the protection overrode the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/drive/drive_record.h"

namespace korin::sim {

enum class curve_kind { stop_pattern, speed_pattern, limit };

// The permitted speed along the track from a beacon on, as the plug-in evaluates it.
struct curve {
    curve_kind kind;
    std::int32_t beacon_type;
    double target_kmh;
    std::vector<double> location_m;
    std::vector<double> speed_kmh;
};

// The curves of the ATS-P beacons passed, in the order passed; a fixed limit runs on
// until a beacon lifts it or the drive ends at drive_end_m.
std::vector<curve> beacon_curves(const std::vector<beacon_event>& beacons, double drive_end_m);
// The same one at a time, for a long route's thousands of curves.
void for_each_beacon_curve(const std::vector<beacon_event>& beacons, double drive_end_m,
                           const std::function<void(const curve&)>& take);

// A speed pattern's target speed held past its target point, until the beacon that clears
// the pattern (or sets it anew) or the end of the drive.
struct held_restriction {
    std::int32_t beacon_type;
    double speed_kmh;
    double from_m;
    double to_m;
};

std::vector<held_restriction> held_restrictions(const std::vector<beacon_event>& beacons, double drive_end_m);

enum class intervention { none, power_cut, service, emergency };

// What the protection did to the driver's handles in this frame.
intervention intervention_of(const frame_sample& f, const host_vehicle_spec& vehicle);

}  // namespace korin::sim
