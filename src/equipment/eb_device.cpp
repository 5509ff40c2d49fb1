// EB device: re-arming and the frame update.
#include "equipment/eb_device.h"

#include <utility>

#include "vocabulary/signals.h"

namespace korin {

// Runs two timers in turn: the watch, when it expires, starts the alarm, and the alarm, when it
// expires, asks for the ATS-S brake through a switch signal. A rearm, from the caller, the reset
// key, low speed or lost supply, restarts the watch and ends the alarm. After the brake request
// both timers stay stopped until the next rearm.
eb_device::eb_device(std::shared_ptr<const vehicle_status> status) : status_(std::move(status)) {
    initialize();
}

void eb_device::initialize() {
    power_.reset();
    watch_timer_.reset();
    alarm_timer_.reset();
}

void eb_device::rearm() {
    watch_timer_.start(deadline_after(status_->time_ms.current, watch_time_ms));
    alarm_timer_.stop();
}

void eb_device::elapse(signal_map& switches, signal_map& panel, signal_map& sound, signal_map& power_levels,
                       const signal_map& keys) {
    const std::int32_t now = status_->time_ms.current;

    // Unpowered or slow, the watch keeps counting from this frame.
    if (!power_.take(power_levels, power_level::eb_power.name) || status_->speed_kmh.current_abs < watch_speed_kmh) {
        rearm();
        return;
    }

    std::int32_t reset_key = 0;
    keys.read_integer(key::b2.name, reset_key);
    // Taken before the timers are checked, so a press in the frame where a timer would expire
    // still prevents the alarm or the brake request.
    if (reset_key == 1) rearm();

    if (watch_timer_.check(now) == timer_state::expired) {
        alarm_timer_.start(deadline_after(now, alarm_time_ms));
        watch_timer_.stop();
    }

    switch (alarm_timer_.check(now)) {
        case timer_state::running:
            panel.write(panel::eb_work.name, 1.0);
            sound.write(sound::eb_alarm.name, sound_value::continuous);
            watch_timer_.stop();
            break;
        case timer_state::expired:
            // One request; the ATS-S unit holds the brake from here.
            switches.write(switches::ats_work.name, 1.0);
            watch_timer_.stop();
            alarm_timer_.stop();
            break;
        case timer_state::idle: break;
    }
}

}  // namespace korin
