// What the plot keeps of a drive as it runs, bounded however long the drive.
#include "sim/output/plot_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korin::sim {

namespace {

// Every frame of a drive up to this many; beyond, two points per bucket of frames (the
// slowest and the fastest) keep peaks and stops within as many points.
constexpr std::size_t max_speed_points = 4000;
constexpr std::size_t max_buckets = max_speed_points / 2;
// A lamp's stretches, and the stretches of intervention, kept before neighbours are joined.
constexpr std::size_t max_lamp_stretches = 4096;
constexpr std::size_t max_stretches = 4096;

bool finite(const frame_sample& f) { return std::isfinite(f.location_m) && std::isfinite(f.speed_kmh); }

}  // namespace

plot_summary::plot_summary(std::string name, const host_vehicle_spec& vehicle) : lamps_(lamp_rows().size()) {
    route_.name = std::move(name);
    route_.vehicle = vehicle;
}

const std::vector<lamp_row>& plot_summary::lamp_rows() {
    static const std::vector<lamp_row> rows{{"ATS-S", &panel::ats_s_work},
                                            {"ATS-P power", &panel::ats_p_power},
                                            {"ATS-P pattern", &panel::ats_p_incoming_pattern},
                                            {"ATS-P brake", &panel::ats_p_work_brake},
                                            {"ATS-P release", &panel::ats_p_release_brake},
                                            {"ATS-P failure", &panel::ats_p_failure},
                                            {"EB", &panel::eb_work}};
    return rows;
}

void plot_summary::on_event(const protection_event& event) {
    const bool marked = event.by == event_source::ats_s || event.by == event_source::eb || event.by == event_source::track;
    if (marked && std::isfinite(event.location_m))
        events_.push_back({event.location_m, event.kind, event.by});
}

std::vector<std::vector<std::pair<double, double>>> plot_summary::lamps_lit() const {
    std::vector<std::vector<std::pair<double, double>>> all;
    for (const lamp_state& l : lamps_) {
        all.push_back(l.lit);
        if (l.on) all.back().emplace_back(l.from_m, l.to_m);
    }
    return all;
}

void plot_summary::on_beacon(const beacon_event& beacon) { route_.beacons.push_back(beacon); }
void plot_summary::on_signal(const signal_event& signal) { route_.signals.push_back(signal); }

void plot_summary::on_frame(const frame_sample& f) {
    ++frames_;
    if (finite(f)) {
        lo_m_ = any_location_ ? std::min(lo_m_, f.location_m) : f.location_m;
        hi_m_ = any_location_ ? std::max(hi_m_, f.location_m) : f.location_m;
        any_location_ = true;
        lo_kmh_ = std::min(lo_kmh_, static_cast<double>(f.speed_kmh));
        hi_kmh_ = std::max(hi_kmh_, static_cast<double>(f.speed_kmh));
        add_point({points_++, f.location_m, f.speed_kmh});
    }
    // Each lamp lit from the frame that lights it to the frame that puts it out.
    if (std::isfinite(f.location_m)) {
        const std::vector<lamp_row>& rows = lamp_rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            lamp_state& l = lamps_[i];
            std::size_t at = 0;
            while (at < panel::rows.size() && panel::rows[at].signal.name.text() != rows[i].lamp->name.text()) ++at;
            const bool lit = at < panel::rows.size() && f.panel[at] != 0;
            if (lit || l.on) {
                l.from_m = l.on ? std::min(l.from_m, f.location_m) : f.location_m;
                l.to_m = l.on ? std::max(l.to_m, f.location_m) : f.location_m;
            }
            if (lit) {
                l.on = true;
                continue;
            }
            if (!l.on) continue;
            l.on = false;
            if (!l.lit.empty() && l.from_m <= l.lit.back().second) {
                l.lit.back().first = std::min(l.lit.back().first, l.from_m);
                l.lit.back().second = std::max(l.lit.back().second, l.to_m);
            } else {
                l.lit.emplace_back(l.from_m, l.to_m);
            }
            if (l.lit.size() > max_lamp_stretches) {
                // A lamp that blinks all day: neighbouring stretches become one.
                std::size_t n = 0;
                for (std::size_t k = 0; k < l.lit.size(); k += 2)
                    l.lit[n++] = k + 1 < l.lit.size()
                                     ? std::pair{std::min(l.lit[k].first, l.lit[k + 1].first),
                                                 std::max(l.lit[k].second, l.lit[k + 1].second)}
                                     : l.lit[k];
                l.lit.resize(n);
            }
        }
    }
    // Runs of frames with the same intervention, each reaching to the next frame's
    // location, since the command holds until then.
    const intervention kind = intervention_of(f, route_.vehicle);
    if (open_ && kind == open_kind_) {
        extend_open(f);
        return;
    }
    if (open_) {
        extend_open(f);
        close_open(stretches_);
    }
    open_ = true;
    open_kind_ = kind;
    open_located_ = false;
    extend_open(f);
}

