// Shared pieces of the device tests: the host array indices the cab is
// wired to, and the signal maps for driving one device without the train.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vocabulary/host_records.h"
#include "vocabulary/signal_map.h"
#include "train/signal_maps.h"
#include "vocabulary/signals.h"
#include "vocabulary/vehicle_status.h"

namespace korin::testing {

// Where the host finds the ATS-S indications.
namespace host_panel {
constexpr auto ats_s_power = static_cast<std::size_t>(panel_index(panel::ats_s_power));
constexpr auto ats_s_work = static_cast<std::size_t>(panel_index(panel::ats_s_work));
constexpr auto brake_notch_indicator = static_cast<std::size_t>(panel_index(panel::brake_notch_indicator));
constexpr auto ats_mode = static_cast<std::size_t>(panel_index(panel::ats_mode));
constexpr auto ats_warning = static_cast<std::size_t>(panel_index(panel::ats_warning));
}  // namespace host_panel

namespace host_sound {
constexpr auto ats_s_bell = static_cast<std::size_t>(sound_index(sound::ats_s_bell));
constexpr auto ats_s_chime = static_cast<std::size_t>(sound_index(sound::ats_s_chime));
constexpr auto ats_chime_l = static_cast<std::size_t>(sound_index(sound::ats_chime_l));
constexpr auto ats_chime_r = static_cast<std::size_t>(sound_index(sound::ats_chime_r));
}  // namespace host_sound

// The maps a device is handed, with the train's names and defaults, and the frame-start
// resets (start_frame) as the train does them.
struct device_maps : signal_maps {
    static double value(const signal_map& map, const signal_def& s) {
        double v = -1.0e300;
        map.read(s.name, v);
        return v;
    }
};

// A vehicle whose clock and speed the test sets frame by frame.
struct test_vehicle {
    explicit test_vehicle(const host_vehicle_spec& vehicle_spec) { status->set_notch_limits(vehicle_spec); }

    void advance(std::int32_t time_ms, float speed_kmh) {
        host_vehicle_state state{};
        state.time_ms = time_ms;
        state.speed_kmh = speed_kmh;
        status->take_host_state(state);
    }

    std::shared_ptr<vehicle_status> status = std::make_shared<vehicle_status>();
};

}  // namespace korin::testing
