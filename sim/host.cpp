// The simulated host's train model and cab trace.
#include "sim/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korin::sim {

namespace {
// Plays the train simulator for a loaded plug-in, in fixed frames. A frame hands the current train
// state to Elapse, traces the cab if it changed, and then moves the train by the commands Elapse
// returned, so that the plug-in sees their effect one frame later. Key, handle, door and beacon
// calls go to the plug-in between frames and leave a note in the same trace. The clock moves only
// in frame, which run_until and run_while_not repeat.
constexpr std::size_t at(std::int32_t index) { return static_cast<std::size_t>(index); }
constexpr double acceleration_per_notch_kmh_s = 0.6;
constexpr double deceleration_per_notch_kmh_s = 0.5;
constexpr double emergency_deceleration_kmh_s = 5.0;
}  // namespace

// Both references are kept, so the plug-in loader and the trace stream have to outlive the host.
host::host(plugin_loader& plugin, std::ostream& trace) : plugin_(plugin), trace_(trace) {}

// Has to come before the first frame: until spec_ is filled its notch count is zero, and a brake
// command of 1 would already count as emergency.
void host::start(const host_vehicle_spec& vehicle_spec) {
    spec_ = vehicle_spec;
    plugin_.SetVehicleSpec(vehicle_spec);
    plugin_.Initialize(0);
    note("train ready");
}

void host::frame() {
    handles_ = plugin_.Elapse(state_, panel_.data(), sound_.data());
    // Only listed entries are compared, each with its own default. A flag once set is not cleared
    // here, so a lamp lit for a single frame still counts as shown.
    for (const host_array_row& row : korin::panel::rows)
        if (panel_[at(row.index)] != row.signal.default_value) panel_shown_[at(row.index)] = true;
    for (const host_array_row& row : korin::sound::rows)
        if (sound_[at(row.index)] != row.signal.default_value) sound_shown_[at(row.index)] = true;
    // One trace line whenever what the cab shows changes.
    const std::string line = cab_line();
    // The comparison leaves out time, place and speed, which would otherwise bring a new line
    // nearly every frame of a moving train.
    if (line != last_line_) {
        char head[64];
        std::snprintf(head, sizeof head, "%8d ms  %9.2f m  %6.2f km/h  ", state_.time_ms,
                      state_.location_m, state_.speed_kmh);
        trace_ << head << line << '\n';
        last_line_ = line;
    }

    // The train answers the commands during the next frame.
    const double dt_s = frame_ms / 1000.0;
    // Brakes are asked first, so power counts only with the brake released: brake 2 with power 5
    // gives -1.0 km/h/s. Power above notch 5 adds nothing more.
    double accel = 0.0;
    if (handles_.brake > spec_.brake_notches)
        accel = -emergency_deceleration_kmh_s;
    else if (handles_.brake > 0)
        accel = -deceleration_per_notch_kmh_s * handles_.brake;
    else if (handles_.reverser != 0)
        accel = acceleration_per_notch_kmh_s * std::min(handles_.power, 5) * handles_.reverser;
    double speed = state_.speed_kmh + accel * dt_s;
    // Stops a forward run at a stand: from 0.03 km/h, brake 4 takes off 0.04 in a frame, and the
    // sign change turns -0.01 into 0. A standing train is held the same way.
    if (handles_.brake > 0 && speed * state_.speed_kmh <= 0.0) speed = 0.0;
    state_.location_m += (state_.speed_kmh + speed) / 2.0 / 3.6 * dt_s;
    state_.speed_kmh = static_cast<float>(speed);
    state_.time_ms += frame_ms;
    // Brake cylinder and straight air pipe follow the brake command; the motors draw
    // current under power and give it back while braking at speed.
    state_.bc_pressure = static_cast<float>(std::max(handles_.brake, 0) * 40);
    // There is no lag in this model: both pressures take the commanded value within the frame, 120
    // for brake 3.
    state_.sap_pressure = state_.bc_pressure;
    if (handles_.brake > 0 && handles_.brake <= spec_.brake_notches && state_.speed_kmh > 5.0f)
        state_.current = -50.0f * static_cast<float>(handles_.brake);
    else
        state_.current = 100.0f * static_cast<float>(std::max(handles_.power, 0));
}

