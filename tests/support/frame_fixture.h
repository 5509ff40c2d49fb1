// A train_system on a simulated clock, with the host's arrays, for tests through the frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "vocabulary/host_records.h"
#include "vocabulary/signals.h"
#include "train/train_system.h"
#include "vocabulary/unit_parameters.h"

namespace korin::testing {

// What the host's arrays hold before the plug-in writes: a value no index is written with.
constexpr std::int32_t untouched = 0x5A5A5A5A;

class frame_fixture : public ::testing::Test {
protected:
    static constexpr std::int32_t frame_ms = 16;
    static constexpr host_vehicle_spec default_spec{8, 5, 2, 0, 0};  // emergency notch 9

    // A season month with the cooler fan running, and one without.
    static load_context context(bool cooler_season) {
        load_context c;
        c.local_time.month = cooler_season ? 8 : 1;
        return c;
    }

    explicit frame_fixture(bool cooler_season = false) : train(context(cooler_season), latches) {
        panel.fill(untouched);
        sound.fill(untouched);
    }

    // SetVehicleSpec with the file's values, then Initialize, as the host starts a train.
    void start(const host_vehicle_spec& vehicle_spec = default_spec, const unit_specification& unit = {}) {
        train.set_vehicle_spec(vehicle_spec, unit);
        train.initialize();
    }

    // Frames until the ATS-P self-test after Initialize has ended, so that the driver's
    // brake reaches the host unraised.
    void pass_self_test() { run_for(ats_p2::self_test_ms + frame_ms); }

    // One frame at the current clock; the clock then advances by frame_ms.
    host_handles step() {
        state.time_ms = now_ms;
        handles = train.elapse(state, panel.data(), sound.data());
        now_ms += frame_ms;
        return handles;
    }

    // Frames until the clock has advanced by duration_ms.
    host_handles run_for(std::int32_t duration_ms) {
        const std::int32_t end = now_ms + duration_ms;
        while (now_ms < end) step();
        return handles;
    }

    // The clock of the next frame.
    void set_time(std::int32_t time_ms) { now_ms = time_ms; }
    void set_speed(float speed_kmh) { state.speed_kmh = speed_kmh; }

    // Whether the EB device watches: after a driver action, its watch time at its watch
    // speed sounds its alarm. The train runs on at that speed.
    bool eb_alarms() {
        train.horn_blow();
        set_speed(eb_device::watch_speed_kmh + 5.0f);
        run_for(eb_device::watch_time_ms + 2 * frame_ms);
        return lamp(panel::eb_work) == 1;
    }

    // What the host's arrays show at a signal's index after the last frame.
    std::int32_t lamp(const signal_def& s) const { return panel[static_cast<std::size_t>(panel_index(s))]; }
    std::int32_t heard(const signal_def& s) const { return sound[static_cast<std::size_t>(sound_index(s))]; }

    static double value(const signal_map& map, const signal_def& s) {
        double v = -1.0e300;
        map.read(s.name, v);
        return v;
    }

    ats_p_latches latches;  // fresh for every test, as for a freshly loaded library
    train_system train;
    host_vehicle_state state{};
    host_handles handles{};
    std::int32_t now_ms = 1000;
    std::array<std::int32_t, 1024> panel{};
    std::array<std::int32_t, 1024> sound{};
};

}  // namespace korin::testing
