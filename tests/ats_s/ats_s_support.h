// Shared pieces of the ATS-S tests: host key numbers, the host array indices the cab is
// wired to, and the signal maps for driving one device without the train.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/host_records.h"
#include "frame/signal_map.h"
#include "frame/signals.h"
#include "frame/vehicle_status.h"

namespace korin::testing {

// The host's number for a cab key.
inline std::int32_t key_number(const signal_def& k) {
    for (std::size_t i = 0; i < key::table.size(); ++i)
        if (key::table[i].name.text() == k.name.text()) return static_cast<std::int32_t>(i);
    ADD_FAILURE() << "no cab key " << k.name.text();
    return -1;
}

// Where the host finds the ATS-S indications.
namespace host_panel {
constexpr std::size_t ats_s_power = 0;
constexpr std::size_t ats_s_work = 1;
constexpr std::size_t brake_notch_indicator = 30;
constexpr std::size_t ats_mode = 34;
constexpr std::size_t ats_warning = 200;
}  // namespace host_panel

namespace host_sound {
constexpr std::size_t ats_s_bell = 0;
constexpr std::size_t ats_s_chime = 1;
constexpr std::size_t ats_chime_l = 21;
constexpr std::size_t ats_chime_r = 22;
}  // namespace host_sound

// The six maps a device is handed, with the train's names and defaults.
struct device_maps {
    device_maps() {
        insert_all(inputs, input::table);
        insert_all(switches, switches::table);
        insert_all(power_levels, power_level::table);
        insert_all(panel, panel::table);
        insert_all(sound, sound::table);
        insert_all(keys, key::table);
    }

    // As the frame starts: defaults back and every supply nominal; keys stay as held.
    void start_frame() {
        reset_all(inputs, input::table);
        reset_all(switches, switches::table);
        reset_all(panel, panel::table);
        reset_all(sound, sound::table);
        for (const signal_def& s : power_level::table) power_levels.write(s.name, power_level::nominal);
    }

    static double value(const signal_map& map, const signal_def& s) {
        double v = -1.0e300;
        map.read(s.name, v);
        return v;
    }

    signal_map inputs;
    signal_map switches;
    signal_map power_levels;
    signal_map panel;
    signal_map sound;
    signal_map keys;

private:
    template <typename Table>
    static void insert_all(signal_map& map, const Table& table) {
        for (const signal_def& s : table) map.insert(s.name, s.default_value);
    }
    template <typename Table>
    static void reset_all(signal_map& map, const Table& table) {
        for (const signal_def& s : table) map.reset(s.name);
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
