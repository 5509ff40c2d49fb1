// Trains in a known state for the benchmarks: standing quietly, or with everything busy.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "train/signal_maps.h"
#include "vocabulary/signals.h"
#include "train/train_system.h"

namespace korin::bench {

constexpr host_vehicle_spec vehicle{8, 5, 2, 0, 0};
constexpr std::int32_t frame_ms = 16;

// A train and the host's side of it: clock, state and arrays.
class bench_train {
public:
    // busy: supervising towards four speed patterns, a stop pattern and the maximum
    // speed, the ATS-S chime running, the traction units switching, the EB device
    // watching and the beacon log enabled.
    // recording: a recordings folder beside the log, so that the drive is recorded too.
    explicit bench_train(bool busy, bool recording = false)
        : log_folder_(make_log_folder(busy || recording)), train_(context(log_folder_, recording), latches_) {
        unit_specification unit;
        unit.eb_equipped = true;
        unit.p2_max_speed_kmh = 80.0;
        train_.set_vehicle_spec(vehicle, unit);
        train_.initialize();
        train_.door_close();
        for (int i = 0; i < 400; ++i) frame();  // past the self-test
        if (!busy) return;
        state_.speed_kmh = 75.0f;
        train_.set_reverser(1);
        train_.set_power(3);
        for (int i = 0; i < 200; ++i) frame();
        // Patterns far ahead, so that they stay in force for the whole run.
        for (std::int32_t type : {6, 8, 9, 10}) train_.set_beacon_data(host_beacon{type, 0, 0.0f, 900000070});
        train_.set_beacon_data(host_beacon{3, 0, 900000.0f, 0});
        train_.set_beacon_data(host_beacon{0, 0, 600.0f, 0});  // ATS-S warning
        frame();
        train_.key_down(key_number(key::s));  // confirmed: the chime runs on
        train_.set_brake(vehicle.ats_notch);
        train_.set_power(0);
        frame();
        train_.key_up(key_number(key::s));
        train_.set_brake(0);
        train_.set_power(3);
    }

    ~bench_train() {
        std::error_code ignored;
        if (!log_folder_.empty()) std::filesystem::remove_all(log_folder_, ignored);
    }

    host_handles frame() {
        state_.time_ms += frame_ms;
        state_.location_m += state_.speed_kmh / 3.6 * frame_ms / 1000.0;
        // Alternating power and coasting keeps the traction units switching.
        if (busy_cycle_++ % 64 == 0) train_.set_power(train_.status().handles.power == 0 ? 3 : 0);
        return train_.elapse(state_, panel_.data(), sound_.data());
    }

    train_system& train() { return train_; }

private:
    static std::string make_log_folder(bool busy) {
        if (!busy) return {};
        auto folder = std::filesystem::temp_directory_path() / "korin-bench-log";
        std::filesystem::create_directories(folder / "recordings");
        std::ofstream(folder / "log.txt").close();
        return folder.string() + "/";
    }
    static load_context context(const std::string& folder, bool recording) {
        load_context c;
        c.library_directory = folder;
        if (recording) c.recordings_folder = std::filesystem::path(folder) / "recordings";
        return c;
    }

    std::string log_folder_;
    ats_p_latches latches_;
    train_system train_;
    host_vehicle_state state_{};
    std::uint32_t busy_cycle_ = 1;
    std::array<std::int32_t, 256> panel_{};
    std::array<std::int32_t, 256> sound_{};
};

// The bare work any frame must do, as a plain loop over plain arrays: the host's state
// copied in, the 62 defaults restored, the 49 array entries written, three commands
// returned. The floor the frame's cost is measured against.
class bare_frame {
public:
    bare_frame() {
        std::size_t n = 0;
        auto take = [&](const auto& table) {
            for (const signal_def& s : table) defaults_[n++] = s.default_value;
        };
        take(input::table);
        take(switches::table);
        const std::size_t panel_start = n;
        take(panel::table);
        const std::size_t sound_start = n;
        take(sound::table);
        // Which value feeds which entry does not change the work; spread them over the maps.
        std::size_t f = 0;
        for (std::size_t i = 0; i < panel::rows.size(); ++i)
            feeds_[f++] = {&panel_, panel::rows[i].index, panel_start + i % panel::table.size()};
        for (std::size_t i = 0; i < sound::rows.size(); ++i)
            feeds_[f++] = {&sound_, sound::rows[i].index, sound_start + i};
    }

    host_handles frame() {
        state_.time_ms += frame_ms;
        copy_ = state_;
        for (std::size_t i = 0; i < defaults_.size(); ++i) current_[i] = defaults_[i];
        for (std::size_t i = 0; i < power_.size(); ++i) power_[i] = power_level::nominal;
        for (const feed& f : feeds_) (*f.array)[static_cast<std::size_t>(f.index)] = truncate_to_int32(current_[f.value]);
        return host_handles{truncate_to_int32(current_[1]), truncate_to_int32(current_[0]),
                            truncate_to_int32(current_[2]), 0};
    }

private:
    struct feed {
        std::array<std::int32_t, 256>* array;
        std::int32_t index;
        std::size_t value;
    };
    static constexpr std::size_t values = input::table.size() + switches::table.size() + panel::table.size() + sound::table.size();
    host_vehicle_state state_{};
    host_vehicle_state copy_{};
    std::array<double, values> defaults_{};
    std::array<double, values> current_{};
    std::array<double, power_level::table.size()> power_{};
    std::array<feed, panel::rows.size() + sound::rows.size()> feeds_{};
    std::array<std::int32_t, 256> panel_{};
    std::array<std::int32_t, 256> sound_{};
};
static_assert(input::table.size() + switches::table.size() + power_level::table.size() + panel::table.size() +
                  sound::table.size() == 62);

// The frame's own work through the signal maps without any device: the state copied
// in, the frame-start resets, the panel and sound arrays written and the handles read back.
class frame_floor {
public:
    host_handles frame() {
        state_.time_ms += frame_ms;
        status_.take_host_state(state_);
        maps_.start_frame();
        maps_.write_host_arrays(panel_.data(), sound_.data());
        return maps_.handle_commands();
    }

private:
    vehicle_status status_;
    host_vehicle_state state_{};
    signal_maps maps_;
    std::array<std::int32_t, 256> panel_{};
    std::array<std::int32_t, 256> sound_{};
};

}  // namespace korin::bench
