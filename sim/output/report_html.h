// The drive report: one self-contained HTML page that shows a drive to look at, the speed
// over the route with the ATS-P curves, and the cab at any moment. The builder takes the
// drive piece by piece and keeps only what changes, so it never holds the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/drive/drive_record.h"
#include "sim/drive/protection_events.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"

namespace korin::sim {

// A channel that keeps a value only in the frames where it changes.
class change_list {
public:
    void add(std::size_t frame, std::int64_t value);
    // As [frames since the last change, value, ...]; the first gap counts from frame 0.
    const std::vector<std::int64_t>& pairs() const { return pairs_; }

private:
    std::vector<std::int64_t> pairs_;
    std::size_t last_frame_ = 0;
    std::int64_t last_value_ = 0;
    bool any_ = false;
};

class drive_report {
public:
    // start_time_ms: the host clock at the start of the drive, from which the page counts.
    drive_report(std::string name, std::string description, const host_vehicle_spec& vehicle,
                 std::int32_t start_time_ms);

    // In drive order.
    void add_frame(const frame_sample& frame);
    void add_beacon(const beacon_event& beacon);
    void add_signal(const signal_event& signal);
    void add_event(const protection_event& event);
    void add_note(const drive_note& note);
    // After the drive: an expectation and its verdict.
    void add_result(const expectation& e, const expectation_result& result);

    // The page, with the chart library and the page's script and style inside it.
    void write(std::ostream& out) const;

private:
    struct result_entry {
        expectation_result result;
        std::string moment;  // "t=12.345" or "m=1078", empty for none
    };

    std::string data_json() const;
    void write_data(std::string& s) const;
    std::string moment_of(const expectation& e) const;

    std::string name_;
    std::string description_;
    host_vehicle_spec vehicle_;
    std::int32_t start_time_ms_;

    std::size_t frames_ = 0;
    std::int32_t last_time_ms_ = 0;
    change_list time_step_ms_;
    // Centimetres and hundredths of a km/h, each frame as the step from the one before.
    std::vector<std::int64_t> location_steps_;
    std::vector<std::int64_t> speed_steps_;
    std::int64_t last_location_cm_ = 0;
    std::int64_t last_speed_ = 0;
    double drive_end_m_ = 0.0;
    std::int32_t stood_since_ms_ = -1;  // the last stop of the train, -1 while it moves

    change_list brake_, power_, reverser_;
    change_list driver_brake_, driver_power_, driver_reverser_;
    change_list intervention_;
    std::vector<change_list> panel_;
    std::vector<change_list> sound_;

    std::vector<beacon_event> beacons_;
    std::vector<signal_event> signals_;
    std::vector<protection_event> events_;
    std::vector<drive_note> notes_;
    std::vector<result_entry> results_;
};

// The whole drive at once, for a runner that keeps every frame.
void write_report(const scenario& drive, const drive_outcome& outcome,
                  const std::vector<expectation_result>& results, std::ostream& out);

}  // namespace korin::sim
