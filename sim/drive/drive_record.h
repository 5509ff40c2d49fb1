// What a simulated drive leaves behind: the frames as the host saw them, the beacons and
// signal changes passed on the way, and the route's signals. The runner hands the frames
// to its observers one by one; a drive_record with all its frames is a drive kept whole,
// as the tests build them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/host_records.h"
#include "vocabulary/signals.h"

namespace korin::sim {

struct frame_sample {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    float speed_kmh = 0.0f;
    host_handles commands{};     // what the plug-in returned this frame
    std::int32_t driver_brake = 0;  // the driver's handles as last set
    std::int32_t driver_power = 0;
    std::int32_t driver_reverser = 0;
    // The listed entries only, in the order of panel::rows and sound::rows.
    std::array<std::int32_t, panel::rows.size()> panel{};
    std::array<std::int32_t, sound::rows.size()> sound{};
};

struct beacon_event {
    std::int32_t time_ms = 0;
    double location_m = 0.0;  // where the train passed it
    host_beacon beacon{};
};

struct signal_event {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    std::int32_t aspect = 0;
};

// A signal of the route: the aspect it shows for the section beginning at it.
struct track_signal {
    double at_m = 0.0;
    std::int32_t aspect = 0;
};

struct drive_record {
    std::string name;
    host_vehicle_spec vehicle{};
    std::vector<track_signal> track_signals;  // every signal of the route, passed or not
    std::vector<frame_sample> frames;
    std::vector<beacon_event> beacons;
    std::vector<signal_event> signals;
};

}  // namespace korin::sim