void plot_summary::extend_open(const frame_sample& f) {
    if (!std::isfinite(f.location_m)) return;
    open_from_m_ = open_located_ ? std::min(open_from_m_, f.location_m) : f.location_m;
    open_to_m_ = open_located_ ? std::max(open_to_m_, f.location_m) : f.location_m;
    open_located_ = true;
}

void plot_summary::close_open(std::vector<intervention_stretch>& into) const {
    if (!open_ || open_kind_ == intervention::none || !open_located_) return;
    // A stretch that overlaps the last one of its kind is the same on the page.
    if (!into.empty() && into.back().kind == open_kind_ && open_from_m_ <= into.back().to_m &&
        open_to_m_ >= into.back().from_m) {
        into.back().from_m = std::min(into.back().from_m, open_from_m_);
        into.back().to_m = std::max(into.back().to_m, open_to_m_);
        return;
    }
    into.push_back({open_kind_, open_from_m_, open_to_m_});
    if (into.size() <= max_stretches) return;
    // A drive that brakes on and off all day: every other stretch joins the next of its kind.
    std::vector<intervention_stretch> joined;
    std::optional<std::size_t> waiting[4];
    for (const intervention_stretch& st : into) {
        std::optional<std::size_t>& open = waiting[static_cast<std::size_t>(st.kind)];
        if (open) {
            joined[*open].from_m = std::min(joined[*open].from_m, st.from_m);
            joined[*open].to_m = std::max(joined[*open].to_m, st.to_m);
            open.reset();
        } else {
            open = joined.size();
            joined.push_back(st);
        }
    }
    into = std::move(joined);
}

std::vector<intervention_stretch> plot_summary::stretches() const {
    std::vector<intervention_stretch> all = stretches_;
    close_open(all);
    return all;
}

void plot_summary::add_point(const speed_point& p) {
    last_point_ = p;
    if (buckets_.empty() && raw_.size() < max_speed_points) {
        raw_.push_back(p);
        return;
    }
    auto merged = [](const bucket& a, const bucket& b) {
        // The earlier frame wins a tie, as the slowest or fastest of its run.
        bucket m;
        m.frames = a.frames + b.frames;
        m.slow = b.slow.speed_kmh < a.slow.speed_kmh ? b.slow : a.slow;
        m.fast = b.fast.speed_kmh > a.fast.speed_kmh ? b.fast : a.fast;
        return m;
    };
    if (buckets_.empty()) {
        // The drive has grown long: its frames so far in buckets of two.
        for (std::size_t i = 0; i < raw_.size(); i += 2) {
            bucket b{1, raw_[i], raw_[i]};
            if (i + 1 < raw_.size()) b = merged(b, bucket{1, raw_[i + 1], raw_[i + 1]});
            buckets_.push_back(b);
        }
        raw_.clear();
        raw_.shrink_to_fit();
    }
    if (buckets_.back().frames < bucket_frames_) {
        buckets_.back() = merged(buckets_.back(), bucket{1, p, p});
        return;
    }
    buckets_.push_back({1, p, p});
    if (buckets_.size() <= max_buckets) return;
    // Twice as many frames per bucket, half as many buckets.
    std::size_t n = 0;
    for (std::size_t i = 0; i < buckets_.size(); i += 2)
        buckets_[n++] = i + 1 < buckets_.size() ? merged(buckets_[i], buckets_[i + 1]) : buckets_[i];
    buckets_.resize(n);
    bucket_frames_ *= 2;
}

std::vector<speed_point> plot_summary::speed_points() const {
    if (buckets_.empty()) return raw_;
    std::vector<speed_point> points;
    for (const bucket& b : buckets_) {
        const bool slow_first = b.slow.order <= b.fast.order;
        points.push_back(slow_first ? b.slow : b.fast);
        if (b.slow.order != b.fast.order) points.push_back(slow_first ? b.fast : b.slow);
    }
    if (points.back().order != last_point_.order) points.push_back(last_point_);
    return points;
}

}  // namespace korin::sim
