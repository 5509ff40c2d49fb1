// The verdict of a replay.
#include "sim/output/replay_summary.h"

#include <string>

#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "vocabulary/signals.h"

namespace korin::sim {

namespace {

// Used both for the headline and for the list, so the same divergence is placed in the same words
// in both. The location is given to one decimal.
std::string where(const divergence& d) {
    return say(message::replay_where,
               {decimal(d.frame), seconds(d.drive_ms), decimal(d.time_ms),
                fixed(d.location_m, 1)});
}

// "brake command", "panel 5 \"ats_p_work_brake\"".
std::string output_name(std::size_t output) {
    // The table is indexed by output number, so its order has to be that of the first
    // replayed_commands outputs.
    static constexpr message commands[replayed_commands]{message::replay_brake_command, message::replay_power_command,
                                                         message::replay_reverser_command, message::replay_constant_speed};
    if (output < replayed_commands) return say(commands[output]);
    // Tested before the subtraction below, which would take this number for a panel or sound
    // entry.
    if (output == replayed_version) return say(message::replay_plugin_version);
    const std::size_t e = output - replayed_commands;
    const bool sound = recording::entry_is_sound(e);
    // Panel rows come first and sound rows follow in one numbering, so a sound entry has the
    // panel's row count taken off: the entry just after the last panel row is sound row 0.
    const signal_def& s = sound ? sound::rows[e - panel::rows.size()].signal : panel::rows[e].signal;
    return say(sound ? message::entry_sound : message::entry_panel) + " " + decimal(recording::entry_index(e)) +
           " \"" + std::string(s.name.text()) + "\"";
}

}  // namespace

void write_replay_summary(const replay_outcome& o, std::ostream& out) {
    for (const std::string& n : o.notes) out << say(message::note_prefix) << n << '\n';
    // No verdict over what was not read.
    if (o.end == recording_end::damaged) {
        out << say(message::error_prefix) << o.problem << '\n';
        return;
    }
    // This has to come before the test for no divergences, or a replay without frames would be
    // called identical.
    if (o.frames == 0) {
        out << say(message::error_prefix) << say(message::replay_no_frames) << '\n';
        return;
    }
    // Milliseconds over 60000 give minutes: 90000 ms becomes 1.5.
    const std::string span =
        say(message::replay_span, {decimal(o.frames), fixed(static_cast<double>(o.drive_ms) / 60000.0, 1)});
    if (o.diverged == 0) {
        out << say(message::replay_identical, {span}) << '\n';
        return;
    }
    // Needs at least one listed divergence whenever diverged is not zero, since front() of an
    // empty list is undefined.
    const divergence& first = o.divergences.front();
    out << say(message::replay_first_divergence, {where(first), output_name(first.output), decimal(first.recorded),
                                                  decimal(first.replayed)})
        << '\n';
    out << say(message::replay_differing) << '\n';
    for (const divergence& d : o.divergences)
        out << say(d.frames == 1 ? message::replay_differs_in_frame : message::replay_differs_in_frames,
                   {output_name(d.output), where(d), decimal(d.recorded), decimal(d.replayed),
                    decimal(d.frames)})
            << '\n';
    // The list may hold fewer outputs than diverged: with 12 diverged and 10 listed, the line
    // tells of 2 more.
    const std::int64_t unlisted = o.outputs_diverged - static_cast<std::int64_t>(o.divergences.size());
    if (unlisted > 0) out << say(message::replay_more_outputs, {decimal(unlisted)}) << '\n';
    out << say(o.diverged == 1 ? message::replay_result_differs : message::replay_results_differ,
               {decimal(o.diverged), span})
        << '\n';
}

}  // namespace korin::sim
