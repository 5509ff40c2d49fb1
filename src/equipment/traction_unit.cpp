// Traction unit: relay commands, lamps and sounds, and the blower.
#include "equipment/traction_unit.h"

#include <algorithm>
#include <utility>

namespace korin {

// Switches a line breaker and a chopper from the handle commands and derives the unit's lamps and
// sounds from their state. In each frame a supplied unit first turns power, brake and reverser
// into timed relay commands, then updates both relays, then writes what they show. The commands
// must come first, because the later part may clear the electric-brake lamp they lit. The random
// generator is held by shared pointer, so each draw also advances the sequence for any other
// holder.
traction_unit::traction_unit(std::shared_ptr<const vehicle_status> vehicle,
                             std::shared_ptr<pseudo_random> random, std::int32_t lb_on_base_time_ms,
                             std::int32_t lb_off_base_time_ms)
    : vehicle_(std::move(vehicle)),
      random_(std::move(random)),
      lb_on_base_time_ms_(lb_on_base_time_ms),
      lb_off_base_time_ms_(lb_off_base_time_ms) {
    unit_signals_.insert(traction_signal::chopper_turn_on.name,
                         traction_signal::chopper_turn_on.default_value);
}

void traction_unit::configure(std::int32_t lb_on_base_time_ms, std::int32_t lb_off_base_time_ms,
                              std::int32_t electric_brake_on_notch) {
    lb_on_base_time_ms_ = lb_on_base_time_ms;
    lb_off_base_time_ms_ = lb_off_base_time_ms;
    electric_brake_on_notch_ = electric_brake_on_notch;
}

void traction_unit::reset() {
    const std::int32_t now = vehicle_->time_ms.current;
    unit_power_.reset();
    chopper_relay_.reset();
    lb_on_bell_.reset();
    lb_off_bell_.reset();
    line_breaker_.reset();
    unit_signals_.reset(traction_signal::chopper_turn_on.name);
    // A reverser already out of neutral counts as newly engaged after this, so the next blower
    // pass plays the start sound.
    blower_engaged_ = false;
    blower_start_time_ms_ = now;
    blower_running_ = false;
    blower_stop_time_ms_ = now;
}

void traction_unit::command_relays(const signal_map& inputs, float current, signal_map& panel) {
    const vehicle_status& v = *vehicle_;
    const std::int64_t now = v.time_ms.current;
    std::int32_t p = 0;
    std::int32_t b = 0;
    std::int32_t r = 0;
    inputs.read_integer(input::power_notch.name, p);
    inputs.read_integer(input::brake_notch.name, b);
    inputs.read_integer(input::reverser_position.name, r);
    const std::int32_t n = electric_brake_on_notch_;
    const std::int32_t e = v.handles.emergency_notch;

    // Each call is a fresh draw, even where the relay ignores the command.
    auto spread = [this]() -> std::int64_t { return random_->next_below_100(); };
    // Kept from going negative: at time 0 with a base of 20 ms, 0 + 20 - 50 becomes 0. At 10000
    // with a base of 500 the line breaker is due at 10450, the chopper between 10500 and 10599.
    const std::int64_t line_breaker_pick_up =
        std::max<std::int64_t>(0, now + lb_on_base_time_ms_ - line_breaker_lead_ms);
    auto pick_up = [&]() {
        chopper_relay_.switch_on(now + spread() + lb_on_base_time_ms_);
        line_breaker_.switch_on(line_breaker_pick_up);
    };
    auto regenerating_lamp = [&]() {
        if (current <= regenerating_current) panel.write(panel::electric_brake.name, 1.0);
    };

    if (r == 0) {
        chopper_relay_.switch_off(now + neutral_drop_out_ms);
        line_breaker_.switch_off(now + neutral_drop_out_ms);
    } else if (p == 0) {
        // With the electric brake from notch 1 and emergency at 8: notch 0 coasts, 8 drops out
        // without the base time, and 1 to 7 pick up or fade out by speed.
        if (b < n) {
            chopper_relay_.switch_off(now + spread() + lb_off_base_time_ms_);
            line_breaker_.switch_off(now + lb_off_base_time_ms_);
        } else if (b == e) {
            chopper_relay_.switch_off(now + spread());
            // A second draw, so the two relays may drop out at different moments.
            line_breaker_.switch_off(now + spread());
        } else if (static_cast<double>(v.speed_kmh.current_abs) >=
                   static_cast<double>(v.electric_brake_off_speed_kmh)) {
            pick_up();
            regenerating_lamp();
        } else {
            // Below the turn-off speed the electric brake fades out.
            chopper_relay_.switch_off(now + spread() + lb_off_base_time_ms_);
            line_breaker_.switch_off(now + spread() + lb_off_base_time_ms_);
            regenerating_lamp();
        }
    } else if (p > 0 && b < n) {
        pick_up();
    }
    // Power together with the electric brake, or a negative power notch: left as they are.
}

void traction_unit::update(const signal_map& inputs, signal_map& panel, signal_map& sound,
                           signal_map& power_levels, float current, signal_name unit_name) {
    // Without supply the frame ends here: the relays get no command, and neither lamps nor sounds
    // are written.
    if (!unit_power_.take(power_levels, unit_name)) return;

    const std::int32_t now = vehicle_->time_ms.current;
    command_relays(inputs, current, panel);

    // Written before the relay's update, which is handed the same signal; the value read back
    // below decides the chopper sound.
    panel.write(unit_name, 1.0);
    chopper_relay_.update(now, unit_name, panel);
    const signal_name& closed = traction_signal::chopper_turn_on.name;
    unit_signals_.write(closed, 1.0);
    line_breaker_.update(now, closed, unit_signals_);
    // The unit's own map holds the line breaker at 1 exactly while its contact is made.
    const bool line_breaker_closed = line_breaker_.energised();
    std::int32_t chopper_running = 0;
    panel.read_integer(unit_name, chopper_running);

    if (line_breaker_closed) {
        lb_on_bell_.activate();
        lb_off_bell_.clear();
    } else {
        lb_on_bell_.clear();
        lb_off_bell_.activate();
    }

    if (chopper_running == 1) {
        sound.write(sound::chopper.name, sound_value::continuous);
    } else {
        sound.write(sound::chopper.name, sound_value::silent);
        // Overrides the lamp that command_relays may have lit this frame: a strongly negative
        // current alone does not keep it on.
        panel.write(panel::electric_brake.name, 0.0);
    }
    if (lb_on_bell_.ring()) sound.write(sound::lb_turn_on.name, sound_value::play_once);
    if (lb_off_bell_.ring()) sound.write(sound::lb_turn_off.name, sound_value::play_once);

    if (unit_name.text() == blower_unit) run_blower(sound);
}

void traction_unit::run_blower(signal_map& sound) {
    const std::int32_t now = vehicle_->time_ms.current;
    // The driver's reverser: the changeover hold may keep the command at neutral.
    const bool engaged = vehicle_->handles.reverser != 0;

    // Only leaving or reaching neutral counts; forward straight to reverse is no change.
    // Re-engaging during the run-on keeps the old start time and plays no new start sound.
    if (engaged != blower_engaged_) {
        if (!engaged) {
            blower_stop_time_ms_ = now;
        } else if (!blower_running_) {
            sound.write(sound::bm_on.name, sound_value::play_once);
            blower_start_time_ms_ = now;
            blower_running_ = true;
        }
    }

    // Strictly later: started at 10000, the loop sounds from 14201. The 64-bit sum cannot overflow
    // near the end of the clock's range.
    const bool looping_time = std::int64_t{now} > std::int64_t{blower_start_time_ms_} + blower_loop_after_ms;
    if (engaged) {
        if (looping_time) sound.write(sound::bm_loop.name, sound_value::continuous);
    } else if (std::int64_t{now} > std::int64_t{blower_stop_time_ms_} + blower_run_on_ms) {
        // Neutral reached at 20000 stops the blower in the first frame after 200000; clearing the
        // flag keeps the stop sound to one.
        if (blower_running_) {
            sound.write(sound::bm_off.name, sound_value::play_once);
            blower_running_ = false;
        }
    } else if (looping_time) {
        sound.write(sound::bm_loop.name, sound_value::continuous);
    }

    blower_engaged_ = engaged;
}

}  // namespace korin
