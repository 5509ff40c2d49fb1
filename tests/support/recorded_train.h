// A train_system recording a drive into a folder of its own, started and ended as the
// exports start and end one; the bench of the recording's size and the recording fuzzer
// drive it between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "train/train_system.h"
#include "vocabulary/unit_parameters.h"

namespace korin::testing {

class recorded_train {
public:
    // folder: made if missing, and holding nothing else, so the one file in it is the
    // recording. stop_pattern_latched: the ATS-P stop pattern set at the last drive's end.
    explicit recorded_train(const std::filesystem::path& folder, bool stop_pattern_latched = false)
        : folder_(folder) {
        std::filesystem::create_directories(folder_);
        latches_.stop_pattern_set = stop_pattern_latched;
        load_context context;
        context.local_time = {2024, 8, 15, 14, 3, 27, 4};
        context.recordings_folder = folder_;
        train_.emplace(context, latches_);
    }

    train_system& train() { return *train_; }

    // The host's calls as a driver sets off: SetVehicleSpec with the unit specification's
    // bytes (recorded as given, the train set up by unit), Initialize, the doors closed
    // and the reverser forwards.
    void set_off(const host_vehicle_spec& vehicle, const std::string& unit_text, const unit_specification& unit) {
        train_->record_vehicle_spec(vehicle, unit_text);
        train_->set_vehicle_spec(vehicle, unit);
        train_->initialize(0);
        train_->door_close();
        train_->set_reverser(1);
    }

    // Ends the drive as Dispose does, the recording written out: its file, empty if none.
    std::filesystem::path finish() {
        train_->end_recording(std::nullopt);
        train_.reset();
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) return entry.path();
        return {};
    }

private:
    std::filesystem::path folder_;
    ats_p_latches latches_;
    std::optional<train_system> train_;
};

}  // namespace korin::testing
