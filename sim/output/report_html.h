// The drive report: one self-contained HTML page that shows a drive to look at, the speed
// over the route with the ATS-P curves, and the cab at any moment. The builder writes the
// drive into the page as it comes, keeping only what changes (the cab, handles and
// commands exactly, speed and location as bounded lines), so it never holds the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/drive/drive_record.h"
#include "sim/drive/protection_events.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"
#include "sim/output/bounded_line.h"
#include "sim/output/drive_output.h"

namespace korin::sim {

// How far the report's speed and location may lie from a frame's own, in hundredths of a
// km/h and of a metre; the cab, the handles and the commands it keeps exactly.
constexpr std::int64_t report_speed_bound_centi_kmh = 10;
constexpr std::int64_t report_location_bound_cm = 10;

class drive_report {
public:
    // Writes the page into out as the drive runs: its head now, then each frame's changes,
    // the rest at finish. start_time_ms: the host clock at the start of the drive, from
    // which the page counts.
    // spool: where the events and notes wait, written as they come, until finish puts them
    // into the page; without one they wait in memory.
    drive_report(std::ostream& out, std::string name, std::string description, const host_vehicle_spec& vehicle,
                 std::int32_t start_time_ms, std::iostream* spool = nullptr);
    drive_report(const drive_report&) = delete;
    drive_report& operator=(const drive_report&) = delete;

    // The drive's name and description in Japanese, when its author gave them; before finish.
    void name_in_japanese(std::string name, std::string description);
    // A beacon of the route, passed or not, before the drive.
    void add_route_beacon(const placed_beacon& beacon);
    // The route's beacons where the scenario keeps them, in place of those added one by one:
    // a long route's are not held twice. They must outlive finish.
    void route_beacons_of(const std::vector<placed_beacon>& beacons) { route_beacons_kept_ = &beacons; }
    // A signal of the route, in location order, before the drive.
    void add_route_signal(const track_signal& signal);
    // In drive order.
    void add_frame(const frame_sample& frame);
    void add_beacon(const beacon_event& beacon);
    void add_signal(const signal_event& signal);
    // Written into the page's text at once: the report keeps no event or note.
    void add_event(const protection_event& event);
    void add_note(const drive_note& note);
    // After the drive: an expectation and its verdict.
    void add_result(const expectation& e, const expectation_result& result);

    // Writes the rest of the page: the drive's summary, the chart library and the page's
    // script. Once, after the drive.
    void finish();

private:
    struct result_entry {
        expectation_result result;
        std::string moment;  // "t=12.345" or "m=1078", empty for none
    };

    void write_template_until(std::string_view piece);
    void put(std::size_t frame, std::size_t channel, std::int64_t value);
    void put_point(std::size_t channel, const std::optional<line_point>& point);
    // A JSON list whose items are written as they come: the text not yet spooled, and the
    // pieces of the spool that hold the rest, in order.
    struct spooled_list {
        std::string text;
        std::size_t items = 0;
        std::vector<std::pair<std::streamoff, std::size_t>> pieces;
    };
    std::string& item_of(spooled_list& list);
    void spool_if_long(spooled_list& list);
    void append_spooled(std::string& s, spooled_list& list);
    void write_summary(std::string& s);
    const std::vector<placed_beacon>& route_beacons() const { return route_beacons_kept_ ? *route_beacons_kept_ : route_beacons_; }
    bool reached(double at_m) const;
    std::string moment_of(const expectation& e) const;

    std::ostream& out_;
    std::string_view template_rest_;
    std::string name_;
    std::string description_;
    std::string name_ja_, description_ja_;
    host_vehicle_spec vehicle_;
    std::int32_t start_time_ms_;

    // Each frame's changes as [frames since the last change written, channel, step from
    // the channel's last value], buffered for one frame.
    std::string pending_;
    bool any_written_ = false;
    std::size_t written_frame_ = 0;
    std::vector<std::int64_t> channel_value_;

    std::size_t frames_ = 0;
    std::int32_t last_time_ms_ = 0;
    double last_location_m_ = 0.0;
    double last_speed_kmh_ = 0.0;
    bounded_line location_, speed_;
    double first_m_ = 0.0, lowest_m_ = 0.0, highest_m_ = 0.0;
    std::int32_t stood_since_ms_ = -1;  // the last stop of the train, -1 while it moves

    std::vector<placed_beacon> route_beacons_;
    std::vector<track_signal> route_signals_;
    std::vector<beacon_event> beacons_;
    std::vector<signal_event> signals_;
    std::iostream* spool_;
    std::streamoff spooled_ = 0;  // the spool's length
    spooled_list events_, notes_;
    // The first event of each kind and source, in drive order: what an expectation of the
    // whole drive links to.
    std::vector<protection_event> first_events_;
    std::vector<result_entry> results_;
    const std::vector<placed_beacon>* route_beacons_kept_ = nullptr;
};

// The report as an output of a drive: written as the drive runs (the events and notes into
// the spool), its verdicts once the drive is over.
class report_html_writer : public drive_output {
public:
    report_html_writer(std::ostream& out, const scenario& drive, std::iostream* spool = nullptr);
    void on_beacon(const beacon_event& beacon) override { report_.add_beacon(beacon); }
    void on_signal(const signal_event& signal) override { report_.add_signal(signal); }
    void on_frame(const frame_sample& frame) override { report_.add_frame(frame); }
    void on_note(const drive_note& note) override { report_.add_note(note); }
    void on_event(const protection_event& event) override { report_.add_event(event); }
    void finish(const finished_drive& finished) override;

private:
    drive_report report_;
};

// The whole drive at once, for a runner that keeps every frame.
void write_report(const scenario& drive, const drive_outcome& outcome,
                  const std::vector<expectation_result>& results, std::ostream& out);

}  // namespace korin::sim
