// What watches a drive as it runs. The runner tells each observer of every frame, beacon,
// signal change, note and protection event as it happens, then once at the end, so that no
// output (the trace, the plot, the expectations, any output added later) needs the drive
// kept in memory: a day's drive costs no more memory than a minute's.
#pragma once

#include "sim/drive/drive_note.h"
#include "sim/drive/drive_record.h"
#include "sim/drive/protection_events.h"

namespace korin::sim {

class drive_observer {
public:
    virtual ~drive_observer() = default;

    // A beacon handed to the plug-in or a new aspect set, before the frame that shows its effect.
    virtual void on_beacon(const beacon_event&) {}
    virtual void on_signal(const signal_event&) {}
    // Each frame after the plug-in's Elapse, in drive order.
    virtual void on_frame(const frame_sample&) {}
    // A note (the driver's actions, beacons, aspects, the host's own calls), once the frame
    // that shows its effect has given it its speed, just before that frame; the notes after
    // the last frame before on_end.
    virtual void on_note(const drive_note&) {}
    // A protection event, right after the frame it was seen in.
    virtual void on_event(const protection_event&) {}
    // Once, after the last frame and the plug-in's Dispose.
    virtual void on_end() {}
    // Asked after each frame: true ends the drive there, as its end would (an output that
    // cannot be written, the user's interruption).
    virtual bool stop_requested() const { return false; }
};

}  // namespace korin::sim
