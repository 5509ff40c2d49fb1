// The live drive: the host's calls in the order the runner makes them, with the driver's
// actions as they come.
#include "sim/cab/live_drive.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/library_hooks.h"
#include "sim/drive/drive_teller.h"
#include "sim/host/linked_exports.h"
#include "vocabulary/recording_format.h"
#include "vocabulary/signals.h"
#include "vocabulary/unit_parameters.h"

namespace korin::sim {

namespace {

// The track's far end, for a fixed limit that no beacon lifts.
double track_end_m(const scenario& drive) {
    // The search starts at the train's own start, so the end never lies behind it. With a start of
    // 0, the last beacon at 1200, a section from 1500 and end_m 1400, the result is 2500.
    double end = drive.train.start_m;
    for (const placed_beacon& b : drive.beacons) end = std::max(end, b.at_m);
    for (const signal_section& s : drive.sections) end = std::max(end, s.from_m);
    if (drive.end_m) end = std::max(end, *drive.end_m);
    return end + 1000.0;
}

}  // namespace

// model_, beacons_, signals_ and detector_ are built from drive_, not from the moved-from
// parameter, so drive_ must stay declared ahead of them.
live_drive::live_drive(scenario drive, const std::filesystem::path& folder, const std::string& unit_specification,
                       bool log, bool record)
    : drive_(std::move(drive)), folder_(folder), model_(drive_.train), beacons_(drive_.beacons, model_.location_m()),
      signals_(drive_.sections), detector_(drive_.train.vehicle) {
    // The folder as a vehicle author leaves it: the unit specification, and the two switches.
    std::error_code error;
    // Whatever an earlier drive left here goes too, its recording included, so a recording must be
    // read out before the next start.
    std::filesystem::remove_all(folder_, error);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / std::string(unit_specification_file_name), std::ios::binary) << unit_specification;
    if (log) std::ofstream(folder_ / "log.txt");
    if (record) std::filesystem::create_directories(folder_ / std::string(recording::folder_name));
    // Must come before Load and SetVehicleSpec, since the plug-in looks for its files beside the
    // library.
    platform::record_library_folder(folder_.string() + "/");

    const train_description& train = drive_.train;
    Load();
    SetVehicleSpec(train.vehicle);
    Initialize(0);
    time_ms_ = drive_.start_time_ms;
    driver_ = {train.start_brake, train.start_power, train.start_reverser, 0};
    SetReverser(driver_.reverser);
    SetPower(driver_.power);
    SetBrake(driver_.brake);
    if (train.doors_closed) DoorClose();
    // Gives the page a state to show before the first frame.
    state_ = model_.state(time_ms_);
}

live_drive::~live_drive() { Dispose(); }

// The first frame only calls Elapse, at the start time and place. Each later one moves the train
// under the commands of the previous Elapse, then reports beacons and aspect, then calls Elapse,
// so the plug-in decides on what this step has just met.
void live_drive::frame(std::int32_t frame_ms) {
    const double previous_m = model_.location_m();
    if (!first_frame_) {
        model_.step(applied_, frame_ms / 1000.0);
        time_ms_ += frame_ms;
        pass_beacons(previous_m, model_.location_m());
    }
    first_frame_ = false;
    update_aspect();
    state_ = model_.state(time_ms_);
    commands_ = Elapse(state_, panel_.data(), sound_.data());
    // The host this plug-in was made for applies every command within the handles' range.
    const host_vehicle_spec& v = drive_.train.vehicle;
    // commands_ keeps what the plug-in returned, for the display and the detector; only the copy
    // that moves the train is clamped. With 8 brake notches, a command of 12 is applied as 9.
    applied_ = commands_;
    applied_.brake = std::clamp(commands_.brake, 0, v.brake_notches + 1);
    applied_.power = std::clamp(commands_.power, 0, v.power_notches);
    applied_.reverser = std::clamp(commands_.reverser, -1, 1);

    // A row is a position in the signal table, not in the host's array, so its index is looked up
    // first.
    const frame_sample s = drive_teller::sample(state_, commands_, driver_, [&](bool sound, std::size_t row) {
        return sound ? sound_[static_cast<std::size_t>(sound::rows[row].index)]
                     : panel_[static_cast<std::size_t>(panel::rows[row].index)];
    });
    detector_.observe(s, keys_[static_cast<std::size_t>(key_number(key::s))]);
}

