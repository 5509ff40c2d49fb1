// The summary of a run.
#include "sim/output/drive_summary.h"

#include <algorithm>
#include <string>

#include "sim/output/expectation_text.h"
#include "sim/output/note_text.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Times are shown from the start of the drive, not as the host's clock: 5000 ms after start_ms
// reads as 5 seconds.
std::string where(std::int32_t time_ms, double location_m, std::int32_t start_ms) {
    return say(message::at_place, {seconds(time_ms - start_ms), metres(location_m)});
}

// The range the vehicle gives the handle: the brake to its emergency notch.
std::string range_text(commanded_handle handle, const host_vehicle_spec& v) {
    // The emergency notch lies one above the service notches, so a vehicle with 8 gives 0 to 9.
    // The reverser leaves the switch for the fixed range below.
    switch (handle) {
        case commanded_handle::brake: return say(message::value_range, {"0", decimal(v.brake_notches + 1)});
        case commanded_handle::power: return say(message::value_range, {"0", decimal(v.power_notches)});
        case commanded_handle::reverser: break;
    }
    return say(message::value_range, {"-1", "1"});
}

}  // namespace

// The drive tells its notes and events in the timeline's order: at one time the host's
// calls before the frame that shows their effect, the protection events after it.
void drive_summary_writer::on_note(const drive_note& n) {
    if (!quiet_) add_line(n.time_ms, n.location_m, n.speed_kmh, note_text(n, current_language()));
}

void drive_summary_writer::on_event(const protection_event& e) {
    if (!quiet_) add_line(e.time_ms, e.location_m, e.speed_kmh, say_in(current_language(), e.what));
}

void drive_summary_writer::add_line(std::int32_t time_ms, double location_m, float speed_kmh, const std::string& text) {
    lines_ += padded(seconds(time_ms - start_ms_), 10) + padded(fixed(location_m, 1), 12) +
              padded(fixed(speed_kmh, 1), 12) + "  " + text + '\n';
    // Long drives are kept out of memory: once 65536 bytes have gathered they move to the spool.
    // Without a spool the whole timeline stays in lines_. The test follows the append, so a block
    // can be somewhat larger.
    if (spool_ == nullptr || lines_.size() < 65536) return;
    spool_->write(lines_.data(), static_cast<std::streamsize>(lines_.size()));
    // finish reads back exactly this many bytes, so the count must grow with each write to the
    // spool.
    spooled_ += static_cast<std::streamoff>(lines_.size());
    lines_.clear();
}

// Quiet drops the heading, the timeline, the closing state and the expectations that were met.
// Warnings, failed expectations and the final count are still written.
void drive_summary_writer::finish(const finished_drive& f) {
    const scenario& drive = f.drive;
    const drive_outcome& outcome = f.outcome;
    const std::vector<expectation_result>& results = f.results;
    const bool quiet = quiet_;
    std::ostream& out = out_;
    const std::int32_t start = drive.start_time_ms;
    if (!quiet) {
        const language in = current_language();
        out << say(message::drive_heading, {in_language(in, drive.name, drive.name_ja), drive.source}) << '\n';
        const std::string& description = in_language(in, drive.description, drive.description_ja);
        if (!description.empty()) out << "  " << description << '\n';
        out << '\n' << say(message::timeline_heading) << '\n';
        // The spool holds the older lines and lines_ the newest, so the spool goes out first. A
        // count above zero also means that spool_ is not null, since just add_line raises it.
        if (spooled_ > 0) {
            // Besides going back to the beginning, the seek makes the switch from writing to
            // reading that a file stream requires.
            spool_->seekg(0);
            std::string piece(65536, '\0');
            // The pieces need not match the blocks written: 150000 bytes are read as 65536, 65536
            // and 18928.
            for (std::streamoff left = spooled_; left > 0;) {
                const auto size = static_cast<std::streamsize>(std::min<std::streamoff>(left, 65536));
                spool_->read(piece.data(), size);
                // A short read fails the stream. That piece is dropped and the gap is announced,
                // and the lines still in memory follow.
                if (!*spool_) {
                    out << say(message::warning_prefix) << say(message::timeline_cut_short) << '\n';
                    break;
                }
                out.write(piece.data(), size);
                left -= size;
            }
        }
        out << lines_ << '\n';
    }

    for (const strict_host_warning& w : outcome.warnings) {
        const std::string range = range_text(w.handle, drive.train.vehicle);
        out << say(message::warning_prefix)
            << say(w.frames == 1 ? message::host_warning : message::host_warning_frames,
                    {where(w.time_ms, w.location_m, start), say(row_of(w.handle).words), decimal(w.commanded), range,
                     decimal(w.frames), decimal(w.driver), decimal(w.applied)})
            << '\n';
    }
    for (int line : outcome.actions_not_done)
        out << say(message::warning_prefix) << say(message::action_not_done, {drive.source, decimal(line)})
            << '\n';

    // A drive that ended before its first frame has no state to report. Distance and duration are
    // differences between the two frames, so a drive that starts at 5000 m and ends at 6200 m
    // covers 1200.
    if (!quiet && outcome.first_frame && outcome.last_frame) {
        const frame_sample& first = *outcome.first_frame;
        const frame_sample& last = *outcome.last_frame;
        out << say(message::drive_end,
                    {metres(last.location_m - first.location_m), seconds(last.time_ms - first.time_ms),
                     fixed(last.speed_kmh, 1), metres(last.location_m), decimal(last.commands.brake),
                     decimal(last.driver_brake), decimal(last.commands.power),
                     decimal(last.driver_power), decimal(last.commands.reverser)})
            << '\n';
    }

    // Both verdicts take the width of the wider on a terminal, so that the lines align.
    const std::string ok = say(message::expectation_ok), failed = say(message::expectation_failed);
    // Taking the larger width keeps the subtraction in verdict from wrapping below zero: widths of
    // 4 and 8 pad the shorter by 4 and the longer by none.
    const std::size_t verdict_width = std::max(display_width(ok), display_width(failed));
    const auto verdict = [&](bool met) {
        const std::string& v = met ? ok : failed;
        return v + std::string(verdict_width - display_width(v), ' ');
    };
    std::size_t met = 0;
    for (const expectation_result& r : results) {
        // Counted before the quiet test, so that the total below includes the met expectations
        // that are not listed.
        if (r.met) ++met;
        if (r.met && quiet) continue;
        const language in = current_language();
        out << verdict(r.met) << drive.source << ":" << r.line
            << ": " << expectation_what(r, in) << ": " << expectation_detail(r, in) << '\n';
    }
    out << say(message::expectations_met, {in_language(current_language(), drive.name, drive.name_ja),
                                           decimal(met), decimal(results.size())})
        << '\n';
}

}  // namespace korin::sim
