// A host for one fresh copy of the built plug-in: its clock, vehicle state and arrays.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "vocabulary/host_records.h"
#include "vocabulary/signals.h"
#include "support/plugin_copy.h"

namespace korin::testing {

// What the host's arrays hold before the plug-in writes.
constexpr std::int32_t host_filler = 0x5A5A5A5A;

class host_fixture : public ::testing::Test {
public:
    static constexpr std::int32_t frame_ms = 20;
    static constexpr host_vehicle_spec vehicle_spec{8, 5, 2, 0, 0};  // emergency notch 9, ATS notch 2
    static constexpr std::int32_t emergency_notch = 9;
    // ATS-P brakes below the emergency notch for this long after every Initialize.
    static constexpr std::int32_t self_test_ms = 5000;

    sim::plugin_loader& plugin() { return copy.plugin(); }

    // Load, SetVehicleSpec, Initialize, as the host starts a train.
    void start() {
        plugin().Load();
        plugin().SetVehicleSpec(vehicle_spec);
        plugin().Initialize(0);
    }

    // Frames until the ATS-P self-test that follows Initialize is over.
    void pass_self_test() { run_for(self_test_ms + frame_ms); }

    // Running at speed_kmh, doors closed, past the ATS-P self-test and with the chime of
    // the ATS-S power-up check reset by "A1".
    void running_at(float speed_kmh) {
        start();
        plugin().DoorClose();
        state.speed_kmh = speed_kmh;
        pass_self_test();
        plugin().KeyDown(key_number(key::a1));
        frame();
        plugin().KeyUp(key_number(key::a1));
    }

    host_handles frame() {
        state.time_ms = now_ms;
        handles = plugin().Elapse(state, panel.data(), sound.data());
        now_ms += frame_ms;
        return handles;
    }

    host_handles run_for(std::int32_t duration_ms) {
        const std::int32_t end = now_ms + duration_ms;
        while (now_ms < end) frame();
        return handles;
    }

    static std::int32_t key(const signal_def& k) { return key_number(k); }
    std::int32_t panel_at(const signal_def& s) const { return panel.at(static_cast<std::size_t>(panel_index(s))); }
    std::int32_t sound_at(const signal_def& s) const { return sound.at(static_cast<std::size_t>(sound_index(s))); }

    void fill_arrays() {
        panel.fill(host_filler);
        sound.fill(host_filler);
    }

    host_fixture() { fill_arrays(); }

    plugin_copy copy;
    host_vehicle_state state{};
    host_handles handles{};
    std::int32_t now_ms = 1000;
    // Some hosts extend the arrays to 1024 entries.
    std::array<std::int32_t, 1024> panel{};
    std::array<std::int32_t, 1024> sound{};
};

}  // namespace korin::testing
