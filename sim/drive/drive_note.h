// A note of a drive: something that happened on it that is not a protection event.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/text/messages.h"
#include "vocabulary/host_records.h"

namespace korin::sim {

// Something that happened on the drive that is not a protection event: the driver's
// actions, beacons, aspects and the host's own calls. It keeps the message and its values,
// and each output words it in its language.
struct drive_note {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    float speed_kmh = 0.0f;  // in the frame that shows its effect
    // The message, with the values printed alike in both languages: note_aspect the aspect,
    // note_beacon the beacon's location; a message of the host's own takes none.
    phrase what;
    // note_beacon, replay_beacon: the beacon, described in the language shown.
    host_beacon beacon{};
    // note_driver: what the driver did, in order (none: the driver waits), and the scenario
    // author's words, in Japanese too where the author gave them.
    std::vector<phrase> driver{};
    std::string author{};
    std::string author_ja{};
};

// A drive's notes, in drive order, kept as the events are.
using note_list = std::deque<drive_note>;

}  // namespace korin::sim
