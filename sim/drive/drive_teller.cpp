// Telling a drive's observers.
#include "sim/drive/drive_teller.h"

namespace korin::sim {

// Passes a drive on to its observers in a fixed order: detection first, then the waiting notes
// stamped with this frame's speed, the frame itself, and last the events it brought. Beacons and
// signal changes go out at once and are also stored in the outcome's record.
void drive_teller::frame(const frame_sample& s, bool s_held) {
    detector_.observe(s, s_held);
    if (!outcome_.first_frame) outcome_.first_frame = s;
    outcome_.last_frame = s;
    // A note shows the speed of the frame that shows its effect.
    for (drive_note& n : waiting_) n.speed_kmh = s.speed_kmh;
    tell_notes();
    for (drive_observer* o : observers_) o->on_frame(s);
    // events_told_ remembers how far telling has got, so an event goes out once.
    for (; events_told_ < detector_.count(); ++events_told_)
        for (drive_observer* o : observers_) o->on_event(detector_.event(events_told_));
}

void drive_teller::end() {
    tell_notes();
    for (drive_observer* o : observers_) o->on_end();
}

void drive_teller::tell_notes() {
    for (drive_note& n : waiting_) {
        for (drive_observer* o : observers_) o->on_note(n);
        // Moved only after the last observer has read it.
        if (keep_notes_) outcome_.notes.push_back(std::move(n));
    }
    waiting_.clear();
}

void drive_teller::beacon(const beacon_event& passed) {
    outcome_.record.beacons.push_back(passed);
    for (drive_observer* o : observers_) o->on_beacon(passed);
}

void drive_teller::signal(const signal_event& changed) {
    outcome_.record.signals.push_back(changed);
    for (drive_observer* o : observers_) o->on_signal(changed);
}

}  // namespace korin::sim
