// Notch progression controller.
#include "equipment/notch_progression_controller.h"

#include <utility>

#include "equipment/brake_handle_outputs.h"
#include "vocabulary/signals.h"

namespace korin {

// Writes the driver's handles into the input signals, then overrides them step by step in one
// pass. Later steps read back the power notch that earlier ones left, so the order matters: hold,
// door interlock, progression, power cut, then the brake outputs. Reverser, brake notch and air
// pressure are remembered between frames to detect changes.
notch_progression_controller::notch_progression_controller(
    std::shared_ptr<const vehicle_status> vehicle)
    : vehicle_(std::move(vehicle)) {}

void notch_progression_controller::configure(const std::array<double, 7>& p_timing_kmh,
                                             std::int32_t electric_brake_on_notch) {
    p_timing_kmh_ = p_timing_kmh;
    electric_brake_on_notch_ = electric_brake_on_notch;
}

void notch_progression_controller::reset() {
    changeover_timer_.reset();
    last_sap_pressure_ = 0.0f;
    reverser_moved_ = false;
}

void notch_progression_controller::update(signal_map& inputs, signal_map& panel, signal_map& sound) {
    const vehicle_status& v = *vehicle_;
    const std::int32_t now = v.time_ms.current;
    const auto& power_notch = input::power_notch.name;
    const auto& brake_notch = input::brake_notch.name;
    const auto& reverser = input::reverser_position.name;

    inputs.write(power_notch, v.handles.power);
    inputs.write(brake_notch, v.handles.brake);
    inputs.write(reverser, v.handles.reverser);

    // Changeover hold: it follows the driver's reverser, not the command.
    std::int32_t p = 0;
    std::int32_t r = 0;
    inputs.read_integer(power_notch, p);
    inputs.read_integer(reverser, r);
    if (r != last_reverser_) reverser_moved_ = true;
    last_reverser_ = r;
    // The hold starts with the first power after a reverser move, not with the move itself. Moved
    // at power 0, the reverser command stays neutral; power applied at 10000 ms then holds both
    // commands at 0 until about 11500.
    if (p > 0 && reverser_moved_) {
        changeover_timer_.start(deadline_after(now, changeover_hold_ms));
        reverser_moved_ = false;
    }
    if (reverser_moved_) inputs.write(reverser, 0.0);
    if (changeover_timer_.check(now) == timer_state::running) {
        inputs.write(reverser, 0.0);
        inputs.write(power_notch, 0.0);
    }

    // Door interlock.
    if (!v.door_closed) inputs.reset(reverser);

    // Notch progression: below the notch's speed the command runs on notch 8.
    inputs.read_integer(power_notch, p);
    // The index is the notch minus one: notch 3 compares with the third speed. At exactly that
    // speed the driver's notch stands, and a notch zeroed by the hold is not raised.
    if (p >= 1 && p <= 7 && v.speed_kmh.current_abs < p_timing_kmh_[static_cast<std::size_t>(p - 1)])
        inputs.write(power_notch, 8.0);

    // Power cut under braking, after progression so a progressed notch is cut too.
    std::int32_t b = 0;
    inputs.read_integer(brake_notch, b);
    inputs.read_integer(power_notch, p);
    if (b >= electric_brake_on_notch_ && p > 0) inputs.reset(power_notch);

    inputs.read_integer(brake_notch, b);
    show_brake_notch(b, panel);
    play_brake_handle_sound(last_brake_notch_, b, v.handles.emergency_notch, sound);
    // Stored only after the sound has compared it with the new notch.
    last_brake_notch_ = b;
    const float sap = v.sap_pressure();
    show_straight_air_pipe(sap, last_sap_pressure_, panel);
    last_sap_pressure_ = sap;
}

}  // namespace korin
