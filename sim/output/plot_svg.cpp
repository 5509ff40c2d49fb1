// The SVG plot of a drive.
#include "sim/output/plot_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_text.h"
#include "sim/output/drive_marks.h"
#include "sim/output/markup_text.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Page layout in pixels; the legend sits right of the plot so it never hides data.
constexpr double page_width = 1200.0;
constexpr double page_height = 750.0;
constexpr double plot_left = 80.0;
// The plot area is 880 px wide and 480 px high. The location axis, the grid, the clip path and the
// lamp rows all take their edges from these four constants, so moving one moves them together.
constexpr double plot_right = 960.0;
constexpr double plot_top = 80.0;
constexpr double plot_bottom = 560.0;
constexpr double legend_left = 985.0;
// The cab's lamps, one row each, under the speed plot on the same location scale.
constexpr double lamps_top = 625.0;
// Eight rows fit: the eighth ends at 625 + 8 * 15 = 745, inside the page height of 750. A ninth
// lamp would run past the foot of the page, so page_height must grow with the table of lamps.
constexpr double lamp_row_height = 15.0;

// The drawing and the legend take their colours from the same constants, so an entry cannot drift
// from what it explains. speed_pattern_colour also serves held restrictions, and
// stop_aspect_colour also serves track events.
constexpr const char* speed_colour = "#1f5fa8";
constexpr const char* stop_pattern_colour = "#8e3fb5";
constexpr const char* speed_pattern_colour = "#2a9d3a";
constexpr const char* limit_colour = "#0f9aa8";
constexpr const char* service_colour = "#ff8c1a";
constexpr const char* emergency_colour = "#e0282e";
constexpr const char* power_cut_colour = "#c9b800";
constexpr const char* beacon_colour = "#555555";
constexpr const char* stop_aspect_colour = "#d62728";
constexpr const char* proceed_aspect_colour = "#2ca02c";
constexpr const char* lamp_colour = "#e39b00";
constexpr const char* ats_s_event_colour = "#b35900";
constexpr const char* eb_event_colour = "#6a3db8";

// A coordinate or a label: SVG takes no "nan" or "inf".
std::string number(double v, int decimals) { return std::isfinite(v) ? fixed(v, decimals) : "0"; }

std::string integer(std::int64_t v) { return platform::decimal(v).str(); }

// Coordinates are rounded to a tenth of a pixel, which keeps the text short and lets point_list
// drop points that look the same. A value that is not finite becomes 0, the page's left or top
// edge, so callers test for it where that would show.
std::string px(double v) { return number(v, 1); }

// A tick step of 1, 2 or 5 times a power of ten, about range / wanted long. Found by
// multiplying and dividing by ten, not with log10, whose last bit differs between C
// runtimes.
double nice_step(double range, double wanted) {
    const double raw = range / wanted;
    // Zero, negative and NaN all fail the first test, as NaN compares false. Infinity has to be
    // stopped here too: the first loop below would multiply forever.
    if (!(raw > 0.0) || !std::isfinite(raw)) return 1.0;
    // One of the two loops runs at most: the first for raw from 10 up, the second for raw under 1.
    // Afterwards mag is the power of ten at or below raw, so norm lies from 1 to about 10.
    double mag = 1.0;
    while (mag * 10.0 <= raw) mag *= 10.0;
    while (mag > raw) mag /= 10.0;
    const double norm = raw / mag;
    // The step is rounded up, which keeps the number of ticks near or below the wanted one. A
    // range of 3000 with 10 wanted gives raw 300, mag 100 and norm 3, so the step is 500 and the
    // range takes 6 steps.
    if (norm <= 1.0) return mag;
    if (norm <= 2.0) return 2.0 * mag;
    if (norm <= 5.0) return 5.0 * mag;
    return 10.0 * mag;
}

// Counts how often the step must be multiplied by ten to reach 1: 0.5 needs one decimal, 0.05 two,
// and any step from 1 up none. The cap of 6 bounds the labels' length for tiny steps.
int decimals_for(double step) {
    int d = 0;
    for (double s = step; s < 1.0 && d < 6; s *= 10.0) ++d;
    return d;
}

// An axis whose two ends are multiples of its step, so that a tick falls on each end. nice_range
// builds it, and plot divides by hi - lo, which must not be 0.
struct axis_range {
    double lo;
    double hi;
    double step;
};

