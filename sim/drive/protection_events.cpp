// Protection events from the cab's outputs.
#include "sim/drive/protection_events.h"

#include <cstddef>
#include <utility>

#include "sim/text/number_text.h"
#include "vocabulary/signals.h"

namespace korin::sim {

namespace {

// Turns the frames of a drive into events by comparing what each frame shows with what the frame
// before it showed. observe() first works out every state from the panel, sounds and handles, then
// adds an event for the changes that count, and last stores the states for the next call. Frames
// must therefore come once each and in drive order. passed_at_stop() adds to the same list without
// touching those states. Panel and sound values are found by the signal's name, whose row is also
// the index into the frame's array.
template <std::size_t n>
constexpr std::size_t row_of(const std::array<host_array_row, n>& rows, const signal_def& s) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].signal.name.text() == s.name.text()) return i;
    // A signal without a row gives one past the last index, so the two lookups below may be asked
    // only for signals that have a row.
    return rows.size();
}

std::int32_t panel_value(const frame_sample& f, const signal_def& s) { return f.panel[row_of(panel::rows, s)]; }
std::int32_t sound_value(const frame_sample& f, const signal_def& s) { return f.sound[row_of(sound::rows, s)]; }

}  // namespace

void event_detector::add(const frame_sample& frame, event_kind kind, event_source by, phrase what) {
    events_.push_back({frame.time_ms, frame.location_m, frame.speed_kmh, kind, by, std::move(what)});
}

// Nothing is compared here: each call adds one event, so the caller must call once for each
// passing.
void event_detector::passed_at_stop(std::int32_t time_ms, double location_m, float speed_kmh, double signal_m) {
    events_.push_back({time_ms, location_m, speed_kmh, event_kind::signal_passed_at_stop, event_source::track,
                       {message::event_signal_passed_at_stop, {fixed(signal_m, 1)}}});
}

void event_detector::observe(const frame_sample& f, bool s_held) {
    // One above the service notches: with 8 notches, emergency is 9. It is worked out anew for
    // each frame, so a vehicle delivered mid-drive counts from the next frame on.
    const std::int32_t emergency = vehicle_.brake_notches + 1;
    const std::int32_t mode = panel_value(f, panel::ats_mode);

    // ATS-S: the bell rings while it warns and while it brakes; braking holds the emergency notch.
    ats_s_state s = ats_s_state::normal;
    if (mode == 0)
        s = ats_s_state::off;
    else if (sound_value(f, sound::ats_s_bell) == -1)
        s = f.commands.brake == emergency ? ats_s_state::braking : ats_s_state::warning;

    // ATS-P: the failure lamp is lit only in the self-test; the braking lamp otherwise means a brake.
    const bool self_test = panel_value(f, panel::ats_p_failure) == 1;
    ats_p_brake p = ats_p_brake::none;
    if (!self_test && panel_value(f, panel::ats_p_work_brake) == 1) {
        // With 8 notches, a service brake at 5 followed by the driver's 9 stays a service brake
        // here, so no emergency event is added.
        if (f.driver_brake >= emergency && ats_p_ != ats_p_brake::none)
            p = ats_p_;  // the driver's emergency notch hides which brake ATS-P applies
        else
            p = f.commands.brake >= emergency ? ats_p_brake::emergency : ats_p_brake::service;
    }
    const bool approach = panel_value(f, panel::ats_p_incoming_pattern) == 1;
    const bool alarm = panel_value(f, panel::eb_work) == 1;
    const bool power_limited = mode == 0 && f.driver_power > 2 && f.commands.power == 2;

    if (first_) {
        // The start of the drive is reported as it is, except the mode, which starts at 1.
        ats_s_ = s == ats_s_state::off ? ats_s_state::off : ats_s_state::normal;
        // Makes the comparison below find no difference, so the first frame adds no mode event.
        // The lamps keep their initial false: one already lit in the first frame is reported.
        mode_ = mode;
        first_ = false;
    }

    if (mode != mode_)
        add(f, event_kind::ats_mode, event_source::ats_mode, {message::event_ats_mode, {decimal(mode)}});

    if (self_test && !self_test_)
        add(f, event_kind::self_test, event_source::ats_p,
            {message::event_self_test, {decimal(f.commands.brake)}});
    if (!self_test && self_test_)
        add(f, event_kind::self_test_ended, event_source::ats_p, {message::event_self_test_ended});

    if (s != ats_s_) {
        // Changes to off, from off to normal and from braking back to warning match no branch and
        // add nothing; the state is still stored, so a later change is judged from it.
        if (s == ats_s_state::warning && ats_s_ != ats_s_state::braking)
            add(f, event_kind::warning, event_source::ats_s, {message::event_ats_s_warning});
        else if (s == ats_s_state::braking)
            add(f, event_kind::emergency_brake, event_source::ats_s,
                {alarm_ && !alarm ? message::event_ats_s_emergency_alarm : message::event_ats_s_emergency});
        else if (s == ats_s_state::normal && ats_s_ == ats_s_state::warning)
            add(f, s_held ? event_kind::confirmation : event_kind::warning_ended, event_source::ats_s,
                {s_held ? message::event_ats_s_confirmed : message::event_ats_s_warning_ended});
        else if (s == ats_s_state::normal && ats_s_ == ats_s_state::braking)
            add(f, event_kind::release, event_source::ats_s, {message::event_ats_s_released});
    }

    // A change between service and emergency adds the new brake without a release between them.
    // The notch in the words is that of the frame where the service brake began; later notch
    // changes within it add nothing.
    if (p != ats_p_) {
        if (p == ats_p_brake::service)
            add(f, event_kind::service_brake, event_source::ats_p,
                {message::event_ats_p_service, {decimal(f.commands.brake)}});
        else if (p == ats_p_brake::emergency)
            add(f, event_kind::emergency_brake, event_source::ats_p, {message::event_ats_p_emergency});
        else
            add(f, event_kind::release, event_source::ats_p, {message::event_ats_p_released});
    }
    if (approach && !approach_)
        add(f, event_kind::pattern_approach, event_source::ats_p, {message::event_ats_p_approach});
    if (!approach && approach_)
        add(f, event_kind::pattern_approach_ended, event_source::ats_p, {message::event_ats_p_approach_ended});

    if (alarm && !alarm_) add(f, event_kind::alarm, event_source::eb, {message::event_eb_alarm});
    // An alarm that ends with the ATS-S brake timed out; any other end is the driver's answer.
    if (!alarm && alarm_ && s != ats_s_state::braking)
        add(f, event_kind::alarm_reset, event_source::eb, {message::event_eb_alarm_reset});

    if (power_limited && !power_limited_)
        add(f, event_kind::power_limited, event_source::turn_off_preventer, {message::event_power_limited});
    if (!power_limited && power_limited_)
        add(f, event_kind::power_limit_ended, event_source::turn_off_preventer, {message::event_power_limit_ended});

    // Stored last, because the comparisons above need the values of the frame before.
    ats_s_ = s;
    self_test_ = self_test;
    ats_p_ = p;
    approach_ = approach;
    alarm_ = alarm;
    mode_ = mode;
    power_limited_ = power_limited;
}

}  // namespace korin::sim
