// ATS-S unit: beacon reception and the frame update.
#include "ats_s/ats_sw.h"

#include <algorithm>
#include <utility>

#include "vocabulary/beacons.h"
#include "vocabulary/signals.h"

namespace korin {

namespace {

// While braking the indicator shows 10 unless the handle logic left a notch above the
// emergency notch that is not itself 10.
double braking_indicator(std::int32_t shown, std::int32_t emergency_notch) {
    return (shown <= emergency_notch || shown == 10) ? 10.0 : static_cast<double>(emergency_notch);
}

// Dark in the first half of every blink period, lit in the second; a clock before 0
// blinks the same way instead of giving -1.
double blink_phase(std::int32_t now_ms) {
    std::int32_t into_period = now_ms % ats_sw::blink_period_ms;
    if (into_period < 0) into_period += ats_sw::blink_period_ms;
    return into_period / (ats_sw::blink_period_ms / 2);
}

}  // namespace

ats_sw::ats_sw(std::shared_ptr<const vehicle_status> status) : status_(std::move(status)) {
    initialize();
}

void ats_sw::initialize() {
    power_.reset();
    timer_.reset();
    bell_relay_.release();
    chime_relay_.release();
    processor_.clear();
    awake_ = true;
    warning_lamp_ = false;
    type60_time_ms_ = 0;
    chime_elapsed_ms_ = 0;
    chime_left_turn_ = true;
    left_chime_.reset();
    right_chime_.reset();
}

void ats_sw::brake() { timer_.start(status_->time_ms.current); }

void ats_sw::warn() {
    // A braking unit is not brought back to warning.
    if (timer_.check(status_->time_ms.current) == timer_state::expired) return;
    timer_.start(deadline_after(status_->time_ms.current, confirmation_time_ms));
}

void ats_sw::receive_beacon(const host_beacon& b) {
    if (!power_.on || status_->speed_kmh.current == 0.0f || !awake_) return;
    const std::int32_t now = status_->time_ms.current;
    const double abs_speed = status_->speed_kmh.current_abs;
    const bool stop_aspect = b.signal == beacon::stop_aspect;
    switch (b.type) {
        case beacon::ats_s_stop_warning.type:
            if (stop_aspect) warn();
            return;
        case beacon::ats_s_stop_brake.type:
            if (stop_aspect) brake();
            return;
        case beacon::ats_s_stop_pattern_check.type:
            if (stop_aspect && processor_.check_stop_pattern(b, abs_speed)) brake();
            return;
        case beacon::ats_s_fixed_speed_check.type:
            if (processor_.check_speed_limit(b, abs_speed)) brake();
            return;
        case beacon::ats_s_speed_warning.type:
            if (abs_speed > b.optional) warn();
            return;
        case beacon::ats_s_time_mark.type:
            type60_time_ms_ = now;
            return;
        case beacon::ats_s_time_check.type:
            if (stop_aspect && std::int64_t{type60_time_ms_} + b.optional < now) brake();
            return;
        default:  // another unit's type, or none
            return;
    }
}

namespace {

bool key_held(const signal_map& keys, const signal_def& key) {
    std::int32_t value = 0;
    keys.read_integer(key.name, value);
    return value == 1;
}

}  // namespace

// Supply and power-up check: false while unpowered, when the timer stands stopped.
bool ats_sw::supply(const signal_map& power_levels) {
    if (!power_.take(power_levels, power_level::ats_s_power.name)) {
        timer_.stop();
        return false;
    }
    if (power_.powered_up()) timer_.start(deadline_after(status_->time_ms.current, power_up_check_ms), true);
    return true;
}

// Asleep while ATS-P is in charge; the EB device's request brakes at once.
void ats_sw::take_mode(const signal_map& switches, signal_map& panel) {
    std::int32_t sleep = 0;
    switches.read_integer(switches::ats_sw_sleep.name, sleep);
    awake_ = sleep == 0;
    panel.write(panel::ats_s_power.name, awake_ ? 1.0 : 0.0);

    std::int32_t work = 0;
    switches.read_integer(switches::ats_work.name, work);
    if (work != 0) brake();
}

// Normal, warning or braking, as the timer stands; the driver's confirmation and release.
void ats_sw::supervise(signal_map& inputs, signal_map& panel, const signal_map& keys) {
    const vehicle_status& v = *status_;
    const std::int32_t now = v.time_ms.current;
    switch (timer_.check(now)) {
        case timer_state::idle:
            bell_relay_.release();
            if (key_held(keys, key::a1)) chime_relay_.release();
            break;
        case timer_state::running: {
            bell_relay_.energise();
            chime_relay_.energise();
            panel.reset(panel::ats_s_power.name);
            panel.write(panel::ats_s_work.name, 1.0);
            std::int32_t power_notch = 0;
            inputs.read_integer(input::power_notch.name, power_notch);
            if (key_held(keys, key::s) && v.handles.brake >= v.handles.ats_notch && power_notch == 0)
                timer_.stop();
            break;
        }
        case timer_state::expired: {
            bell_relay_.energise();
            chime_relay_.energise();
            inputs.reset(input::power_notch.name);
            // The emergency notch, but never below a notch already commanded: a handle stored
            // under larger notch counts can stand above the emergency notch of today's.
            std::int32_t commanded = 0;
            inputs.read_integer(input::brake_notch.name, commanded);
            inputs.write(input::brake_notch.name, std::max(commanded, v.handles.emergency_notch));
            panel.reset(panel::ats_s_power.name);
            panel.write(panel::ats_s_work.name, blink_phase(now));
            std::int32_t shown = 0;
            panel.read_integer(panel::brake_notch_indicator.name, shown);
            panel.write(panel::brake_notch_indicator.name,
                        braking_indicator(shown, v.handles.emergency_notch));
            if (key_held(keys, key::b1) && v.handles.brake == v.handles.emergency_notch) release();
            break;
        }
    }
}

// B1 in the emergency notch ends the braking; released on the move, the warning lamp lights.
void ats_sw::release() {
    if (status_->speed_kmh.current_abs > 0.0f) warning_lamp_ = true;
    bell_relay_.release();
    chime_relay_.release();
    timer_.stop();
}

void ats_sw::lamps_and_bells(signal_map& panel, signal_map& sound) {
    const vehicle_status& v = *status_;
    if (warning_lamp_) {
        panel.write(panel::ats_warning.name, 1.0);
        // Lit once more in the frame after the train has come to a stand.
        if (v.speed_kmh.previous_abs == 0.0f) warning_lamp_ = false;
    }

    sound.write(sound::ats_s_bell.name, sound_value::continuous);
    sound.write(sound::ats_s_chime.name, sound_value::continuous);
    if (!bell_relay_.state) sound.reset(sound::ats_s_bell.name);
    if (!chime_relay_.state) sound.reset(sound::ats_s_chime.name);

    std::int32_t chime = 0;
    sound.read_integer(sound::ats_s_chime.name, chime);
    if (chime != -1) return;
    // The chime strikes left and right in turn while it sounds.
    chime_elapsed_ms_ += std::int64_t{v.time_ms.current} - v.time_ms.previous;
    if (chime_elapsed_ms_ > chime_period_ms) {
        chime_elapsed_ms_ = 0;
        chime_left_turn_ = !chime_left_turn_;
    }
    if (chime_elapsed_ms_ == 0) {
        if (chime_left_turn_) {
            left_chime_.activate();
            right_chime_.clear();
        } else {
            right_chime_.activate();
            left_chime_.clear();
        }
    }
    if (left_chime_.ring()) sound.write(sound::ats_chime_l.name, sound_value::play_once);
    if (right_chime_.ring()) sound.write(sound::ats_chime_r.name, sound_value::play_once);
}

// The phases fold back into one frame update: the frame stays as cheap as one function.
[[gnu::flatten]] void ats_sw::elapse(signal_map& inputs, signal_map& switches, signal_map& panel, signal_map& sound,
                    signal_map& power_levels, const signal_map& keys) {
    if (!supply(power_levels)) return;
    take_mode(switches, panel);
    supervise(inputs, panel, keys);
    lamps_and_bells(panel, sound);
}

}  // namespace korin
