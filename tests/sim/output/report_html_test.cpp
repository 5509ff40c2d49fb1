// The drive report's builder: it keeps only what changes, its text cannot end the page's
// script early, each expectation links to the moment it is about, and the route's beacons
// the train never came to are listed. What the page shows is checked in a browser
// (tests/sim/output/report_test.mjs).
#include "sim/output/report_html.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace korin::sim {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const host_vehicle_spec vehicle{8, 5, 2, 0, 0};

// A report of frames built by frame(report), with the notes, events and results it adds.
template <typename Fill>
std::string page_of(std::string name, Fill fill, std::int32_t start_time_ms = 0) {
    std::ostringstream out;
    drive_report report(out, name, name, vehicle, start_time_ms);
    fill(report);
    report.finish();
    return out.str();
}

frame_sample frame_at(std::int32_t time_ms, double location_m, float speed_kmh) {
    frame_sample f;
    f.time_ms = time_ms;
    f.location_m = location_m;
    f.speed_kmh = speed_kmh;
    return f;
}

// A steady cab and a train running steady cost nothing per frame: the page of a day is
// that of an hour.
TEST(report_html, a_long_steady_drive_stores_changes_not_frames) {
    auto size_after = [](int frames) {
        return page_of("steady", [frames](drive_report& report) {
            for (int i = 0; i < frames; ++i) {
                frame_sample f = frame_at(i * 16, i * 0.25, 56.25f);
                f.panel[2] = 1;
                f.sound[2] = 2;
                report.add_frame(f);
            }
        }).size();
    };
    EXPECT_LT(size_after(5400000) - size_after(225000), 64u);
}

TEST(report_html, no_text_of_the_drive_can_close_the_pages_script) {
    const std::string hostile = "</script><script>alert(1)</script>";
    const std::string page = page_of(hostile, [&](drive_report& report) {
        report.add_frame(frame_at(0, 0.0, 0.0f));
        report.add_note({0, 0.0, 0.0f, {message::note_aspect, {hostile}}});
        report.add_event({0, 0.0, 0.0f, event_kind::warning, event_source::ats_s, {message::event_ats_mode, {hostile}}});
    });
    const std::string empty = page_of("", [](drive_report&) {});
    EXPECT_EQ(count(page, "</script"), count(empty, "</script"));
    EXPECT_EQ(count(page, "<script"), count(empty, "<script"));
    EXPECT_NE(page.find("\\u003c/script\\u003e"), std::string::npos);
}

TEST(report_html, each_expectation_links_to_the_moment_it_is_about) {
    auto drive = [](drive_report& report) {
        report.add_frame(frame_at(1000, 0.0, 10.0f));
        report.add_frame(frame_at(1016, 1.0, 5.0f));
        report.add_frame(frame_at(1032, 2.0, 0.0f));
        report.add_frame(frame_at(1048, 2.0, 0.0f));
        report.add_event({1016, 1.0, 5.0f, event_kind::service_brake, event_source::ats_s, {message::event_ats_p_service, {"8"}}});
        report.add_event({1032, 2.0, 0.0f, event_kind::service_brake, event_source::ats_p, {message::event_ats_p_service, {"8"}}});
    };

    struct case_ {
        expectation e;
        const char* moment;
    };
    auto at = [](expectation_kind kind, std::string name, std::optional<event_source> by, range_kind range,
                 double from) {
        expectation e;
        e.kind = kind;
        e.name = std::move(name);
        e.event = event_kind::service_brake;
        e.by = by;
        e.range = range;
        e.from = from;
        return e;
    };
    const case_ cases[] = {
        {at(expectation_kind::panel, "ats_p_work_brake", std::nullopt, range_kind::at_time, 12.5), "\"moment\":\"t=12.500\""},
        {at(expectation_kind::sound, "ats_p_bell", std::nullopt, range_kind::time_range, 3.0), "\"moment\":\"t=3.000\""},
        {at(expectation_kind::event, "", std::nullopt, range_kind::location_range, 1078.0), "\"moment\":\"m=1078.00\""},
        // The whole drive: the first event it names, counted from the drive's start.
        {at(expectation_kind::event, "", event_source::ats_p, range_kind::whole_drive, 0.0), "\"moment\":\"t=0.032\""},
        {at(expectation_kind::event, "", std::nullopt, range_kind::whole_drive, 0.0), "\"moment\":\"t=0.016\""},
        {at(expectation_kind::stands_before, "", std::nullopt, range_kind::whole_drive, 0.0), "\"moment\":\"t=0.032\""},
        {at(expectation_kind::panel, "ats_p_power", std::nullopt, range_kind::whole_drive, 0.0), "\"moment\":\"\""},
    };
    for (const case_& c : cases) {
        const std::string page = page_of(
            "moments",
            [&](drive_report& report) {
                drive(report);
                report.add_result(c.e, expectation_result{true, 7, c.e});
            },
            1000);
        EXPECT_NE(page.find(c.moment), std::string::npos) << c.moment;
    }
}