// Widens a short span about its middle, then moves both ends outward to a multiple of the step.
// From 0 to 30 with a minimum of 100 and 10 ticks becomes -35 to 65, the step is 10, and the axis
// runs from -40 to 70. A positive min_span is what keeps the span from being 0 when lo equals hi.
axis_range nice_range(double lo, double hi, double min_span, double wanted_ticks) {
    if (hi - lo < min_span) {
        const double mid = (lo + hi) / 2.0;
        lo = mid - min_span / 2.0;
        hi = mid + min_span / 2.0;
    }
    const double step = nice_step(hi - lo, wanted_ticks);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// Maps location and speed linearly to page pixels. Nothing is clamped: a value beyond the axis
// lands outside the plot area, and the caller must clip, skip or clamp it.
class plot {
public:
    plot(axis_range x, axis_range y) : x_(x), y_(y) {}
    // On an axis from 0 to 1000 m, location 500 gives 80 + 0.5 * 880 = 520.
    double x(double location_m) const {
        return plot_left + (location_m - x_.lo) / (x_.hi - x_.lo) * (plot_right - plot_left);
    }
    // Page y grows downward, so the speed's share of the axis is taken off the bottom edge. On an
    // axis from 0 to 120 km/h, 60 gives 560 - 0.5 * 480 = 320.
    double y(double speed_kmh) const {
        return plot_bottom - (speed_kmh - y_.lo) / (y_.hi - y_.lo) * (plot_bottom - plot_top);
    }
    const axis_range& x_axis() const { return x_; }
    const axis_range& y_axis() const { return y_; }

private:
    axis_range x_;
    axis_range y_;
};

// "x,y x,y ..." without points that coincide once rounded.
std::string point_list(const plot& p, const std::vector<double>& loc, const std::vector<double>& kmh) {
    // kmh is read by loc's index, so it must be at least as long as loc.
    std::string s;
    std::string last;
    for (std::size_t i = 0; i < loc.size(); ++i) {
        const std::string pt = px(p.x(loc[i])) + "," + px(p.y(kmh[i]));
        // The rounded texts are compared, not the doubles, and only with the point just before. A
        // train standing still shrinks to one point, while a later return to the same place is
        // kept, so the line's shape does not change.
        if (pt == last) continue;
        if (!s.empty()) s += ' ';
        s += pt;
        last = pt;
    }
    return s;
}

// A kind outside the three cases falls through to the train's colour instead of leaving the
// attribute without a value.
const char* curve_colour(curve_kind k) {
    switch (k) {
        case curve_kind::stop_pattern: return stop_pattern_colour;
        case curve_kind::speed_pattern: return speed_pattern_colour;
        case curve_kind::limit: return limit_colour;
    }
    return speed_colour;
}

// The class names are handles for whoever styles or searches the SVG. No style sheet is written
// here: the look comes from the attributes beside them, so renaming a class does not change the
// drawing.
const char* curve_class(curve_kind k) {
    switch (k) {
        case curve_kind::stop_pattern: return "curve stop-pattern";
        case curve_kind::speed_pattern: return "curve speed-pattern";
        case curve_kind::limit: return "curve speed-limit";
    }
    return "curve";
}

// How one kind of intervention looks, shared by its rectangles and its legend entry. The opacity
// is kept as text because it goes straight into the attribute, and the pointers refer to string
// literals, so copies of the struct stay valid.
struct intervention_style {
    const char* css_class;
    const char* colour;
    const char* opacity;
    const char* label;
};

// The default covers power_cut, and would also draw intervention::none as a power cut.
intervention_style style_of(intervention k) {
    switch (k) {
        case intervention::emergency: return {"brake-emergency", emergency_colour, "0.28", "emergency brake"};
        case intervention::service: return {"brake-service", service_colour, "0.28", "service brake"};
        default: return {"power-cut", power_cut_colour, "0.22", "power cut"};
    }
}

// One letter for an event on the plot; the legend tells them.
std::string event_letter(const event_mark& e) {
    // Release and alarm reset share the letter R. The flag's colour, which follows the event's
    // source, and its title tell them apart.
    switch (e.kind) {
        case event_kind::warning: return "W";
        case event_kind::confirmation: return "C";
        case event_kind::warning_ended: return "E";
        case event_kind::emergency_brake: return "B";
        case event_kind::release: return "R";
        case event_kind::alarm: return "A";
        case event_kind::alarm_reset: return "R";
        case event_kind::signal_passed_at_stop: return "!";
        default: return "?";
    }
}

// Label rows above the plot (beacons) or inside its foot (signals), so that labels of
// nearby marks do not overprint each other.
class label_rows {
public:
    // Each row remembers the right end of its latest label, starting far enough left that the
    // first label fits anywhere. rows must be at least 1, since place falls back to row 0.
    explicit label_rows(int rows) : ends_(static_cast<std::size_t>(rows), -1e300) {}
    // Takes the lowest row whose latest label ends left of this one's left edge. Two labels 18 px
    // wide at x = 100 and x = 110: the first covers 91 to 109 in row 0, the second starts at 101
    // and goes to row 1. Because a row knows just its latest label, this works best when marks
    // come from left to right.
    int place(double x, double width) {
        for (std::size_t r = 0; r < ends_.size(); ++r) {
            if (x - width / 2.0 > ends_[r]) {
                ends_[r] = x + width / 2.0;
                return static_cast<int>(r);
            }
        }
        // With every row taken the label goes to row 0 and may overlap there: a crowded plot still
        // shows each mark instead of dropping some.
        ends_[0] = x + width / 2.0;
        return 0;
    }

private:
    std::vector<double> ends_;
};

}  // namespace