// Whole frames only, so the clock can pass the mark: from 0, a call for 50 stops at 60.
void host::run_until(std::int32_t time_ms) {
    while (state_.time_ms < time_ms) frame();
}

bool host::run_while_not(const std::function<bool()>& done, std::int32_t limit_ms) {
    // Added in 64 bits, since a large limit on top of the clock could overflow 32.
    const std::int64_t end = std::int64_t{state_.time_ms} + limit_ms;
    // The condition is asked before the limit, so one met by the very last frame still returns
    // true.
    while (!done()) {
        if (state_.time_ms >= end) return false;
        frame();
    }
    return true;
}

void host::press(std::int32_t key) {
    plugin_.KeyDown(key);
    note("key down " + std::to_string(key));
}
void host::release(std::int32_t key) {
    plugin_.KeyUp(key);
    note("key up " + std::to_string(key));
}
// The notch goes to the plug-in alone; the train moves by what the next Elapse returns, which may
// differ from the handle.
void host::power(std::int32_t notch) {
    plugin_.SetPower(notch);
    note("power handle " + std::to_string(notch));
}
void host::brake(std::int32_t notch) {
    plugin_.SetBrake(notch);
    note("brake handle " + std::to_string(notch));
}
void host::reverser(std::int32_t position) {
    plugin_.SetReverser(position);
    note("reverser " + std::to_string(position));
}
void host::horn() {
    plugin_.HornBlow(0);
    note("horn");
}
void host::door_close() {
    plugin_.DoorClose();
    note("doors closed");
}
void host::beacon(const host_beacon& b) {
    plugin_.SetBeaconData(b);
    note("beacon type " + std::to_string(b.type) + " aspect " + std::to_string(b.signal) +
         " optional " + std::to_string(b.optional));
}

// Leaves last_line_ alone, so a note between two frames does not make an unchanged cab line print
// again.
void host::note(const std::string& text) {
    char head[48];
    std::snprintf(head, sizeof head, "%8d ms  %9.2f m  ", state_.time_ms, state_.location_m);
    trace_ << head << "-- " << text << '\n';
}

// Values pair with the format by position, so a new field needs its place in both.
std::string host::cab_line() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "B%d P%d R%d | ats_s_power %d work %d warning %d mode %d notch %d | "
                  "bell %d chime %d L%d R%d | ats_p_power %d brake %d pattern %d bell %d chime %d | "
                  "eb %d alarm %d",
                  handles_.brake, handles_.power, handles_.reverser,
                  panel_[at(panel_index(korin::panel::ats_s_power))],
                  panel_[at(panel_index(korin::panel::ats_s_work))],
                  panel_[at(panel_index(korin::panel::ats_warning))],
                  panel_[at(panel_index(korin::panel::ats_mode))],
                  panel_[at(panel_index(korin::panel::brake_notch_indicator))],
                  sound_[at(sound_index(korin::sound::ats_s_bell))],
                  sound_[at(sound_index(korin::sound::ats_s_chime))],
                  sound_[at(sound_index(korin::sound::ats_chime_l))],
                  sound_[at(sound_index(korin::sound::ats_chime_r))],
                  panel_[at(panel_index(korin::panel::ats_p_power))],
                  panel_[at(panel_index(korin::panel::ats_p_work_brake))],
                  panel_[at(panel_index(korin::panel::ats_p_incoming_pattern))],
                  sound_[at(sound_index(korin::sound::ats_p_bell))],
                  sound_[at(sound_index(korin::sound::ats_p_chime))],
                  panel_[at(panel_index(korin::panel::eb_work))],
                  sound_[at(sound_index(korin::sound::eb_alarm))]);
    return line;
}

}  // namespace korin::sim