// Events and notes wait in the spool while the drive runs; the page is the one they
// make waiting in memory, with a list long enough to spill many times over.
TEST(report_html, a_spooled_drive_makes_the_same_page) {
    auto page = [](std::iostream* spool) {
        std::ostringstream out;
        drive_report report(out, "spooled", "spooled", vehicle, 0, spool);
        for (std::int32_t i = 0; i < 20000; ++i) {
            report.add_frame(frame_at(i * 16, i * 0.5, 40.0f));
            report.add_note({i * 16, i * 0.5, 40.0f, {message::note_aspect, {std::to_string(i % 7)}}});
            if (i % 3 == 0)
                report.add_event({i * 16, i * 0.5, 40.0f, event_kind::warning, event_source::ats_s,
                                  {message::event_ats_mode, {std::to_string(i)}}});
        }
        report.finish();
        return out.str();
    };
    std::stringstream spool;
    const std::string in_memory = page(nullptr), spooled = page(&spool);
    EXPECT_GT(spool.str().size(), 4u * 65536u) << "the lists never went to the spool";
    EXPECT_EQ(count(spooled, "\"text\":\"signal aspect "), 20000u);
    EXPECT_TRUE(spooled == in_memory);
}

// The host hands a beacon over when the train runs onto it: ahead of the start when the
// train goes as far, behind it when it comes back as far, at the start only once it has
// left the start backwards and come back.
TEST(report_html, beacons_the_train_never_came_to_are_listed_as_not_passed) {
    struct case_ {
        std::vector<double> path_m;  // the train's location, frame by frame
        std::vector<double> unpassed_m;
    };
    const std::vector<double> beacons_m = {-50.0, 0.0, 250.0, 500.0, 600.0};
    const case_ cases[] = {
        {{0.0, 100.0, 500.0}, {-50.0, 0.0, 600.0}},
        {{0.0, 0.0}, {-50.0, 0.0, 250.0, 500.0, 600.0}},
        {{0.0, -50.0, 300.0}, {500.0, 600.0}},
        {{0.0, -10.0}, {-50.0, 250.0, 500.0, 600.0}},
    };
    for (const case_& c : cases) {
        const std::string page = page_of("beacons", [&](drive_report& report) {
            for (double at : beacons_m) report.add_route_beacon({at, host_beacon{3, 0, 600.0f, 0}, 1});
            std::int32_t t = 0;
            for (double m : c.path_m) report.add_frame(frame_at(t += 16, m, 10.0f));
        });
        // The locations listed, each as {"m":...
        const std::size_t from = page.find("\"unpassed\":[");
        const std::string listed = page.substr(from, page.find(']', from) - from);
        std::vector<double> unpassed;
        for (std::size_t at = listed.find("{\"m\":"); at != std::string::npos; at = listed.find("{\"m\":", at + 1))
            unpassed.push_back(std::stod(listed.substr(at + 5)));
        EXPECT_EQ(unpassed, c.unpassed_m) << "the path's last location " << c.path_m.back();
    }
}

// The chart reaches every signal the train passed and the one it stood before, not those
// beyond (the one it starts at is where the train is).
TEST(report_html, lists_the_signals_passed_and_the_one_stood_before) {
    const std::string page = page_of("signals", [&](drive_report& report) {
        for (const track_signal s : {track_signal{0.0, 4}, track_signal{500.0, 4}, track_signal{1400.0, 0},
                                     track_signal{2000.0, 0}})
            report.add_route_signal(s);
        std::int32_t t = 0;
        for (double m : {0.0, 400.0, 1040.0, 1040.0}) report.add_frame(frame_at(t += 16, m, 0.0f));
    });
    EXPECT_NE(page.find("\"route_signals\":[{\"m\":500.00,\"aspect\":4},{\"m\":1400.00,\"aspect\":0}]"),
              std::string::npos);
}

}  // namespace
}  // namespace korin::sim
