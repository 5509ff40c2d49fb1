// The host loop of korin-sim: calls the plug-in as the host does, frame by frame, on a
// scripted drive, tells its observers of every frame as it goes, and keeps what the
// summary needs (notes, events, warnings, the first and last frame), never the frames.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/drive/commanded_handle.h"
#include "sim/drive/drive_note.h"
#include "sim/drive/drive_observer.h"
#include "sim/drive/drive_record.h"
#include "sim/drive/expectations.h"
#include "sim/host/plugin_loader.h"
#include "sim/drive/protection_events.h"
#include "sim/drive/scenario.h"
#include "sim/text/messages.h"

namespace korin::sim {

// A run of frames in which the plug-in commanded a handle outside the vehicle's range.
struct strict_host_warning {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    commanded_handle handle = commanded_handle::brake;
    std::int32_t commanded = 0;  // the first value out of range
    std::int32_t applied = 0;    // what this host applied instead
    std::int32_t driver = 0;     // what a strict host falls back to
    std::int32_t frames = 0;     // how long it lasted
};

struct drive_outcome {
    // The route as the train passed it; record.frames stays empty, the frames went to the observers.
    drive_record record;
    std::optional<frame_sample> first_frame;
    std::optional<frame_sample> last_frame;
    event_list events;
    note_list notes;
    std::vector<strict_host_warning> warnings;
    std::vector<int> actions_not_done;  // scenario lines of actions whose trigger never came
    bool stopped = false;               // an observer ended the drive before its end
};

// Runs the drive on a loaded plug-in, from Load to Dispose, telling each observer of it as it happens.
// keep_timeline false: the notes and events are not kept in the outcome, only told to the
// observers as they come (the summary's timeline alone needs them kept), so that a long
// route's drive holds none of them.
drive_outcome run_drive(const scenario& drive, plugin_loader& plugin, const std::vector<drive_observer*>& observers = {},
                        bool keep_timeline = true);

// The expectations judged on a drive kept whole in outcome.record.frames and outcome.events.
std::vector<expectation_result> evaluate(const scenario& drive, const drive_outcome& outcome);

}  // namespace korin::sim
