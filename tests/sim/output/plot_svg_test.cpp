// The SVG plot: a well-formed standalone document, the train's speed, one curve per
// curve-setting ATS-P beacon where the plug-in's own pattern puts it, and the stretches
// where the protection overrode the driver.
#include "sim/output/plot_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korin::sim {
namespace {

std::string svg_of(const drive_record& record) {
    std::ostringstream out;
    write_plot_svg(record, out);
    return out.str();
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every element closed in the right order, quotes balanced: enough for a browser to
// accept the file as XML.
::testing::AssertionResult well_formed(const std::string& svg) {
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string::npos) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string::npos) return ::testing::AssertionFailure() << "unclosed tag at " << at;
        const std::string tag = svg.substr(at + 1, end - at - 1);
        if (count(tag, "\"") % 2 != 0) return ::testing::AssertionFailure() << "odd quotes in <" << tag << ">";
        const std::size_t name_end = tag.find_first_of(" />");
        if (tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name)
                return ::testing::AssertionFailure() << "</" << name << "> closes nothing open";
            open.pop_back();
        } else if (tag.back() != '/') {
            open.push_back(tag.substr(0, name_end));
        }
        at = end;
    }
    if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> never closed";
    return ::testing::AssertionSuccess();
}

// The points of the first polyline whose class attribute starts with css_class.
std::vector<std::pair<double, double>> points_of(const std::string& svg, const std::string& css_class,
                                                 std::size_t nth = 0) {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= nth; ++i) {
        at = svg.find("<polyline class=\"" + css_class, i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    const std::size_t begin = svg.find("points=\"", at) + 8;
    const std::size_t end = svg.find('"', begin);
    std::vector<std::pair<double, double>> points;
    const char* p = svg.data() + begin;
    const char* const last = svg.data() + end;
    while (p < last) {
        double x = 0.0;
        double y = 0.0;
        p = std::from_chars(p, last, x).ptr + 1;  // past the comma
        p = std::from_chars(p, last, y).ptr;
        if (p < last) ++p;  // past the space
        points.push_back({x, y});
    }
    return points;
}

frame_sample sample(std::int32_t time_ms, double location_m, float speed_kmh) {
    frame_sample f;
    f.time_ms = time_ms;
    f.location_m = location_m;
    f.speed_kmh = speed_kmh;
    return f;
}

beacon_event beacon(double location_m, std::int32_t type, std::int32_t signal, float distance_m,
                    std::int32_t optional) {
    return {0, location_m, {type, signal, distance_m, optional}};
}

drive_record two_frames(std::string name) {
    drive_record record;
    record.name = std::move(name);
    record.vehicle = {8, 5, 1, 0, 0};
    record.frames = {sample(0, 0.0, 0.0f), sample(20000, 2000.0, 80.0f)};
    return record;
}

TEST(plot_svg, standalone_document_with_the_drive_name_as_title) {
    drive_record record = two_frames("Stop & go <ATS-P>");
    record.beacons = {beacon(500.0, 3, 0, 600.0f, 0)};
    record.signals = {{0, 400.0, 0}, {0, 900.0, 3}};
    const std::string svg = svg_of(record);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_TRUE(well_formed(svg));
    EXPECT_NE(svg.find("<title>Stop &amp; go &lt;ATS-P&gt;</title>"), std::string::npos);
    EXPECT_EQ(count(svg, "<polyline class=\"speed\""), 1u);
    EXPECT_NE(svg.find(">location (m)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">speed (km/h)</text>"), std::string::npos);
    EXPECT_EQ(count(svg, "<g class=\"beacon\">"), 1u);
    EXPECT_EQ(count(svg, "<g class=\"signal\">"), 2u);
    EXPECT_NE(svg.find("<g class=\"legend\""), std::string::npos);
}

TEST(plot_svg, empty_record_still_gives_a_document) {
    const std::string svg = svg_of(drive_record{});
    EXPECT_TRUE(well_formed(svg));
    EXPECT_EQ(count(svg, "<polyline"), 0u);
    EXPECT_NE(svg.find(">no frames</text>"), std::string::npos);
}

struct beacon_case {
    const char* name;
    beacon_event beacon;
    const char* curve_class;  // nullptr: the beacon draws no curve
};

TEST(plot_svg, one_curve_per_curve_setting_ats_p_beacon) {
    const std::vector<beacon_case> cases{
        {"signal stop pattern", beacon(100.0, 3, 0, 600.0f, 0), "curve stop-pattern"},
        {"type 3 at a proceed aspect", beacon(100.0, 3, 2, 600.0f, 0), nullptr},
        {"speed pattern 1", beacon(100.0, 8, 0, 0.0f, 250065), "curve speed-pattern"},
        {"speed pattern 2", beacon(100.0, 9, 0, 0.0f, 250065), "curve speed-pattern"},
        {"speed pattern 3", beacon(100.0, 6, 0, 0.0f, 250065), "curve speed-pattern"},
        {"speed pattern 4", beacon(100.0, 10, 0, 0.0f, 250065), "curve speed-pattern"},
        {"stop point", beacon(100.0, 12, 0, 0.0f, 300), "curve stop-pattern"},
        {"stop section", beacon(100.0, 5, 0, 100.0f, 0), "curve speed-limit"},
        {"stop section at a proceed aspect", beacon(100.0, 5, 1, 100.0f, 0), nullptr},
        {"fixed limit", beacon(100.0, 11, 0, 0.0f, 0), "curve speed-limit"},
        {"emergency beacon", beacon(100.0, 4, 0, 0.0f, 0), nullptr},
        {"clearing beacon", beacon(100.0, 18, 0, 0.0f, 0), nullptr},
        {"ATS-S beacon", beacon(100.0, 0, 0, 600.0f, 0), nullptr},
    };
    drive_record all = two_frames("all");
    std::size_t curves = 0;
    for (const beacon_case& c : cases) {
        drive_record record = two_frames(c.name);
        record.beacons = {c.beacon};
        const std::string svg = svg_of(record);
        EXPECT_TRUE(well_formed(svg)) << c.name;
        EXPECT_EQ(count(svg, "<g class=\"beacon\">"), 1u) << c.name;
        if (c.curve_class == nullptr) {
            EXPECT_EQ(count(svg, "<polyline class=\"curve"), 0u) << c.name;
        } else {
            EXPECT_EQ(count(svg, "<polyline class=\"curve"), 1u) << c.name;
            EXPECT_EQ(count(svg, std::string("<polyline class=\"") + c.curve_class + "\""), 1u) << c.name;
            ++curves;
        }
        all.beacons.push_back(c.beacon);
    }
    EXPECT_EQ(count(svg_of(all), "<polyline class=\"curve"), curves);
}

// Pixel position of a location and a speed, found from the two frames of two_frames(),
// which the speed line draws as they are.
struct page_scale {
    double x0, x_per_m, y0, y_per_kmh;
    double x(double m) const { return x0 + x_per_m * m; }
    double y(double kmh) const { return y0 + y_per_kmh * kmh; }
};

page_scale scale_of(const std::string& svg) {
    const auto speed = points_of(svg, "speed");
    EXPECT_EQ(speed.size(), 2u);
    if (speed.size() != 2) return {0, 0, 0, 0};
    return {speed[0].first, (speed[1].first - speed[0].first) / 2000.0, speed[0].second,
            (speed[1].second - speed[0].second) / 80.0};
}

// The scale from a speed line whose first and last points are at these locations and
// whose speeds are those of its first and last frames.
page_scale scale_of_speed_line(const std::string& svg, double first_m, double last_m) {
    const auto speed = points_of(svg, "speed");
    if (speed.size() < 2) return {0, 0, 0, 0};
    const double x_per_m = (speed.back().first - speed.front().first) / (last_m - first_m);
    // The test drives run at 60 km/h; the speed axis starts at 0 at the plot's foot.
    return {speed.front().first - x_per_m * first_m, x_per_m, 560.0, (speed.front().second - 560.0) / 60.0};
}

struct curve_case {
    const char* name;
    beacon_event beacon;
    double start_kmh;  // what the plug-in's pattern permits where the beacon lies
    double target_m;
    double target_kmh;
};

TEST(plot_svg, curves_run_from_the_beacon_to_the_target_along_the_pattern) {
    const std::vector<curve_case> cases{
        // 600 m less 14 m towards 10 km/h.
        {"signal stop pattern", beacon(1000.0, 3, 0, 600.0f, 0), 99.931, 1586.0, 10.0},
        {"speed pattern 65 km/h at 250 m", beacon(300.0, 8, 0, 0.0f, 250065), 91.247, 550.0, 65.0},
        {"stop point at 300 m", beacon(1200.0, 12, 0, 0.0f, 300), 70.810, 1500.0, 0.0},
        {"stop section, 100 m and 50 m more", beacon(700.0, 5, 0, 100.0f, 0), 15.0, 850.0, 15.0},
    };
    // Pixels are written to a tenth.
    constexpr double px_tolerance = 0.06;
    for (const curve_case& c : cases) {
        drive_record record = two_frames(c.name);
        record.beacons = {c.beacon};
        const std::string svg = svg_of(record);
        const page_scale s = scale_of(svg);
        const auto curve = points_of(svg, "curve");
        ASSERT_GE(curve.size(), 2u) << c.name;
        EXPECT_NEAR(curve.front().first, s.x(c.beacon.location_m), px_tolerance) << c.name;
        EXPECT_NEAR(curve.front().second, s.y(c.start_kmh), px_tolerance) << c.name;
        EXPECT_NEAR(curve.back().first, s.x(c.target_m), px_tolerance) << c.name;
        EXPECT_NEAR(curve.back().second, s.y(c.target_kmh), px_tolerance) << c.name;
        // Braking curves only fall towards the target, up to the step onto the target speed.
        for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
            EXPECT_GE(curve[i].first, curve[i - 1].first) << c.name;
            EXPECT_GE(curve[i].second, curve[i - 1].second) << c.name;
        }
    }
}

TEST(plot_svg, fixed_limit_runs_until_a_beacon_lifts_it) {
    drive_record record = two_frames("fixed limit");
    record.beacons = {beacon(400.0, 11, 0, 0.0f, 0), beacon(900.0, 21, 0, 0.0f, 0), beacon(1200.0, 11, 0, 0.0f, 0)};
    const std::string svg = svg_of(record);
    const page_scale s = scale_of(svg);
    const auto lifted = points_of(svg, "curve speed-limit", 0);
    const auto to_the_end = points_of(svg, "curve speed-limit", 1);
    ASSERT_EQ(lifted.size(), 2u);
    ASSERT_EQ(to_the_end.size(), 2u);
    EXPECT_NEAR(lifted[0].first, s.x(400.0), 0.06);
    EXPECT_NEAR(lifted[1].first, s.x(900.0), 0.06);
    EXPECT_NEAR(lifted[1].second, s.y(20.0), 0.06);
    EXPECT_NEAR(to_the_end[1].first, s.x(2000.0), 0.06);
}

struct frame_commands {
    double location_m;
    std::int32_t brake, power, driver_brake, driver_power;
};

struct shading_case {
    const char* name;
    std::vector<frame_commands> frames;
    std::size_t service, emergency, power_cut;
};

TEST(plot_svg, shades_where_the_protection_overrode_the_driver) {
    // 8 service notches: the emergency notch is 9.
    const std::vector<shading_case> cases{
        {"driver in charge", {{0, 0, 3, 0, 3}, {100, 4, 0, 4, 0}, {200, 9, 0, 9, 0}}, 0, 0, 0},
        {"service brake over the driver's release",
         {{0, 0, 3, 0, 3}, {100, 5, 0, 0, 3}, {200, 5, 0, 0, 3}, {300, 0, 3, 0, 3}},
         1,
         0,
         0},
        {"emergency over the driver's service notch", {{0, 0, 0, 2, 0}, {500, 9, 0, 2, 0}}, 0, 1, 0},
        {"power cut while the driver asks for power", {{0, 0, 0, 0, 4}, {500, 0, 4, 0, 4}}, 0, 0, 1},
        {"two separate service stretches and an emergency",
         {{0, 3, 0, 0, 0}, {100, 0, 0, 0, 0}, {600, 3, 0, 0, 0}, {700, 9, 0, 0, 0}, {800, 0, 0, 0, 0}},
         2,
         1,
         0},
        {"braking at a standstill still shows", {{300, 0, 0, 0, 0}, {300, 9, 0, 0, 0}, {300, 0, 0, 0, 0}}, 0, 1, 0},
    };
    for (const shading_case& c : cases) {
        drive_record record;
        record.name = c.name;
        record.vehicle = {8, 5, 1, 0, 0};
        for (const frame_commands& fc : c.frames) {
            frame_sample f = sample(0, fc.location_m, 40.0f);
            f.commands = {fc.brake, fc.power, 1, 0};
            f.driver_brake = fc.driver_brake;
            f.driver_power = fc.driver_power;
            record.frames.push_back(f);
        }
        const std::string svg = svg_of(record);
        EXPECT_TRUE(well_formed(svg)) << c.name;
        EXPECT_EQ(count(svg, "<rect class=\"brake-service\""), c.service) << c.name;
        EXPECT_EQ(count(svg, "<rect class=\"brake-emergency\""), c.emergency) << c.name;
        EXPECT_EQ(count(svg, "<rect class=\"power-cut\""), c.power_cut) << c.name;
    }
}

TEST(plot_svg, service_stretch_reaches_to_the_next_frame) {
    drive_record record = two_frames("stretch");
    frame_sample braking = sample(10000, 1000.0, 60.0f);
    braking.commands.brake = 4;
    record.frames.insert(record.frames.begin() + 1, braking);
    // Speed line points: 0 m, 1000 m, 2000 m; the stretch covers 1000 m to 2000 m.
    const std::string svg = svg_of(record);
    const auto speed = points_of(svg, "speed");
    ASSERT_EQ(speed.size(), 3u);
    const std::size_t at = svg.find("<rect class=\"brake-service\" x=\"");
    ASSERT_NE(at, std::string::npos);
    double x = 0.0;
    double width = 0.0;
    const char* p = svg.data() + at + 31;
    std::from_chars(p, svg.data() + svg.size(), x);
    const std::size_t w = svg.find("width=\"", at) + 7;
    std::from_chars(svg.data() + w, svg.data() + svg.size(), width);
    EXPECT_NEAR(x, speed[1].first, 0.06);
    EXPECT_NEAR(x + width, speed[2].first, 0.11);
}

TEST(plot_svg, long_drives_are_thinned_but_keep_their_peaks) {
    drive_record record;
    record.name = "long";
    record.vehicle = {8, 5, 1, 0, 0};
    constexpr std::int32_t frames = 200000;
    for (std::int32_t i = 0; i < frames; ++i)
        record.frames.push_back(sample(i * 20, i * 0.3, i == 123457 ? 95.0f : 50.0f));
    const std::string svg = svg_of(record);
    const auto speed = points_of(svg, "speed");
    EXPECT_LE(speed.size(), 4001u);
    EXPECT_GE(speed.size(), 1000u);
    EXPECT_LT(svg.size(), 200000u);
    double fastest = speed.front().second;
    double slowest = speed.front().second;
    for (const auto& pt : speed) {
        fastest = std::min(fastest, pt.second);
        slowest = std::max(slowest, pt.second);
    }
    EXPECT_LT(fastest, slowest) << "the one fast frame was dropped";
}

struct box {
    double x, y, width, height;
};

double attribute(const std::string& svg, std::size_t at, const std::string& name) {
    const std::size_t begin = svg.find(" " + name + "=\"", at) + name.size() + 3;
    double v = 0.0;
    std::from_chars(svg.data() + begin, svg.data() + svg.size(), v);
    return v;
}

// Every <rect> whose class is exactly css_class.
std::vector<box> rects_of(const std::string& svg, const std::string& css_class) {
    std::vector<box> boxes;
    const std::string tag = "<rect class=\"" + css_class + "\"";
    for (std::size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1))
        boxes.push_back({attribute(svg, at, "x"), attribute(svg, at, "y"), attribute(svg, at, "width"),
                         attribute(svg, at, "height")});
    return boxes;
}

// A route author's view: the red signal the train stopped short of, a speed restriction
// held until its end beacon, the ATS-S events, the lamps of the cab, and a legend for each.
TEST(plot_svg, shows_the_route_its_signals_restrictions_events_and_the_cab_lamps) {
    plot_summary summary("route", {8, 5, 1, 0, 0});
    summary.add_track_signal({0.0, 4});
    summary.add_track_signal({2500.0, 0});  // beyond where the drive ends
    summary.on_beacon(beacon(300.0, 8, 4, 0.0f, 250065));   // 65 km/h at 250 m
    summary.on_beacon(beacon(1200.0, 18, 4, 0.0f, 0));       // ends it
    summary.on_beacon(beacon(1400.0, 9, 4, 0.0f, 100045));  // 45 km/h at 100 m, never ended
    for (int i = 0; i <= 20; ++i) {
        frame_sample f = sample(i * 1000, i * 100.0, 60.0f);
        for (std::size_t k = 0; k < panel::rows.size(); ++k)
            if (panel::rows[k].signal.name.text() == "ats_p_work_brake") f.panel[k] = i >= 10 && i < 15;
        summary.on_frame(f);
    }
    summary.on_event({5000, 500.0, 60.0f, event_kind::warning, event_source::ats_s, {message::event_ats_s_warning}});
    summary.on_event({6000, 600.0, 60.0f, event_kind::pattern_approach, event_source::ats_p, {message::event_ats_p_approach}});
    std::ostringstream out;
    write_plot_svg(summary, out);
    const std::string svg = out.str();
    EXPECT_TRUE(well_formed(svg));
    const page_scale s = scale_of_speed_line(svg, 0.0, 2000.0);

    // The red signal ahead of the stop is on the page, through the whole plot.
    const std::size_t stop = svg.find("<line class=\"track-signal stop\"");
    ASSERT_NE(stop, std::string::npos);
    EXPECT_NEAR(attribute(svg, stop, "x1"), s.x(2500.0), 0.06);
    EXPECT_EQ(count(svg, "<line class=\"track-signal"), 2u);

    // Each restriction from its target on, until its end beacon or the end of the drive.
    const auto ended = points_of(svg, "restriction-held", 0);
    const auto open = points_of(svg, "restriction-held", 1);
    ASSERT_EQ(ended.size(), 2u);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_NEAR(ended[0].first, s.x(550.0), 0.06);
    EXPECT_NEAR(ended[1].first, s.x(1200.0), 0.06);
    EXPECT_NEAR(open[0].first, s.x(1500.0), 0.06);
    EXPECT_NEAR(open[1].first, s.x(2000.0), 0.06);

    // The ATS-S warning is flagged; ATS-P's events speak through its curves and lamps.
    EXPECT_EQ(count(svg, "<g class=\"event\">"), 1u);
    // The braking lamp lit from 1000 m to 1500 m, in its row of the lamp panel.
    const auto lit = rects_of(svg, "lamp-lit");
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_NEAR(lit[0].x, s.x(1000.0), 0.06);
    EXPECT_NEAR(lit[0].x + lit[0].width, s.x(1500.0), 0.11);
    EXPECT_GT(lit[0].y, s.y(0.0)) << "the lamps are drawn under the speed plot";

    for (const char* entry : {"signal at stop (0)", "held at its speed until its end beacon", "ATS-S event",
                              "W warning", "cab lamp lit"})
        EXPECT_NE(svg.find(entry), std::string::npos) << entry;
}

// The ATS-P self-test brakes at a stand at the start: a mark at the plot's foot, clear
// of the speed axis, not a thin band that looks like one.
TEST(plot_svg, an_intervention_at_a_stand_is_a_mark_off_the_axes) {
    drive_record record;
    record.name = "self-test";
    record.vehicle = {8, 5, 1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        frame_sample f = sample(i * 100, 0.0, 0.0f);
        f.commands.brake = i < 2 ? 8 : 0;
        record.frames.push_back(f);
    }
    record.frames.push_back(sample(10000, 2000.0, 80.0f));
    const std::string svg = svg_of(record);
    const auto marks = rects_of(svg, "brake-service");
    ASSERT_EQ(marks.size(), 1u);
    const double axis_x = points_of(svg, "speed").front().first;  // location 0 lies on the speed axis
    EXPECT_GE(marks[0].x, axis_x + 2.0);
    EXPECT_LT(marks[0].height, 20.0);
    EXPECT_NE(svg.find("at a stand"), std::string::npos);
}

// A stream locale with a decimal comma and digit grouping, as some users' systems have.
struct comma_numbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(plot_svg, same_bytes_for_the_same_record_whatever_the_locale) {
    drive_record record = two_frames("repeat");
    record.frames.push_back(sample(30000, 2500.5, 12.25f));
    record.beacons = {beacon(500.0, 3, 0, 600.0f, 0), beacon(800.0, 8, 0, 0.0f, 250065)};
    record.signals = {{0, 400.0, 0}};
    const std::string first = svg_of(record);
    std::ostringstream localized;
    localized.imbue(std::locale(std::locale::classic(), new comma_numbers));
    write_plot_svg(record, localized);
    EXPECT_EQ(localized.str(), first);
    EXPECT_EQ(svg_of(record), first);
}

}  // namespace
}  // namespace korin::sim
