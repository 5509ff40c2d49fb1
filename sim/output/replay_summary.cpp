// The verdict of a replay.
#include "sim/output/replay_summary.h"

#include <string>

#include "sim/text/messages.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

std::string where(const divergence& d, std::int32_t first_ms) {
    return say(message::replay_where,
               {std::to_string(d.frame), seconds(d.time_ms - first_ms), std::to_string(d.time_ms), fixed(d.location_m, 1)});
}

}  // namespace

void write_replay_summary(const replay_outcome& o, std::ostream& out) {
    for (const std::string& n : o.notes) out << say(message::note_prefix) << n << '\n';
    const std::string span =
        say(message::replay_span, {std::to_string(o.frames), fixed((o.last_ms - o.first_ms) / 60000.0, 1)});
    if (o.diverged == 0) {
        out << say(message::replay_identical, {span}) << '\n';
        return;
    }
    const divergence& first = o.divergences.front();
    out << say(message::replay_first_divergence, {where(first, o.first_ms), first.output, std::to_string(first.recorded),
                                                  std::to_string(first.replayed)})
        << '\n';
    out << say(message::replay_differing) << '\n';
    for (const divergence& d : o.divergences)
        out << say(d.frames == 1 ? message::replay_differs_in_frame : message::replay_differs_in_frames,
                   {d.output, where(d, o.first_ms), std::to_string(d.recorded), std::to_string(d.replayed),
                    std::to_string(d.frames)})
            << '\n';
    const std::int64_t unlisted = o.outputs_diverged - static_cast<std::int64_t>(o.divergences.size());
    if (unlisted > 0) out << say(message::replay_more_outputs, {std::to_string(unlisted)}) << '\n';
    out << say(o.diverged == 1 ? message::replay_result_differs : message::replay_results_differ,
               {std::to_string(o.diverged), span})
        << '\n';
}

}  // namespace korin::sim
