// The plot's summary of a drive, kept as the drive runs in memory that does not grow with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/output/drive_marks.h"
#include "sim/drive/drive_observer.h"
#include "sim/drive/drive_record.h"
#include "vocabulary/signals.h"

namespace korin::sim {

struct intervention_stretch {
    intervention kind = intervention::none;
    double from_m = 0.0;
    double to_m = 0.0;
};

struct speed_point {
    std::uint64_t order = 0;  // the frame's place among the drawn frames
    double location_m = 0.0;
    float speed_kmh = 0.0f;
};

// A mark of an ATS-S, EB or track event on the plot.
struct event_mark {
    double location_m = 0.0;
    event_kind kind = event_kind::warning;
    event_source by = event_source::ats_s;
};

// A lamp of the cab, lit over these stretches of location.
struct lamp_row {
    const char* label;
    const signal_def* lamp;
};

// What the plot needs of a drive, gathered as the drive runs, in memory that does not
// grow with the drive: the route passed (beacons, signal changes), the extent, the
// train's speed thinned to at most a few thousand points (per run of frames the slowest
// and the fastest, so peaks and stops stay), and the stretches of intervention.
class plot_summary : public drive_observer {
public:
    plot_summary(std::string name, const host_vehicle_spec& vehicle);

    // Every signal of the route, to be drawn whether the train passed it or not.
    void add_track_signal(const track_signal& signal) { route_.track_signals.push_back(signal); }

    void on_beacon(const beacon_event& beacon) override;
    void on_signal(const signal_event& signal) override;
    void on_frame(const frame_sample& frame) override;
    void on_event(const protection_event& event) override;

    // Name, vehicle, beacons and signal changes; no frames.
    const drive_record& route() const { return route_; }
    std::uint64_t frames() const { return frames_; }
    // The extent of the finite frames; speeds reach down and up at least to 0.
    bool any_location() const { return any_location_; }
    double lowest_m() const { return lo_m_; }
    double highest_m() const { return hi_m_; }
    double lowest_kmh() const { return lo_kmh_; }
    double highest_kmh() const { return hi_kmh_; }
    // In drive order; every finite frame of a short drive, the thinned ones of a long one.
    std::vector<speed_point> speed_points() const;
    // In drive order, including the stretch still running at the last frame.
    std::vector<intervention_stretch> stretches() const;
    const std::vector<event_mark>& events() const { return events_; }
    // The cab's lamps in the order of lamp_rows(); per lamp the stretches where it was lit.
    static const std::vector<lamp_row>& lamp_rows();
    std::vector<std::vector<std::pair<double, double>>> lamps_lit() const;

private:
    struct bucket {
        std::uint64_t frames = 0;
        speed_point slow, fast;
    };
    void add_point(const speed_point& p);
    void extend_open(const frame_sample& f);
    void close_open(std::vector<intervention_stretch>& into) const;

    drive_record route_;
    std::uint64_t frames_ = 0;
    bool any_location_ = false;
    double lo_m_ = 0.0, hi_m_ = 0.0, lo_kmh_ = 0.0, hi_kmh_ = 0.0;
    std::uint64_t points_ = 0;
    std::vector<speed_point> raw_;  // while the drive is short
    std::vector<bucket> buckets_;   // once it is long
    std::uint64_t bucket_frames_ = 2;
    speed_point last_point_{};
    std::vector<intervention_stretch> stretches_;
    bool open_ = false;
    intervention open_kind_ = intervention::none;
    bool open_located_ = false;
    double open_from_m_ = 0.0, open_to_m_ = 0.0;
    std::vector<event_mark> events_;
    struct lamp_state {
        std::vector<std::pair<double, double>> lit;
        bool on = false;
        double from_m = 0.0, to_m = 0.0;
    };
    std::vector<lamp_state> lamps_;
};

}  // namespace korin::sim
