// Notes in words.
#include "sim/output/note_text.h"

#include "sim/text/beacon_text.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// What the driver did, each part in turn, then the author's words in brackets.
std::string driver_text(const drive_note& n, language in) {
    std::string text;
    for (const phrase& did : n.driver) text += (text.empty() ? "" : say_in(in, message::list_separator)) + say_in(in, did);
    // Decided before the author's words are added, so that a note with only a remark still says
    // that the driver waits.
    if (text.empty()) text = say_in(in, message::action_waits);
    const std::string& author = in_language(in, n.author, n.author_ja);
    if (!author.empty()) text += in == language::japanese ? "（" + author + "）" : " (" + author + ")";
    return text;
}

}  // namespace

std::string note_text(const drive_note& n, language in) {
    const host_beacon& b = n.beacon;
    // Beacon and driver notes need texts built here in the chosen language; the other notes are
    // worded from their own message and values.
    switch (n.what.id) {
        case message::note_beacon:
            // The note's first value leads, or an empty text when it has none, so that the five
            // beacon values keep their positions.
            return say_in(in, n.what.id,
                          {n.what.values.empty() ? std::string() : n.what.values.front(), describe_beacon(b, in),
                           decimal(b.type), decimal(b.signal), shortest(b.distance_m),
                           decimal(b.optional)});
        // No leading value here, so each beacon value sits one position earlier than in
        // note_beacon.
        case message::replay_beacon:
            return say_in(in, n.what.id,
                          {describe_beacon(b, in), decimal(b.type), decimal(b.signal),
                           shortest(b.distance_m), decimal(b.optional)});
        case message::note_driver: return say_in(in, n.what.id, {driver_text(n, in)});
        default: return say_in(in, n.what);
    }
}

}  // namespace korin::sim
