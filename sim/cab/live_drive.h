// A drive under the user's hands: the plug-in linked in, called as the host calls it, frame
// by frame, on a scenario's track and train, moved by korin-sim's train model. The driver's
// handles, keys, horn and doors come from the page as they happen, not from a script.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/drive/beacon_passing.h"
#include "sim/drive/drive_record.h"
#include "sim/drive/protection_events.h"
#include "sim/drive/scenario.h"
#include "sim/drive/signal_passing.h"
#include "sim/drive/train_model.h"
#include "sim/output/drive_marks.h"
#include "vocabulary/host_records.h"

namespace korin::sim {

// What the page shows of the ATS-P curve the train is under: the permitted speed here and
// the target it leads to; none where no ATS-P beacon has set one.
struct pattern_view {
    bool present = false;
    double permitted_kmh = 0.0;
    double target_kmh = 0.0;
    double to_target_m = 0.0;
};

class live_drive {
public:
    // The plug-in's files live in folder (the page's own memory): the unit specification's
    // bytes as given, log.txt when log is asked for, the recordings folder when record is.
    // Load, SetVehicleSpec and Initialize run here, as the host does when a train is placed.
    live_drive(scenario drive, const std::filesystem::path& folder, const std::string& unit_specification, bool log,
               bool record);
    // Dispose, as the host does when the drive ends.
    ~live_drive();
    live_drive(const live_drive&) = delete;
    live_drive& operator=(const live_drive&) = delete;

    // One frame of frame_ms: the train moves under the last commands, passes beacons and
    // signals, and the plug-in's Elapse gives the next commands.
    void frame(std::int32_t frame_ms);

    void set_power(std::int32_t notch);
    void set_brake(std::int32_t notch);
    void set_reverser(std::int32_t position);
    void key(std::int32_t number, bool down);
    void horn();
    void doors(bool closed);

    const host_vehicle_state& state() const { return state_; }
    const host_handles& commands() const { return commands_; }
    const host_handles& driver() const { return driver_; }
    const std::array<std::int32_t, host_array_min_entries>& panel() const { return panel_; }
    const std::array<std::int32_t, host_array_min_entries>& sound() const { return sound_; }
    const event_list& events() const { return detector_.events(); }
    const std::vector<beacon_event>& beacons() const { return passed_; }
    std::optional<std::int32_t> aspect() const { return signals_.aspect(); }
    pattern_view pattern() const;
    const scenario& drive() const { return drive_; }
    bool ended() const;
    // The recording the plug-in made of this drive so far, if it records.
    std::filesystem::path recording() const;

private:
    void pass_beacons(double from_m, double to_m);
    void update_aspect();

    scenario drive_;
    std::filesystem::path folder_;
    train_model model_;
    beacon_passing beacons_;
    signal_passing signals_;
    event_detector detector_;
    std::int32_t time_ms_ = 0;
    host_vehicle_state state_{};
    host_handles driver_{};
    host_handles commands_{};
    host_handles applied_{};
    std::array<bool, 16> keys_{};
    std::vector<beacon_event> passed_;
    std::vector<curve> curves_;  // of the ATS-P beacons passed, made anew at each beacon
    bool first_frame_ = true;
    std::array<std::int32_t, host_array_min_entries> panel_{};
    std::array<std::int32_t, host_array_min_entries> sound_{};
};

}  // namespace korin::sim
