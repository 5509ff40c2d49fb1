// What a drive, run from a scenario or replayed from a recording, tells its observers, in
// one place for both: each frame as the cab showed it, then the protection events seen in
// it; the beacons and signal changes as the train passes them; each note once the next
// frame has given it its speed. It keeps in the outcome what the summary needs of the
// frames (the first, the last) and, with keep_notes, the notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/drive/drive_record.h"
#include "sim/drive/protection_events.h"
#include "sim/drive/runner.h"
#include "vocabulary/host_records.h"
#include "vocabulary/signals.h"

namespace korin::sim {

class drive_teller {
public:
    drive_teller(const std::vector<drive_observer*>& observers, const host_vehicle_spec& vehicle, drive_outcome& outcome,
                 bool keep_notes = true)
        : observers_(observers), detector_(vehicle), outcome_(outcome), keep_notes_(keep_notes) {}

    // The frame as the host saw it: its state, the plug-in's commands, the driver's handles
    // as last set, and each listed entry, entry(sound, row) for the row of panel::rows or
    // sound::rows.
    template <typename entry_of>
    static frame_sample sample(const host_vehicle_state& state, const host_handles& commands,
                               const host_handles& driver, const entry_of& entry) {
        frame_sample s;
        s.time_ms = state.time_ms;
        s.location_m = state.location_m;
        s.speed_kmh = state.speed_kmh;
        s.commands = commands;
        s.driver_brake = driver.brake;
        s.driver_power = driver.power;
        s.driver_reverser = driver.reverser;
        for (std::size_t i = 0; i < panel::rows.size(); ++i) s.panel[i] = entry(false, i);
        for (std::size_t i = 0; i < sound::rows.size(); ++i) s.sound[i] = entry(true, i);
        return s;
    }

    // The frame to every observer, and the protection events it shows after it; s_held:
    // the driver holds key "S".
    void frame(const frame_sample& s, bool s_held);
    void beacon(const beacon_event& passed);
    void signal(const signal_event& changed);
    // A note of this moment, told with the next frame.
    void note(drive_note n) { waiting_.push_back(std::move(n)); }
    // After the last frame: the notes still waiting, then on_end.
    void end();

    event_detector& detector() { return detector_; }
    const event_detector& detector() const { return detector_; }
    const event_list& events() const { return detector_.events(); }

private:
    void tell_notes();

    const std::vector<drive_observer*>& observers_;
    event_detector detector_;
    drive_outcome& outcome_;
    bool keep_notes_;
    std::vector<drive_note> waiting_;  // the notes since the last frame; cleared, it keeps its room
    std::size_t events_told_ = 0;
};

}  // namespace korin::sim
