// The drive report's builder: it keeps only what changes, its text cannot end the page's
// script early, and each expectation links to the moment it is about. What the page shows
// is checked in a browser (tests/report).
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

std::string page_of(const drive_report& report) {
    std::ostringstream out;
    report.write(out);
    return out.str();
}

frame_sample frame_at(std::int32_t time_ms, double location_m, float speed_kmh) {
    frame_sample f;
    f.time_ms = time_ms;
    f.location_m = location_m;
    f.speed_kmh = speed_kmh;
    return f;
}

TEST(report_html, change_list_keeps_each_change_with_the_frames_since_the_last) {
    struct case_ {
        std::vector<std::int64_t> values;  // one per frame
        std::vector<std::int64_t> pairs;
    };
    const case_ cases[] = {
        {{}, {}},
        {{5, 5, 5, 5}, {0, 5}},
        {{0, 1, 1, 0, 0, 0, 2}, {0, 0, 1, 1, 2, 0, 3, 2}},
        {{-10000, -1, -10000}, {0, -10000, 1, -1, 1, -10000}},
    };
    for (const case_& c : cases) {
        change_list list;
        for (std::size_t i = 0; i < c.values.size(); ++i) list.add(i, c.values[i]);
        EXPECT_EQ(list.pairs(), c.pairs);
    }
}

// A steady cab costs a few bytes per frame, not a row of every entry.
TEST(report_html, a_long_steady_drive_stores_changes_not_frames) {
    auto size_after = [](int frames) {
        drive_report report("steady", "", host_vehicle_spec{8, 5, 2, 0, 0}, 0);
        for (int i = 0; i < frames; ++i) {
            frame_sample f = frame_at(i * 16, i * 0.25, 56.25f);
            f.panel[2] = 1;
            f.sound[2] = 2;
            report.add_frame(f);
        }
        return page_of(report).size();
    };
    const double per_frame = static_cast<double>(size_after(20000) - size_after(10000)) / 10000.0;
    EXPECT_LT(per_frame, 6.0);
}

TEST(report_html, no_text_of_the_drive_can_close_the_pages_script) {
    const std::string hostile = "</script><script>alert(1)</script>";
    drive_report report(hostile, hostile, host_vehicle_spec{8, 5, 2, 0, 0}, 0);
    report.add_frame(frame_at(0, 0.0, 0.0f));
    report.add_note({0, 0.0, hostile});
    report.add_event({0, 0.0, 0.0f, "warning", "ATS-S", hostile});
    const std::string page = page_of(report);
    const std::string empty = page_of(drive_report("", "", host_vehicle_spec{8, 5, 2, 0, 0}, 0));
    EXPECT_EQ(count(page, "</script"), count(empty, "</script"));
    EXPECT_EQ(count(page, "<script"), count(empty, "<script"));
    EXPECT_NE(page.find("\\u003c/script\\u003e"), std::string::npos);
}

TEST(report_html, each_expectation_links_to_the_moment_it_is_about) {
    drive_report report("moments", "", host_vehicle_spec{8, 5, 2, 0, 0}, 1000);
    report.add_frame(frame_at(1000, 0.0, 10.0f));
    report.add_frame(frame_at(1016, 1.0, 5.0f));
    report.add_frame(frame_at(1032, 2.0, 0.0f));
    report.add_frame(frame_at(1048, 2.0, 0.0f));
    report.add_event({1016, 1.0, 5.0f, "service_brake", "ATS-S", "ATS-S brake"});
    report.add_event({1032, 2.0, 0.0f, "service_brake", "ATS-P", "ATS-P brake"});

    struct case_ {
        expectation e;
        const char* moment;
    };
    auto at = [](expectation_kind kind, std::string name, std::string by, range_kind range, double from) {
        expectation e;
        e.kind = kind;
        e.name = std::move(name);
        e.by = std::move(by);
        e.range = range;
        e.from = from;
        return e;
    };
    const case_ cases[] = {
        {at(expectation_kind::panel, "ats_p_work_brake", "", range_kind::at_time, 12.5), "\"moment\":\"t=12.500\""},
        {at(expectation_kind::sound, "ats_p_bell", "", range_kind::time_range, 3.0), "\"moment\":\"t=3.000\""},
        {at(expectation_kind::event, "service_brake", "", range_kind::location_range, 1078.0), "\"moment\":\"m=1078.00\""},
        // The whole drive: the first event it names, counted from the drive's start.
        {at(expectation_kind::event, "service_brake", "ATS-P", range_kind::whole_drive, 0.0), "\"moment\":\"t=0.032\""},
        {at(expectation_kind::event, "service_brake", "", range_kind::whole_drive, 0.0), "\"moment\":\"t=0.016\""},
        {at(expectation_kind::stands_before, "", "", range_kind::whole_drive, 0.0), "\"moment\":\"t=0.032\""},
        {at(expectation_kind::panel, "ats_p_power", "", range_kind::whole_drive, 0.0), "\"moment\":\"\""},
    };
    for (const case_& c : cases) {
        drive_report one = report;
        one.add_result(c.e, expectation_result{true, "what", "detail", 7});
        EXPECT_NE(page_of(one).find(c.moment), std::string::npos) << c.moment;
    }
}

}  // namespace
}  // namespace korin::sim