// Replays a recorded drive into a plot_summary through the same calls an observer receives, then
// draws from that summary. Both kinds of input therefore share one drawing routine, and the
// thinning of the speed applies here too.
void write_plot_svg(const drive_record& record, std::ostream& out) {
    plot_summary summary(record.name, record.vehicle);
    for (const beacon_event& b : record.beacons) summary.on_beacon(b);
    for (const signal_event& e : record.signals) summary.on_signal(e);
    for (const track_signal& t : record.track_signals) summary.add_track_signal(t);
    for (const frame_sample& f : record.frames) summary.on_frame(f);
    write_plot_svg(summary, out);
}

plot_svg_writer::plot_svg_writer(std::ostream& out, const scenario& drive)
    : summary_(drive.name, drive.train.vehicle), out_(out) {
    // The signals come from the scenario's sections, each standing where its section begins. They
    // are added at construction, before any callback, so the plot also has those the train never
    // reaches.
    for (const signal_section& section : drive.sections) summary_.add_track_signal({section.from_m, section.aspect});
}

// Works in two stages: it first settles the extent and the axes from the frames, beacons, signals
// and curves, then writes the elements. SVG paints later elements over earlier ones, so the order
// of the blocks below is the order of the layers: grid, interventions, beacon lines, curves,
// signals, train, then labels and legend. Moving a block changes what covers what.
void write_plot_svg(const plot_summary& summary, std::ostream& out) {
    const drive_record& record = summary.route();
    // The drive's extent, then the curves, which may reach beyond it.
    bool any = summary.any_location();
    double lo_m = summary.lowest_m();
    double hi_m = summary.highest_m();
    double lo_kmh = summary.lowest_kmh();
    double hi_kmh = summary.highest_kmh();
    // The first location replaces the starting value instead of being merged with it. Without
    // frames, a beacon at 12000 m would otherwise stretch the axis back to 0. One infinite or NaN
    // location would spoil the whole scale, so such values are left out.
    auto take_location = [&](double m) {
        if (!std::isfinite(m)) return;
        lo_m = any ? std::min(lo_m, m) : m;
        hi_m = any ? std::max(hi_m, m) : m;
        any = true;
    };
    for (const beacon_event& b : record.beacons) take_location(b.location_m);
    for (const signal_event& s : record.signals) take_location(s.location_m);
    // A copy, taken after the beacons and signals passed and before the signal ahead and the
    // curves widen hi_m. Curves and held restrictions are computed up to this point, so it must
    // not follow the later widening.
    const double drive_end_m = hi_m;
    // The curves one at a time, each time they are drawn: a long route has thousands.
    const auto each_curve = [&](const std::function<void(const curve&)>& take) {
        // The curves are computed anew on each call: for the extent, the lines, the labels and the
        // legend. This trades time for memory, and a curve is to be used only within its callback.
        for_each_beacon_curve(record.beacons, drive_end_m, take);
    };
    // Kept in a vector, unlike the curves, as both the drawing and the legend need it.
    const std::vector<held_restriction> held = held_restrictions(record.beacons, drive_end_m);
    // The signal ahead of where the drive ended shows too: most often the one it stopped for.
    for (const track_signal& t : record.track_signals)
        if (t.at_m > drive_end_m) {
            // The loop stops at the first signal beyond the end in list order; the ones after it
            // would squeeze the drive into a small part of the axis. This relies on the list
            // following the route.
            take_location(t.at_m);
            break;
        }
    each_curve([&](const curve& c) {
        // The last point of a curve is its target. A curve must have at least one point, since
        // back() on an empty vector is undefined.
        take_location(c.location_m.back());
        // Curve starts can lie far above the train; the plot is clipped there. Only the
        // targets widen the speed axis.
        hi_kmh = std::max(hi_kmh, c.target_kmh);
    });
    // With nothing located both ends are 0, which nice_range widens to an axis from -50 to 50 m,
    // so an empty drive still gives a complete page.
    if (!any) hi_m = lo_m = 0.0;

    // The top speed gets a tenth of headroom. A highest speed of 100 gives 110, the step becomes
    // 20 and the axis ends at 120. The spans are at least 100 m and 20 km/h, so a train that
    // barely moved is not blown up to fill the page.
    const plot p(nice_range(lo_m, hi_m, 100.0, 10.0), nice_range(lo_kmh, hi_kmh * 1.1, 20.0, 8.0));
    const std::vector<intervention_stretch> stretches = summary.stretches();

    std::string s;
    // What is written goes out as it grows: a long route draws many beacons and curves.
    const auto spill = [&] {
        // Called at the head of loops, so s stays near 64 KiB plus what one pass adds. What
        // remains below the limit goes out with the write at the end of the function, so an early
        // return would cut the page short.
        if (s.size() < 65536) return;
        out.write(s.data(), static_cast<std::streamsize>(s.size()));
        s.clear();
    };
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(page_width) + "\" height=\"" +
         px(page_height) + "\" viewBox=\"0 0 " + px(page_width) + " " + px(page_height) +
         "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"12\">\n";
    // The name is free text and would break the markup with a character such as < or &. Escaped
    // once, it serves both the title element and the heading.
    const std::string name = escaped_markup(record.name);
    s += "<title>" + name + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // The clip path cuts the interventions, beacon lines, curves, signal lines and the train to
    // the plot area. Elements outside that group have to check or clamp their own position.
    s += "<defs><clipPath id=\"plot-area\"><rect x=\"" + px(plot_left) + "\" y=\"" + px(plot_top) +
         "\" width=\"" + px(plot_right - plot_left) + "\" height=\"" + px(plot_bottom - plot_top) +
         "\"/></clipPath></defs>\n";
    s += "<text class=\"title\" x=\"" + px((plot_left + plot_right) / 2.0) +
         "\" y=\"28\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" + name + "</text>\n";

    // Grid, ticks and labels.
    const axis_range& xa = p.x_axis();
    const axis_range& ya = p.y_axis();
    s += "<g class=\"grid\" stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
    // Rounded, not truncated: the quotient is whole but for floating-point error, and 9.9999 cut
    // to 9 would lose the last tick. Each tick is later computed from its index k, so errors do
    // not add up along the axis.
    const auto x_ticks = static_cast<std::int64_t>(std::llround((xa.hi - xa.lo) / xa.step));
    const auto y_ticks = static_cast<std::int64_t>(std::llround((ya.hi - ya.lo) / ya.step));
    for (std::int64_t k = 0; k <= x_ticks; ++k) {
        spill();
        const std::string x = px(p.x(xa.lo + static_cast<double>(k) * xa.step));
        s += "<line x1=\"" + x + "\" y1=\"" + px(plot_top) + "\" x2=\"" + x + "\" y2=\"" + px(plot_bottom) +
             "\"/>\n";
    }
    for (std::int64_t k = 0; k <= y_ticks; ++k) {
        spill();
        const std::string y = px(p.y(ya.lo + static_cast<double>(k) * ya.step));
        s += "<line x1=\"" + px(plot_left) + "\" y1=\"" + y + "\" x2=\"" + px(plot_right) + "\" y2=\"" + y +
             "\"/>\n";
    }
    s += "</g>\n";

    // Where the protection overrode the driver, under everything else.
    double last_end_px[4] = {-1e300, -1e300, -1e300, -1e300};
    // In the order of first appearance. A later stretch of the same kind may widen an entry
    // already here.
    std::vector<std::pair<intervention, std::pair<double, double>>> rects;
    for (const intervention_stretch& st : stretches) {
        spill();
        double x0 = p.x(st.from_m);
        double x1 = p.x(st.to_m);
        // A stretch at a standstill shows as a mark at the foot, clear of the axis.
        if (x1 - x0 < 2.0) {
            // Also reached when the end lies left of the start, which makes the width negative.
            // The centre is kept 5 px inside the plot, so the 6 px mark stays 2 px clear of either
            // edge.
            const double mid = std::clamp((x0 + x1) / 2.0, plot_left + 5.0, plot_right - 5.0);
            x0 = mid - 3.0;
            x1 = mid + 3.0;
        }
        // The enum's value is the index into last_end_px, and later into the legend's flags. Both
        // arrays have four places, so an added kind must enlarge them.
        const auto k = static_cast<std::size_t>(st.kind);
        // Neighbouring stretches of the same kind that touch on the page are one.
        bool merged = false;
        if (x0 <= last_end_px[k] + 1.0) {
            // Searched from the back, as stretches of other kinds may have been added since.
            // Service from 100 to 200, emergency from 150 to 160, then service from 200.5 to 260:
            // the last is within 1 px of 200, so the first entry becomes 100 to 260.
            for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
                spill();
                if (it->first != st.kind) continue;
                it->second.first = std::min(it->second.first, x0);
                it->second.second = std::max(it->second.second, x1);
                // The merged end, not x1: the new stretch may end short of the old one, and the
                // remembered end must not move back.
                last_end_px[k] = it->second.second;
                merged = true;
                break;
            }
        }
        if (!merged) {
            rects.push_back({st.kind, {x0, x1}});
            last_end_px[k] = x1;
        }
    }
    s += "<g clip-path=\"url(#plot-area)\">\n";
    // Remembered for the legend, which explains the small box only if one was drawn.
    bool at_a_stand = false;
    for (const auto& r : rects) {
        spill();
        const intervention_style st = style_of(r.first);
        const bool mark = r.second.second - r.second.first <= 6.0;
        at_a_stand = at_a_stand || mark;
        // The box covers 546 to 556, which leaves 4 px between it and the location axis at 560.
        const double top = mark ? plot_bottom - 14.0 : plot_top;
        s += "<rect class=\"" + std::string(st.css_class) + "\" x=\"" + px(r.second.first) + "\" y=\"" + px(top) +
             "\" width=\"" + px(r.second.second - r.second.first) + "\" height=\"" +
             px(mark ? 10.0 : plot_bottom - plot_top) + "\" fill=\"" + st.colour + "\" fill-opacity=\"" +
             (mark ? "0.9" : st.opacity) + "\"/>\n";
    }

    // Beacons: a faint line through the plot to tell which curve starts where.
    for (const beacon_event& b : record.beacons) {
        spill();
        if (!std::isfinite(b.location_m)) continue;
        const std::string x = px(p.x(b.location_m));
        s += "<line class=\"beacon-line\" x1=\"" + x + "\" y1=\"" + px(plot_top) + "\" x2=\"" + x + "\" y2=\"" +
             px(plot_bottom) + "\" stroke=\"#9a9a9a\" stroke-width=\"0.8\" stroke-dasharray=\"2,3\"/>\n";
    }

    // The curves the beacons set, each labelled with its target speed at its target.
    each_curve([&](const curve& c) {
        spill();
        s += "<polyline class=\"" + std::string(curve_class(c.kind)) + "\" fill=\"none\" stroke=\"" +
             curve_colour(c.kind) + "\" stroke-width=\"1.6\"" +
             (c.kind == curve_kind::limit ? " stroke-dasharray=\"6,3\"" : "") + " points=\"" +
             point_list(p, c.location_m, c.speed_kmh) + "\"/>\n";
    });

    // A flat line of two points at the held speed. It shares the speed pattern's colour, so one
    // legend entry stands for both.
    for (const held_restriction& h : held)
        s += "<polyline class=\"restriction-held\" fill=\"none\" stroke=\"" + std::string(speed_pattern_colour) +
             "\" stroke-width=\"1.6\" points=\"" + point_list(p, {h.from_m, h.to_m}, {h.speed_kmh, h.speed_kmh}) +
             "\"/>\n";

    // The route's signals through the whole plot: a signal at stop plainly, the others faint.
    for (const track_signal& t : record.track_signals) {
        spill();
        const double x = p.x(t.at_m);
        // The list holds the whole route, while the axis ends near the first signal past the
        // drive.
        if (x < plot_left || x > plot_right) continue;
        const bool stop = t.aspect == 0;
        s += "<line class=\"" + std::string(stop ? "track-signal stop" : "track-signal") + "\" x1=\"" + px(x) +
             "\" y1=\"" + px(plot_top) + "\" x2=\"" + px(x) + "\" y2=\"" + px(plot_bottom) + "\" stroke=\"" +
             (stop ? stop_aspect_colour : proceed_aspect_colour) + "\" stroke-width=\"" + (stop ? "2" : "1") + "\"" +
             (stop ? "" : " stroke-dasharray=\"1,4\"") + "/>\n";
    }

    // The train.
    std::vector<double> loc;
    std::vector<double> kmh;
    for (const speed_point& pt : summary.speed_points()) {
        spill();
        // Split into two vectors because point_list takes locations and speeds apart; both grow
        // together and stay equally long.
        loc.push_back(pt.location_m);
        kmh.push_back(static_cast<double>(pt.speed_kmh));
    }
    if (!loc.empty())
        s += "<polyline class=\"speed\" fill=\"none\" stroke=\"" + std::string(speed_colour) +
             "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"" + point_list(p, loc, kmh) + "\"/>\n";
    // Ends the clipped group. From here on nothing is cut at the plot's edge, so the blocks below
    // do their own bounds checks.
    s += "</g>\n";

    each_curve([&](const curve& c) {
        spill();
        const double x = p.x(c.location_m.back());
        const double y = p.y(c.speed_kmh.back());
        // Skips just this label: the return leaves the lambda, and each_curve goes on with the
        // next curve.
        if (x < plot_left || x > plot_right || y < plot_top || y > plot_bottom) return;
        // Near the right edge the label goes left of the target, off the legend.
        const bool room = x + 50.0 < plot_right;
        // The label turns at x = 910. A target at 900 gets its text from 903 rightward, one at 930
        // gets text that ends at 924.
        s += "<text class=\"curve-label\" x=\"" + px(room ? x + 3.0 : x - 6.0) + "\" y=\"" + px(y - 4.0) +
             "\" font-size=\"10\" text-anchor=\"" + (room ? "start" : "end") + "\" fill=\"" +
             curve_colour(c.kind) + "\">" + number(c.target_kmh, 0) + " km/h</text>\n";
    });

    // Beacon ticks with their type above the plot; signal changes along its foot.
    label_rows beacon_rows(3);
    for (const beacon_event& b : record.beacons) {
        spill();
        // px would write a location that is not finite as 0 and put the tick at the page's left
        // edge, where no clip path hides it.
        if (!std::isfinite(b.location_m)) continue;
        const double x = p.x(b.location_m);
        const std::string label = integer(b.beacon.type);
        // The width is an estimate of 7 px a character plus a gap of 4, as the text cannot be
        // measured here. Type 12 counts as 18 px. The rows stack upward at y 69, 58 and 47, below
        // the heading at 28; a larger font needs both figures changed.
        const int row = beacon_rows.place(x, 7.0 * static_cast<double>(label.size()) + 4.0);
        s += "<g class=\"beacon\"><line x1=\"" + px(x) + "\" y1=\"" + px(plot_top - 8.0) + "\" x2=\"" + px(x) +
             "\" y2=\"" + px(plot_top + 6.0) + "\" stroke=\"" + beacon_colour +
             "\" stroke-width=\"1.5\"/><text x=\"" + px(x) + "\" y=\"" + px(plot_top - 11.0 - 11.0 * row) +
             "\" text-anchor=\"middle\" font-size=\"10\" fill=\"" + beacon_colour + "\">" + label +
             "</text></g>\n";
    }
    label_rows signal_rows(2);
    for (const signal_event& e : record.signals) {
        spill();
        if (!std::isfinite(e.location_m)) continue;
        const double x = p.x(e.location_m);
        const std::string label = integer(e.aspect);
        // Two rows at y 547 and 536, just above the signal's tick, which itself reaches 10 px up
        // from the axis.
        const int row = signal_rows.place(x, 7.0 * static_cast<double>(label.size()) + 4.0);
        const char* colour = e.aspect == 0 ? stop_aspect_colour : proceed_aspect_colour;
        s += "<g class=\"signal\"><line x1=\"" + px(x) + "\" y1=\"" + px(plot_bottom) + "\" x2=\"" + px(x) +
             "\" y2=\"" + px(plot_bottom - 10.0) + "\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/><text x=\"" + px(x) + "\" y=\"" + px(plot_bottom - 13.0 - 11.0 * row) +
             "\" text-anchor=\"middle\" font-size=\"10\" font-weight=\"bold\" fill=\"" + colour + "\">" + label +
             "</text></g>\n";
    }

    // The route's signals, their aspect at the top of the plot.
    for (const track_signal& t : record.track_signals) {
        spill();
        const double x = p.x(t.at_m);
        if (x < plot_left || x > plot_right) continue;
        const std::string label = integer(t.aspect);
        s += "<text class=\"track-signal-label\" x=\"" + px(x + 4.0) + "\" y=\"" +
             px(plot_top + 12.0) + "\" text-anchor=\"start\" font-size=\"10\" font-weight=\"bold\" fill=\"" +
             (t.aspect == 0 ? stop_aspect_colour : proceed_aspect_colour) + "\">" + label + "</text>\n";
    }

    // ATS-S, EB and track events: a letter on a flag below the beacon row, off the axes.
    label_rows event_rows(3);
    for (const event_mark& e : summary.events()) {
        spill();
        // An event beyond the axis is shown at the nearer edge instead of being dropped. The
        // margin of 6 px keeps the flag, 5 px to each side, inside the plot.
        const double x = std::clamp(p.x(e.location_m), plot_left + 6.0, plot_right - 6.0);
        const std::string letter = event_letter(e);
        const int row = event_rows.place(x, 10.0);
        // Sources other than ATS-S and EB take the stop signal's red.
        const char* colour = e.by == event_source::ats_s ? ats_s_event_colour
                             : e.by == event_source::eb  ? eb_event_colour
                                                         : stop_aspect_colour;
        const double y = plot_top + 26.0 + 13.0 * row;
        // A title inside a group is shown by browsers as a tooltip, so the full names of source
        // and kind are there behind the single letter.
        s += "<g class=\"event\"><title>" + escaped_markup(std::string(name_of(e.by)) + " " + std::string(name_of(e.kind))) + "</title><rect x=\"" + px(x - 5.0) +
             "\" y=\"" + px(y - 9.0) + "\" width=\"10\" height=\"11\" fill=\"" + colour +
             "\"/><text x=\"" + px(x) + "\" y=\"" + px(y) +
             "\" text-anchor=\"middle\" font-size=\"9\" font-weight=\"bold\" fill=\"#ffffff\">" + letter +
             "</text></g>\n";
    }

    // The cab's lamps under the plot, on the same location scale.
    const std::vector<lamp_row>& lamps = plot_summary::lamp_rows();
    // Matched to lamps by index, so lamps_lit must return one entry for each entry of lamp_rows,
    // in the same order.
    const auto lit = summary.lamps_lit();
    s += "<g class=\"lamps\" font-size=\"10\" fill=\"#333333\">\n";
    s += "<text x=\"" + px(plot_left) + "\" y=\"" + px(lamps_top - 6.0) + "\" font-size=\"11\">cab lamps (lit where filled)</text>\n";
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        spill();
        const double top = lamps_top + lamp_row_height * static_cast<double>(i);
        s += "<text x=\"" + px(plot_left - 6.0) + "\" y=\"" + px(top + 10.0) + "\" text-anchor=\"end\">" +
             lamps[i].label + "</text><rect x=\"" + px(plot_left) + "\" y=\"" + px(top + 1.0) + "\" width=\"" +
             px(plot_right - plot_left) + "\" height=\"" + px(lamp_row_height - 2.0) + "\" fill=\"#f2f2f2\"/>\n";
        for (const auto& [from_m, to_m] : lit[i]) {
            spill();
            // The lamp rows lie outside the clipped group, so each stretch is cut to the plot's
            // width by hand. One wholly outside then has its end left of plot_left or its start
            // right of plot_right and is skipped.
            double x0 = std::max(p.x(from_m), plot_left);
            double x1 = std::min(p.x(to_m), plot_right);
            if (x1 < plot_left || x0 > plot_right) continue;
            if (x1 - x0 < 1.5) x1 = std::min(x0 + 1.5, plot_right);  // lit at a stand still shows
            s += "<rect class=\"lamp-lit\" x=\"" + px(x0) + "\" y=\"" + px(top + 1.0) + "\" width=\"" +
                 px(x1 - x0) + "\" height=\"" + px(lamp_row_height - 2.0) + "\" fill=\"" + lamp_colour + "\"/>\n";
        }
    }
    s += "</g>\n";

    // Axes.
    s += "<g class=\"axes\" stroke=\"#333333\" stroke-width=\"1\">\n";
    s += "<line x1=\"" + px(plot_left) + "\" y1=\"" + px(plot_bottom) + "\" x2=\"" + px(plot_right) + "\" y2=\"" +
         px(plot_bottom) + "\"/>\n";
    s += "<line x1=\"" + px(plot_left) + "\" y1=\"" + px(plot_top) + "\" x2=\"" + px(plot_left) + "\" y2=\"" +
         px(plot_bottom) + "\"/>\n";
    s += "</g>\n<g class=\"ticks\" fill=\"#333333\" font-size=\"11\">\n";
    const int x_decimals = decimals_for(xa.step);
    for (std::int64_t k = 0; k <= x_ticks; ++k) {
        spill();
        // The same formula as for the grid, so each tick meets its grid line.
        const double v = xa.lo + static_cast<double>(k) * xa.step;
        const std::string x = px(p.x(v));
        s += "<line x1=\"" + x + "\" y1=\"" + px(plot_bottom) + "\" x2=\"" + x + "\" y2=\"" + px(plot_bottom + 5.0) +
             "\" stroke=\"#333333\"/><text x=\"" + x + "\" y=\"" + px(plot_bottom + 18.0) +
             "\" text-anchor=\"middle\">" + number(v, x_decimals) + "</text>\n";
    }
    const int y_decimals = decimals_for(ya.step);
    for (std::int64_t k = 0; k <= y_ticks; ++k) {
        spill();
        const double v = ya.lo + static_cast<double>(k) * ya.step;
        const std::string y = px(p.y(v));
        // The text is set 4 px lower than the tick because y gives the baseline; this centres the
        // digits on the line.
        s += "<line x1=\"" + px(plot_left - 5.0) + "\" y1=\"" + y + "\" x2=\"" + px(plot_left) + "\" y2=\"" + y +
             "\" stroke=\"#333333\"/><text x=\"" + px(plot_left - 8.0) + "\" y=\"" + px(p.y(v) + 4.0) +
             "\" text-anchor=\"end\">" + number(v, y_decimals) + "</text>\n";
    }
    s += "</g>\n";
    s += "<text class=\"axis-title\" x=\"" + px((plot_left + plot_right) / 2.0) + "\" y=\"" + px(plot_bottom + 42.0) +
         "\" text-anchor=\"middle\" font-size=\"13\">location (m)</text>\n";
    // Turned about its own anchor, x 24 and the plot's middle height. The same two numbers must
    // stand in the position and in the rotation, or the text swings away from the axis.
    s += "<text class=\"axis-title\" x=\"24\" y=\"" + px((plot_top + plot_bottom) / 2.0) +
         "\" text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 24 " +
         px((plot_top + plot_bottom) / 2.0) + ")\">speed (km/h)</text>\n";

    // Legend: only what the plot shows.
    bool kinds[3] = {false, false, false};
    // One more pass over the curves, just to learn which kinds occur. The kind's value is the
    // index, so kinds must have a place for each curve_kind.
    each_curve([&](const curve& c) { kinds[static_cast<int>(c.kind)] = true; });
    bool interventions[4] = {false, false, false, false};
    for (const auto& r : rects) interventions[static_cast<int>(r.first)] = true;
    // The height of the next legend entry. The helpers below capture it by reference and move it
    // down, so the order of their calls is the order of the legend.
    double ly = plot_top + 6.0;
    s += "<g class=\"legend\" font-size=\"11\" fill=\"#333333\">\n";
    auto legend_line = [&](const char* colour, const char* dash, const char* text) {
        s += "<line x1=\"" + px(legend_left) + "\" y1=\"" + px(ly) + "\" x2=\"" + px(legend_left + 22.0) +
             "\" y2=\"" + px(ly) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
             (dash[0] != '\0' ? std::string(" stroke-dasharray=\"") + dash + "\"" : std::string()) +
             "/><text x=\"" + px(legend_left + 28.0) + "\" y=\"" + px(ly + 4.0) + "\">" + text + "</text>\n";
        ly += 18.0;
    };
    auto legend_box = [&](const char* colour, const char* opacity, const char* text) {
        s += "<rect x=\"" + px(legend_left) + "\" y=\"" + px(ly - 6.0) + "\" width=\"22\" height=\"12\" fill=\"" +
             colour + "\" fill-opacity=\"" + opacity + "\"/><text x=\"" + px(legend_left + 28.0) + "\" y=\"" +
             px(ly + 4.0) + "\">" + text + "</text>\n";
        ly += 18.0;
    };
    // A second, smaller line under an entry, for what its name alone does not tell.
    auto legend_note = [&](const char* text) {
        // The entry before has already moved ly down by 18, so ly - 2 puts the note 16 px under
        // that entry's centre. A note therefore has to follow its entry directly.
        s += "<text x=\"" + px(legend_left + 28.0) + "\" y=\"" + px(ly - 2.0) + "\" font-size=\"9\" fill=\"#666666\">" +
             text + "</text>\n";
        ly += 12.0;
    };
    legend_line(speed_colour, "", "train speed");
    if (kinds[static_cast<int>(curve_kind::stop_pattern)]) legend_line(stop_pattern_colour, "", "stop pattern");
    // A held restriction alone also calls for this entry, since it is drawn in the same colour.
    if (kinds[static_cast<int>(curve_kind::speed_pattern)] || !held.empty()) {
        legend_line(speed_pattern_colour, "", "speed pattern");
        legend_note("held at its speed until its end beacon");
    }
    if (kinds[static_cast<int>(curve_kind::limit)]) legend_line(limit_colour, "6,3", "speed limit");
    for (intervention k : {intervention::service, intervention::emergency, intervention::power_cut}) {
        spill();
        if (!interventions[static_cast<int>(k)]) continue;
        const intervention_style st = style_of(k);
        legend_box(st.colour, st.opacity, st.label);
        legend_note(k == intervention::power_cut ? "plug-in held power at 0, driver's on"
                                                 : "plug-in braked over the driver");
    }
    if (at_a_stand) legend_note("a small box at the foot: at a stand");
    auto legend_tick = [&](const char* colour, const char* text) {
        s += "<line x1=\"" + px(legend_left + 11.0) + "\" y1=\"" + px(ly - 7.0) + "\" x2=\"" +
             px(legend_left + 11.0) + "\" y2=\"" + px(ly + 7.0) + "\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/><text x=\"" + px(legend_left + 28.0) + "\" y=\"" + px(ly + 4.0) + "\">" +
             text + "</text>\n";
        ly += 18.0;
    };
    if (!record.beacons.empty()) legend_tick(beacon_colour, "beacon, its type");
    bool stop_aspect = false;
    bool other_aspect = false;
    // The conditional picks one of the two flags and the assignment sets it. Signals passed and
    // signals of the route share the flags, so each colour gets one entry.
    for (const signal_event& e : record.signals) (e.aspect == 0 ? stop_aspect : other_aspect) = true;
    for (const track_signal& t : record.track_signals) (t.aspect == 0 ? stop_aspect : other_aspect) = true;
    if (stop_aspect) legend_tick(stop_aspect_colour, "signal at stop (0)");
    if (other_aspect) legend_tick(proceed_aspect_colour, "signal, its aspect");
    if (!record.track_signals.empty()) legend_note("aspect at the top, handed over at the foot");
    bool by_ats_s = false;
    bool by_eb = false;
    bool by_track = false;
    for (const event_mark& e : summary.events()) {
        spill();
        by_ats_s = by_ats_s || e.by == event_source::ats_s;
        by_eb = by_eb || e.by == event_source::eb;
        by_track = by_track || e.by == event_source::track;
    }
    // Draws a flag like those in the plot, with a sample letter; the notes after it tell the
    // others.
    auto legend_flag = [&](const char* colour, const char* letter, const char* text) {
        s += "<rect x=\"" + px(legend_left + 6.0) + "\" y=\"" + px(ly - 6.0) + "\" width=\"10\" height=\"11\" fill=\"" +
             colour + "\"/><text x=\"" + px(legend_left + 11.0) + "\" y=\"" + px(ly + 3.0) +
             "\" text-anchor=\"middle\" font-size=\"9\" font-weight=\"bold\" fill=\"#ffffff\">" + letter +
             "</text><text x=\"" + px(legend_left + 28.0) + "\" y=\"" + px(ly + 4.0) + "\">" + text + "</text>\n";
        ly += 18.0;
    };
    if (by_ats_s) {
        legend_flag(ats_s_event_colour, "W", "ATS-S event");
        legend_note("W warning, C confirmed, E ended,");
        legend_note("B emergency brake, R released");
    }
    if (by_eb) {
        legend_flag(eb_event_colour, "A", "EB event");
        legend_note("A alarm, R reset");
    }
    if (by_track) legend_flag(stop_aspect_colour, "!", "signal passed at stop");
    // Not conditional, because the lamp rows are drawn on every plot, even if no lamp was ever
    // lit.
    legend_box(lamp_colour, "1", "cab lamp lit (below)");
    s += "</g>\n";
    // Says why the plot is bare. The axes, beacons and route signals are still drawn without
    // frames.
    if (summary.frames() == 0)
        s += "<text x=\"" + px((plot_left + plot_right) / 2.0) + "\" y=\"" + px((plot_top + plot_bottom) / 2.0) +
             "\" text-anchor=\"middle\" fill=\"#888888\">no frames</text>\n";
    s += "</svg>\n";
    // Sends what spill has left in s. A small plot that never reached the limit goes out whole
    // here.
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

}  // namespace korin::sim
