// ATS-P unit: beacons and the frame update.
#include "ats_p/ats_p2.h"

#include <utility>

#include "vocabulary/beacons.h"
#include "vocabulary/signals.h"

namespace korin {

// The unit and its processor are given the same latches object, so the stop pattern latch set here
// and the processor's work refer to one state. The vehicle status is shared and const: this class
// reads the frame's values from it but does not write them.
ats_p2::ats_p2(std::shared_ptr<const vehicle_status> status, ats_p_latches& latches,
               const std::filesystem::path& log_directory, const platform::local_date_time& loaded_at)
    : status_(std::move(status)),
      latches_(latches),
      processor_(latches),
      log_(std::make_unique<debug_log>(log_directory, loaded_at)) {}

// The log's closing line is the last thing the unit writes.
ats_p2::~ats_p2() { log_.reset(); }

// Returns bells, supply, self-test timer, supervision and mode to their starting state. The
// maximum speed is handed over after the supervision reset, in the same order as when the
// self-test ends; keep the two places alike.
void ats_p2::initialize() {
    for (ding_bell* bell : {&approach_bell_, &approach_end_bell_, &brake_bell_, &release_bell_})
        bell->reset();
    supply_.reset();
    self_test_timer_.reset();
    processor_.reset_supervision();
    processor_.clear_stop_pattern();
    ats_mode_ = 0;
    processor_.set_max_speed(max_speed_kmh_);
}

// The pattern aims short of the signal: the margin is taken off the beacon's distance. The latch
// records that a pattern is armed, which later signal beacons consult before arming another.
void ats_p2::arm_signal_stop_pattern(const host_beacon& b) {
    processor_.set_signal_stop_pattern(beacon::signal_stop_target_kmh,
                                       static_cast<double>(b.distance_m) - beacon::signal_stop_short_m);
    latches_.stop_pattern_set = true;
}

// A beacon met at exactly zero speed is dropped before it is logged. Any other is logged first,
// even if no branch below acts on it. The two pattern lookups come before the switch, so a type
// they recognise does not reach it.
void ats_p2::do_passed_beacon(const host_beacon& b) {
    if (status_->speed_kmh.current == 0.0f) return;
    log_->write_beacon(b, status_->location_m.current);

    ats_p_processor& p = processor_;
    // One optional value carries both the speed and the length of the pattern, and each is decoded
    // from it separately. Setting a pattern engages the unit; ending one, below, does not.
    if (const auto pattern = beacon::speed_pattern_set_by(b.type)) {
        p.engage();
        p.set_speed_pattern(pattern->number, beacon::encoded_speed_kmh(b.optional),
                            beacon::encoded_length_m(b.optional));
        return;
    }
    if (const auto pattern = beacon::speed_pattern_ended_by(b.type)) {
        p.end_speed_pattern(pattern->number);
        return;
    }
    const bool stop_aspect = b.signal == beacon::stop_aspect;
    switch (b.type) {
        case beacon::ats_p_signal_stop.type:
            p.engage();
            // This variant follows the signal each time: a stop aspect or lower arms the pattern
            // again even if one is armed, and a higher aspect drops the latch.
            if (b.optional == beacon::signal_stop_by_aspect) {
                if (b.signal > beacon::stop_aspect)
                    latches_.stop_pattern_set = false;
                else
                    arm_signal_stop_pattern(b);
            } else if (b.optional == beacon::signal_stop_unless_armed) {
                // The signal is not consulted here; an existing pattern alone prevents arming, so
                // its target is not moved.
                if (!latches_.stop_pattern_set) arm_signal_stop_pattern(b);
            } else if (!latches_.stop_pattern_set) {
                // For the remaining optional values, an unarmed unit has its pattern brake lifted
                // whatever the signal shows, after arming if the aspect calls for it. With a
                // pattern already armed, the beacon does no more than engage the unit.
                if (b.signal <= beacon::stop_aspect) arm_signal_stop_pattern(b);
                p.lift_pattern_brake();
            }
            return;
        case beacon::ats_p_immediate_stop.type:
            p.engage();
            // The unit is engaged at any aspect, but the emergency brake is latched only at the
            // exact stop aspect.
            if (stop_aspect) p.latch_emergency_brake();
            return;
        case beacon::ats_p_stop_section.type:
            p.engage();
            // The section's distance is lengthened by a margin, whereas the signal stop pattern's
            // is shortened.
            if (stop_aspect)
                p.set_stop_section(beacon::stop_section_limit_kmh,
                                   static_cast<double>(b.distance_m) + beacon::stop_section_extra_m);
            return;
        case beacon::ats_p_fixed_limit.type:
            p.engage();
            p.set_fixed_limit(beacon::fixed_limit_kmh);
            return;
        case beacon::ats_p_stop_point.type:
            p.engage();
            p.set_stop_point(beacon::stop_point_target_kmh, b.optional);
            return;
        case beacon::ats_p_fixed_limit_end.type:
            p.end_fixed_limit();
            return;
        case beacon::ats_p_sub_command.type:
            // Ending everything clears both the stop pattern and the speed patterns, and it is
            // tested before takes_charge, so it does not engage the unit. The last variant clears
            // the stop pattern alone.
            if (b.optional == beacon::sub_command::end_all) {
                p.clear_stop_pattern();
                p.clear_patterns();
            } else if (beacon::sub_command::takes_charge(b.optional)) {
                p.engage();
            } else if (b.optional == beacon::sub_command::end_stop_pattern) {
                p.clear_stop_pattern();
            }
            return;
        default:
            return;
    }
}

// Can raise the brake but not ease it: with a request for 7, a handle at 4 becomes 7 and a handle
// at 8 stays at 8. If the notch cannot be read, nothing is written.
void ats_p2::raise_brake_notch(signal_map& inputs, double notch) const {
    double current = 0.0;
    if (!inputs.read(input::brake_notch.name, current)) return;
    inputs.write(input::brake_notch.name, current > notch ? current : notch);
}

// An emergency application shows 10; a service one the notch unless the driver's
// handle already stands in the emergency notch.
void ats_p2::show_brake_notch(signal_map& panel, std::int32_t notch) const {
    // Looks at what the panel already shows, so a service request does not hide an emergency. With
    // the emergency notch at 9 and a request for 8, a shown 9 turns into the emergency indication,
    // while a shown 5 becomes 8. An emergency indication already on the panel is kept.
    std::int32_t shown = 0;
    panel.read_integer(panel::brake_notch_indicator.name, shown);
    const std::int32_t e = status_->handles.emergency_notch;
    const bool emergency =
        (shown == e && shown > notch) || (notch == e && shown <= notch) || shown == emergency_indication;
    panel.write(panel::brake_notch_indicator.name, emergency ? emergency_indication : notch);
}

// Supply and self-test: true when the unit supervises in this frame.
bool ats_p2::supply_and_self_test(signal_map& inputs, signal_map& panel, signal_map& sound,
                                  const signal_map& power_levels) {
    const std::int32_t now = status_->time_ms.current;
    const handle_positions& h = status_->handles;
    // Without supply the frame ends here, before the power lamp is lit or the self-test timer is
    // checked.
    if (!supply_.take(power_levels, power_level::ats_p_power.name)) return false;
    panel.write(panel::ats_p_power.name, 1.0);

    // The timer is started before the check below, so the self-test brake already applies in the
    // frame where power arrives.
    if (supply_.powered_up()) {
        processor_.reset_supervision();
        self_test_timer_.start(deadline_after(now, self_test_ms));
        sound.write(sound::ats_p_bell.name, sound_value::play_once);
    }

    switch (self_test_timer_.check(now)) {
        case timer_state::running:
            // The test holds the brake one notch below emergency: with the emergency notch at 9 it
            // asks for 8. The indicator is given brake_max instead, and the power notch is left
            // alone.
            raise_brake_notch(inputs, static_cast<double>(h.emergency_notch) - 1.0);
            panel.write(panel::ats_p_work_brake.name, 1.0);
            panel.write(panel::ats_p_failure.name, 1.0);
            show_brake_notch(panel, h.brake_max);
            return false;
        // The expiry frame is spent on resetting the processor and still returns false. With the
        // timer stopped, the next powered frame finds it idle and supervision begins from the
        // reset state.
        case timer_state::expired:
            self_test_timer_.stop();
            processor_.reset_supervision();
            processor_.clear_stop_pattern();
            processor_.set_max_speed(max_speed_kmh_);
            return false;
        case timer_state::idle:
            break;
    }
    return true;
}

// Runs before supervision, so a limit set or ended here counts in the same frame. Any mode other
// than mode_limited ends the limit, including the one that takes over.
void ats_p2::take_mode(signal_map& switches, signal_map& panel, signal_map& power_levels) {
    ats_p_processor& p = processor_;
    switches.read_integer(switches::ats_mode.name, ats_mode_);
    if (ats_mode_ == mode_limited) {
        // ATS-S and the EB device read their levels later in this frame.
        power_levels.reset(power_level::ats_s_power.name);
        power_levels.reset(power_level::eb_power.name);
        p.set_mode_limit(mode_0_limit_kmh);
    } else {
        // Taking over also needs an engaged processor; until a beacon has engaged it, choosing
        // this mode does not write the sleep switch.
        if (ats_mode_ == mode_takes_over && p.engaged()) {
            panel.write(panel::ats_p.name, 1.0);
            switches.write(switches::ats_sw_sleep.name, 1.0);
        }
        p.end_mode_limit();
    }
}

// B1 with power off lifts the brake latches the handle stands for: in the emergency notch
// all of them, at the full service notch the pattern brake.
void ats_p2::release(const signal_map& keys, std::int32_t power_notch, std::int32_t brake_notch) {
    const handle_positions& h = status_->handles;
    std::int32_t release_key = 0;
    keys.read_integer(key::b1.name, release_key);
    // The key must read exactly 1 and the power notch must be 0. The brake notch is then matched
    // exactly, so at any other position the key lifts nothing.
    if (release_key != 1 || power_notch != 0) return;
    if (brake_notch == h.emergency_notch)
        processor_.lift_every_brake();
    else if (brake_notch == h.brake_max)
        processor_.lift_pattern_brake();
}

void ats_p2::lamps_and_bells(const supervision_result& r, signal_map& inputs, signal_map& panel,
                             signal_map& sound) {
    const handle_positions& h = status_->handles;
    // The brake and release bells are driven as opposites in every supervised frame: one is
    // activated while the other is cleared. The approach bells below follow the same scheme.
    if (r.brake_demand == ats_p_processor::no_brake) {
        brake_bell_.clear();
        release_bell_.activate();
    } else {
        const bool emergency = r.brake_demand == ats_p_processor::emergency_brake_demand;
        // Any brake demand cuts traction as well. With the emergency notch at 9, an emergency
        // demand raises the brake to 9 and a service demand to 8, unless the driver already holds
        // more.
        inputs.write(input::power_notch.name, 0.0);
        raise_brake_notch(inputs, emergency ? h.emergency_notch : static_cast<double>(h.emergency_notch) - 1.0);
        panel.write(panel::ats_p_work_brake.name, 1.0);
        show_brake_notch(panel, emergency ? h.emergency_notch : h.brake_max);
        brake_bell_.activate();
        release_bell_.clear();
    }

    if (r.approach) {
        panel.write(panel::ats_p_incoming_pattern.name, 1.0);
        sound.write(sound::ats_p_chime.name, sound_value::continuous);
        approach_bell_.activate();
        approach_end_bell_.clear();
    } else {
        approach_bell_.clear();
        approach_end_bell_.activate();
    }

    // Nothing in this train asks for a release by the lamp: it stays dark.
    panel.write(panel::ats_p_release_brake.name, 0.0);

    // Every bell is rung, whatever the others gave: one sound for all of them.
    bool rang = approach_bell_.ring();
    // The call to ring stands before the or, because the operator skips its right side once the
    // left is true. Written the other way round, a bell would not be rung after an earlier one had
    // sounded.
    rang = approach_end_bell_.ring() || rang;
    rang = brake_bell_.ring() || rang;
    rang = release_bell_.ring() || rang;
    if (rang) sound.write(sound::ats_p_bell.name, sound_value::play_once);
}

// The phases fold back into one frame update: the frame stays as cheap as one function.
[[gnu::flatten]] void ats_p2::elapse(signal_map& inputs, signal_map& switches, signal_map& panel, signal_map& sound,
                    signal_map& power_levels, const signal_map& keys) {
    // While the supply is missing or the self-test runs, mode, release key and supervision are all
    // skipped for the frame.
    if (!supply_and_self_test(inputs, panel, sound, power_levels)) return;
    take_mode(switches, panel, power_levels);

    // The driver's handles as this frame found them, before the unit's own brake.
    std::int32_t power_notch = 0;
    std::int32_t brake_notch = 0;
    inputs.read_integer(input::power_notch.name, power_notch);
    inputs.read_integer(input::brake_notch.name, brake_notch);

    const vehicle_status& v = *status_;
    // The distance run is the difference between this frame's location and the last one's, so it
    // turns negative if the location decreases. Speed is passed both as a magnitude and with its
    // sign.
    const supervision_result r = processor_.supervise(
        v.speed_kmh.current_abs, v.location_m.current - v.location_m.previous, v.speed_kmh.current, v.handles.reverser);
    // The release shows from the next frame: this frame's demand is already taken.
    release(keys, power_notch, brake_notch);
    // Comes last because it may overwrite the power and brake notches in inputs, which the steps
    // above take as the driver's own.
    lamps_and_bells(r, inputs, panel, sound);
}

}  // namespace korin