void live_drive::pass_beacons(double from_m, double to_m) {
    bool passed = false;
    beacons_.pass(from_m, to_m, [&](const placed_beacon& b) {
        SetBeaconData(b.beacon);
        // Beacons passed in one step share its end time and place, not their own at_m.
        passed_.push_back({time_ms_, model_.location_m(), b.beacon});
        passed = true;
    });
    // Rebuilt from every beacon passed so far, once per step however many were met.
    if (passed) curves_ = beacon_curves(passed_, track_end_m(drive_));
}

void live_drive::update_aspect() {
    signals_.move_to(
        model_.location_m(),
        [&](const signal_section& entered) {
            detector_.passed_at_stop(time_ms_, model_.location_m(), static_cast<float>(model_.speed_kmh()),
                                     entered.from_m);
        },
        [](std::int32_t aspect) { SetSignal(aspect); });
}

// The handles are stored and sent on as given; clamping happens only in frame, on what Elapse
// returns.
void live_drive::set_power(std::int32_t notch) { SetPower(driver_.power = notch); }
void live_drive::set_brake(std::int32_t notch) { SetBrake(driver_.brake = notch); }
void live_drive::set_reverser(std::int32_t position) { SetReverser(driver_.reverser = position); }

void live_drive::key(std::int32_t number, bool down) {
    // Guards the index into keys_; a number outside it never reaches the plug-in.
    if (number < 0 || number >= static_cast<std::int32_t>(keys_.size())) return;
    keys_[static_cast<std::size_t>(number)] = down;
    down ? KeyDown(number) : KeyUp(number);
}

void live_drive::horn() { HornBlow(0); }
void live_drive::doors(bool closed) { closed ? DoorClose() : DoorOpen(); }

// Of the curves that cover the train's place, the one permitting the lowest speed is shown; on a
// tie the earlier one stays.
pattern_view live_drive::pattern() const {
    pattern_view view;
    const double here = model_.location_m();
    for (const curve& c : curves_) {
        if (c.location_m.empty() || here < c.location_m.front() || here > c.location_m.back()) continue;
        // The permitted speed between the curve's points, as drawn in the report.
        const auto next = std::upper_bound(c.location_m.begin(), c.location_m.end(), here);
        // The first point beyond the train, or the last point when the train stands exactly on it.
        const std::size_t i = next == c.location_m.end() ? c.location_m.size() - 1
                                                         : static_cast<std::size_t>(next - c.location_m.begin());
        double permitted = c.speed_kmh[i];
        // Fails for a single-point curve, or at the end of one whose last two points coincide,
        // where the division would be by zero; the point's own speed then stands.
        if (i > 0 && c.location_m[i] > c.location_m[i - 1]) {
            // Between 80 km/h at 100 m and 60 km/h at 200 m, a train at 150 m has t = 0.5 and 70
            // km/h permitted.
            const double t = (here - c.location_m[i - 1]) / (c.location_m[i] - c.location_m[i - 1]);
            permitted = c.speed_kmh[i - 1] + t * (c.speed_kmh[i] - c.speed_kmh[i - 1]);
        }
        if (!view.present || permitted < view.permitted_kmh) {
            view.present = true;
            view.permitted_kmh = permitted;
            view.target_kmh = c.target_kmh;
            view.to_target_m = c.kind == curve_kind::limit ? 0.0 : c.location_m.back() - here;
        }
    }
    return view;
}

// Without an end_m the drive never ends, and frame does not stop by itself once this is true.
bool live_drive::ended() const { return drive_.end_m && model_.location_m() >= *drive_.end_m; }

std::filesystem::path live_drive::recording() const {
    std::error_code error;
    // Without recording the folder may not exist; the error overload then yields no entries and
    // the path comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / std::string(recording::folder_name), error))
        if (entry.path().extension() == recording::file_suffix) return entry.path();
    return {};
}

}  // namespace korin::sim
