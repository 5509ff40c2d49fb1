// The top-level object: owns every device and signal map and runs the frame cycle.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <memory>

#include "ats_p/ats_p2.h"
#include "ats_p/ats_p_latches.h"
#include "ats_s/ats_sw.h"
#include "ats_s/ats_turn_off_preventer.h"
#include "equipment/anti_snow_switch.h"
#include "equipment/eb_device.h"
#include "equipment/notch_progression_controller.h"
#include "equipment/pseudo_random.h"
#include "equipment/tilt_switch.h"
#include "equipment/traction_unit.h"
#include "vocabulary/host_records.h"
#include "vocabulary/signal_map.h"
#include "train/recorder.h"
#include "train/signal_maps.h"
#include "vocabulary/unit_parameters.h"
#include "vocabulary/vehicle_status.h"
#include "platform/platform.h"

namespace korin {

// What the host process gives the train when Load builds it.
struct load_context {
    platform::local_date_time local_time{};  // fixes the cooler season and the log header
    std::filesystem::path library_directory;  // where "log.txt" may be; empty: no log
    // Where a recording of the drive goes, when that folder exists; empty: none.
    std::filesystem::path recordings_folder;
};

class train_system {
public:
    // latches are the library's own, kept across trains.
    train_system(const load_context& context, ats_p_latches& latches);
    train_system(const train_system&) = delete;
    train_system& operator=(const train_system&) = delete;

    void set_vehicle_spec(const host_vehicle_spec& vehicle_spec, const unit_specification& unit);
    // SetVehicleSpec as the host made it, with the unit specification's bytes as read (none:
    // unreadable), for the recording; before the file is judged.
    void record_vehicle_spec(const host_vehicle_spec& vehicle_spec, const std::optional<std::string>& unit_file);
    // GetPluginVersion as the host made it, for the recording.
    void record_plugin_version(std::int32_t version);
    // The recording's closing record: the host's Dispose (no reason) or why the train
    // ended otherwise. Nothing is recorded after it.
    void end_recording(std::optional<recording::end_reason> why);
    // host_argument is not read; it is recorded.
    void initialize(std::int32_t host_argument = 0);
    // panel and sound are the host's arrays; only the listed indices are written.
    host_handles elapse(const host_vehicle_state& state, std::int32_t* panel, std::int32_t* sound);

    // Event functions between frames.
    void set_power(std::int32_t notch);
    void set_brake(std::int32_t notch);
    void set_reverser(std::int32_t position);
    void key_down(std::int32_t key);
    void key_up(std::int32_t key);
    void horn_blow(std::int32_t kind = 0);  // kind is not read; it is recorded
    void door_open();
    void door_close();
    void set_signal(std::int32_t aspect);
    void set_beacon_data(const host_beacon& beacon);

    const vehicle_status& status() const { return *status_; }
    // The keys as KeyDown and KeyUp left them, for the tests: a key no device reads shows
    // nowhere else.
    const signal_map& key_signals() const { return maps_.keys; }
    // The drive's recording; null when none is made.
    const recorder* recording() const { return recorder_.get(); }

private:

    // Members are destroyed in the reverse of this order, which is the order the host's
    // Dispose expects: the maps first, then the devices, the shared state last; the
    // recording closes after everything else.
    std::unique_ptr<recorder> recorder_;
    std::shared_ptr<vehicle_status> status_;
    std::unique_ptr<notch_progression_controller> notch_controller_;
    std::unique_ptr<ats_sw> ats_s_;
    std::unique_ptr<ats_turn_off_preventer> ats_turn_off_preventer_;
    std::unique_ptr<ats_p2> ats_p_;
    std::unique_ptr<eb_device> eb_device_;
    std::int32_t ats_mode_state_;
    std::unique_ptr<tilt_switch> tilt_;
    std::unique_ptr<anti_snow_switch> anti_snow_;
    // One generator for the six units' spreads, fresh with every train.
    std::shared_ptr<pseudo_random> random_;
    std::array<std::unique_ptr<traction_unit>, 6> units_;
    bool cooler_season_;
    bool eb_equipped_ = true;
    signal_maps maps_;
};

}  // namespace korin
