// Expectations judged against a recorded drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/drive/runner.h"
#include "sim/drive/sim_frames.h"
#include "sim/output/expectation_text.h"
#include "sim/text/same_tokens.h"

namespace korin::sim {
namespace {

using testing::quiet_frame;
using testing::set_panel;
using testing::set_sound;

// A train that runs from 0 to 99 m in 100 frames of 100 ms, lighting the ATS-P lamp from
// 40 to 59 m, then stands at 99 m for ten frames.
drive_outcome a_drive() {
    drive_outcome o;
    // At 36 km/h the train covers 10 m in a second, so one frame of 100 ms is one metre and frame
    // i is at i metres. Frame 99 already has speed 0, and the last frame is number 109, at 10.9 s.
    for (int i = 0; i < 110; ++i) {
        const int at = std::min(i, 99);
        frame_sample f = quiet_frame(i * 100, at, i < 99 ? 36.0f : 0.0f);
        // Lit in frames 40 to 59, which is 4.0 to 5.9 s; the ranges in the tests below lean on
        // these edges.
        if (at >= 40 && at < 60) set_panel(f, "ats_p_incoming_pattern", 1);
        o.record.frames.push_back(f);
    }
    // The time is in milliseconds and agrees with the frame at 40 m, where the lamp comes on.
    o.events.push_back({4000, 40.0, 36.0f, event_kind::pattern_approach, event_source::ats_p, {message::event_ats_p_approach}});
    return o;
}

std::string what(const expectation_result& r, language in = language::english) { return expectation_what(r, in); }
std::string detail(const expectation_result& r, language in = language::english) { return expectation_detail(r, in); }

// The scenario holds exactly one expectation, so evaluate gives one result and callers may read
// element 0.
scenario with(expectation e) {
    scenario s;
    s.source = "drive.toml";
    s.expectations.push_back(std::move(e));
    return s;
}

// The unit of from and to depends on the range: metres for locations, seconds for times. With
// at_time only from counts, and callers pass 0 for to.
expectation lamp(range_kind range, double from, double to, match_kind match, std::int32_t value = 1) {
    expectation e;
    e.kind = expectation_kind::panel;
    e.name = "ats_p_incoming_pattern";
    e.value = value;
    e.range = range;
    e.from = from;
    e.to = to;
    e.match = match;
    return e;
}

// An event of a kind and source expected (or not) between two locations.
expectation event(event_kind kind, std::optional<event_source> by, double from_m, double to_m, bool occurs) {
    expectation e;
    e.kind = expectation_kind::event;
    e.event = kind;
    // Left empty, it accepts the event from whichever source reported it.
    e.by = by;
    e.range = range_kind::location_range;
    e.from = from_m;
    e.to = to_m;
    // False turns the expectation round: it is met when no such event lies in the range.
    e.occurs = occurs;
    return e;
}

TEST(expectations, panel_values_in_every_or_some_frame_of_a_range_or_at_a_time) {
    struct entry {
        expectation e;
        bool met;
    };
    // Both ends of a range belong to it: 4.0 to 5.9 s takes frames 40 to 59, all lit, while 6.0 s
    // adds frame 60, which is dark. A time between two frames is judged by the next one. Where no
    // frame lies in the range the expectation fails, even when it asks for the lamp's dark value
    // 0.
    const entry cases[]{
        {lamp(range_kind::location_range, 40, 59, match_kind::every), true},
        {lamp(range_kind::location_range, 39, 59, match_kind::every), false},  // dark at 39 m
        {lamp(range_kind::location_range, 0, 40, match_kind::any), true},
        {lamp(range_kind::location_range, 0, 39, match_kind::any), false},
        {lamp(range_kind::time_range, 4.0, 5.9, match_kind::every), true},
        {lamp(range_kind::time_range, 4.0, 6.0, match_kind::every), false},
        {lamp(range_kind::at_time, 4.05, 0, match_kind::every), true},  // the frame at 4.1 s
        {lamp(range_kind::at_time, 6.0, 0, match_kind::every), false},
        {lamp(range_kind::at_time, 60.0, 0, match_kind::every), false},  // after the drive
        {lamp(range_kind::location_range, 200, 300, match_kind::any, 0), false},  // no frame there
        {lamp(range_kind::whole_drive, 0, 0, match_kind::every, 0), false},
    };
    const drive_outcome o = a_drive();
    for (const entry& c : cases) {
        const auto results = evaluate(with(c.e), o);
        // An assertion and not an expectation, since the next line reads the first result.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].met, c.met) << what(results[0]) << ": " << detail(results[0]);
    }
}

// Two panel entries of one name: an expectation by index reads its own, not the first.
TEST(expectations, an_entry_given_by_index_is_read_at_that_index) {
    drive_outcome o;
    frame_sample f = quiet_frame(0);
    // Looking up the name finds only the first entry, so the second is searched by its index
    // below. A frame's values are stored by position in panel::rows, which is not the entry's
    // index.
    f.panel[testing::row(panel::rows, "unit1")] = 0;  // index 41, the first of the name
    for (std::size_t i = 0; i < panel::rows.size(); ++i)
        if (panel::rows[i].index == 51) f.panel[i] = 7;
    o.record.frames.push_back(f);
    expectation e;
    e.kind = expectation_kind::panel;
    e.name = "unit1";
    e.value = 7;
    // Entry 41 shows 0 and entry 51 shows 7. Asking for 7 is therefore met only at 51, and a
    // lookup by name alone would fail there.
    for (const std::int32_t index : {41, 51}) {
        e.index = index;
        const expectation_result r = evaluate(with(e), o)[0];
        EXPECT_EQ(r.met, index == 51) << what(r) << ": " << detail(r);
        EXPECT_NE(what(r).find("panel " + std::to_string(index) + " \"unit1\""), std::string::npos) << what(r);
    }
}

TEST(expectations, the_train_stands_before_a_location_only_if_it_never_reached_it_and_stands) {
    const drive_outcome o = a_drive();
    expectation e;
    e.kind = expectation_kind::stands_before;
    // The train stops at 99 m. It never reached 100, so that is met; 99 counts as reached, and 50
    // was passed on the way.
    for (double at : {100.0, 99.0, 50.0}) {
        e.location_m = at;
        const auto r = evaluate(with(e), o)[0];
        EXPECT_EQ(r.met, at == 100.0) << at << ": " << detail(r);
    }
    drive_outcome moving = o;
    // Only the last frame's speed differs from the drive that met 100 m, so the failure can come
    // from nothing but the movement.
    moving.record.frames.back().speed_kmh = 1.0f;
    e.location_m = 100.0;
    const auto r = evaluate(with(e), moving)[0];
    EXPECT_FALSE(r.met);
    EXPECT_NE(detail(r).find("still moving"), std::string::npos);
}

TEST(expectations, events_by_kind_source_and_place_and_their_absence) {
    const drive_outcome o = a_drive();
    // The one event of the drive lies at 40 m and comes from ats_p; each line below changes one
    // part of this question or asks for absence.
    EXPECT_TRUE(evaluate(with(event(event_kind::pattern_approach, event_source::ats_p, 30, 50, true)), o)[0].met);
    EXPECT_TRUE(evaluate(with(event(event_kind::pattern_approach, std::nullopt, 30, 50, true)), o)[0].met);
    EXPECT_FALSE(evaluate(with(event(event_kind::pattern_approach, event_source::ats_s, 30, 50, true)), o)[0].met);
    // Right kind and source, but the range begins at 50 m, after the event.
    EXPECT_FALSE(evaluate(with(event(event_kind::pattern_approach, event_source::ats_p, 50, 90, true)), o)[0].met);
    // The event does occur between 0 and 99 m, so expecting its absence fails.
    EXPECT_FALSE(evaluate(with(event(event_kind::pattern_approach, std::nullopt, 0, 99, false)), o)[0].met);
    EXPECT_TRUE(evaluate(with(event(event_kind::emergency_brake, std::nullopt, 0, 99, false)), o)[0].met);
}

// Every entry must leave its default at least once in the range, unless it is excepted.
TEST(expectations, every_entry_shown_names_the_entries_left_dark_in_the_range) {
    drive_outcome o;
    o.record.frames.push_back(quiet_frame(0, 0.0));
    frame_sample lit = quiet_frame(100, 10.0);
    // One more than the quiet frame's value takes every entry away from it, whatever that value
    // is; two entries are then set back to stand for lamps and sounds that never show.
    for (std::size_t i = 0; i < panel::rows.size(); ++i) lit.panel[i] += 1;
    for (std::size_t i = 0; i < sound::rows.size(); ++i) lit.sound[i] += 1;
    set_panel(lit, "ats_p_failure", static_cast<std::int32_t>(panel::ats_p_failure.default_value));
    set_sound(lit, "eb_alarm", static_cast<std::int32_t>(sound::eb_alarm.default_value));
    o.record.frames.push_back(lit);

    struct entry {
        std::vector<std::string> except_panel, except_sound;
        double from_m, to_m;
        bool met;
        std::string detail;
    };
    // The lit frame is at 10 m. A range of 0 to 5 m therefore holds only the quiet frame at 0, and
    // the list of missing entries begins with panel 0. A range without frames fails for that
    // reason and not by listing entries.
    const entry cases[]{
        {{}, {}, 0, 10, false, "never shown: panel 7 \"ats_p_failure\", sound 3 \"eb_alarm\""},
        {{"ats_p_failure"}, {"eb_alarm"}, 0, 10, true, "all "},
        {{"ats_p_failure"}, {"eb_alarm"}, 0, 5, false, "never shown: panel 0 "},  // lit only past the range
        {{}, {}, 50, 60, false, "the drive has no frame there"},
    };
    for (const entry& c : cases) {
        expectation e;
        e.kind = expectation_kind::every_entry_shown;
        e.except_panel = c.except_panel;
        e.except_sound = c.except_sound;
        e.range = range_kind::location_range;
        e.from = c.from_m;
        e.to = c.to_m;
        const expectation_result r = evaluate(with(e), o)[0];
        EXPECT_EQ(r.met, c.met) << what(r) << ": " << detail(r);
        // Searching backwards from position 0 can match only at the start, so c.detail is a
        // required beginning and the rest of the text is free.
        EXPECT_EQ(detail(r).rfind(c.detail, 0), 0u) << detail(r);
    }
}

// A Japanese user reads every verdict in Japanese, with the same numbers, entries and
// places as the English one the report keeps.
TEST(expectations, every_verdict_in_japanese_tells_the_same_numbers) {
    const drive_outcome o = a_drive();
    expectation stands;
    stands.kind = expectation_kind::stands_before;
    stands.location_m = 120.0;
    expectation reached = stands;
    reached.location_m = 50.0;
    expectation shown;
    shown.kind = expectation_kind::every_entry_shown;
    shown.except_panel = {"ats_p_failure"};
    shown.except_sound = {"eb_alarm"};
    // No frame lies anywhere near 1e301 s, so this range runs from 2.0 s to the end of the drive.
    // Both languages must put such an open end into words that carry the same numbers.
    expectation handle = lamp(range_kind::time_range, 2.0, 1e301, match_kind::any, 3);
    handle.kind = expectation_kind::handle;
    handle.handle = commanded_handle::brake;
    expectation either_brake = event(event_kind::service_brake, event_source::ats_p, 0, 99, false);
    either_brake.either_brake = true;
    // The counterpart, open at its lower end, and with a label that the verdict has to carry.
    expectation labelled = lamp(range_kind::location_range, -1e301, 59, match_kind::every);
    labelled.label = "the lamp from the start";
    // Whether an expectation is met is not checked here. The list mixes met and unmet ones, empty
    // ranges, a time after the drive and events at the wrong place, so that the different wordings
    // are produced.
    const expectation cases[]{
        lamp(range_kind::location_range, 40, 59, match_kind::every),
        lamp(range_kind::location_range, 0, 39, match_kind::any),
        lamp(range_kind::at_time, 4.5, 0, match_kind::every),
        lamp(range_kind::at_time, 50.0, 0, match_kind::every),  // after the drive
        lamp(range_kind::location_range, 200, 300, match_kind::every),  // no frame there
        event(event_kind::pattern_approach, event_source::ats_p, 30, 50, true),
        event(event_kind::pattern_approach, std::nullopt, 50, 90, true),  // only outside the range
        either_brake,
        event(event_kind::signal_passed_at_stop, event_source::track, 0, 99, false),
        stands,
        reached,
        shown,
        handle,
        labelled,
    };
    for (const expectation& e : cases) {
        const expectation_result r = evaluate(with(e), o)[0];
        SCOPED_TRACE(what(r) + ": " + detail(r));
        const std::string what_ja = what(r, language::japanese), detail_ja = detail(r, language::japanese);
        EXPECT_TRUE(testing::has_japanese(what_ja)) << what_ja;
        EXPECT_TRUE(testing::has_japanese(detail_ja)) << detail_ja;
        // The label is the scenario's own text and stands untranslated at the front, so its bytes
        // are cut off before looking for English words. Without a label nothing is cut.
        EXPECT_TRUE(testing::english_words(what_ja.substr(e.label.size())).empty()) << what_ja;
        EXPECT_TRUE(testing::english_words(detail_ja).empty()) << detail_ja;
        // The English and Japanese texts are compared line by line by their tokens, which catches
        // a number or entry dropped or changed in one language.
        EXPECT_EQ(testing::tokens_by_line(what(r)), testing::tokens_by_line(what_ja)) << what_ja;
        EXPECT_EQ(testing::tokens_by_line(detail(r)), testing::tokens_by_line(detail_ja)) << detail_ja;
    }
}


// A train that runs out to 99 m, back to 0 and out again, judged by location ranges that it
// enters and leaves both ways, some of them one frame wide: each range takes exactly the
// frames inside it, however often the train passes.
TEST(expectations, a_location_range_takes_every_frame_inside_it_forwards_and_backwards) {
    drive_outcome o;
    std::vector<int> path;
    // The three runs give 100, 99 and 70 frames. The turning points 99 and 0 are not repeated, so
    // the train is at 99 m in one frame only and at 0 m in two.
    for (int m = 0; m <= 99; ++m) path.push_back(m);
    for (int m = 98; m >= 0; --m) path.push_back(m);
    for (int m = 1; m <= 70; ++m) path.push_back(m);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The speed stays at 36 on the way back too; a location range goes by the frame's location
        // alone.
        frame_sample f = quiet_frame(static_cast<std::int32_t>(i) * 100, path[i], 36.0f);
        if (path[i] >= 40 && path[i] < 60) set_panel(f, "ats_p_incoming_pattern", 1);
        o.record.frames.push_back(f);
    }
    // The lamp value is the one the whole range must show. 45 to 55 m is eleven metres passed
    // three times, so 33 frames; 65 to 80 m gives 16, 16 and, as the last run ends at 70, 6 more,
    // so 38. Between 39.5 and 39.7 m no frame falls, since the train is seen only at whole metres.
    const struct {
        double from, to;
        std::int32_t lamp;
    } ranges[]{{45, 55, 1}, {40, 59, 1}, {0, 0, 0}, {99, 99, 0}, {50, 50, 1}, {10, 20, 0},
               {-5, 3, 0}, {98, 200, 0}, {60, 60, 0}, {39.5, 39.7, 0}, {65, 80, 0}};
    scenario s;
    s.source = "drive.toml";
    // All ranges go into one scenario and are judged in a single call, so a range must not be
    // disturbed by the others evaluated with it.
    for (const auto& r : ranges) s.expectations.push_back(lamp(range_kind::location_range, r.from, r.to, match_kind::every, r.lamp));
    const std::vector<expectation_result> results = evaluate(s, o);
    // Results are matched to ranges by position, so a missing one would make the loop compare the
    // wrong pairs.
    ASSERT_EQ(results.size(), std::size(ranges));
    for (std::size_t k = 0; k < results.size(); ++k) {
        // The expected count comes from walking the whole path, which stays right however often
        // the train enters and leaves the range.
        const auto inside = std::count_if(path.begin(), path.end(),
                                          [&](int m) { return m >= ranges[k].from && m <= ranges[k].to; });
        const std::string want = inside == 0 ? "the drive has no frame there" : "in all " + std::to_string(inside) + " frames";
        // An empty range is unmet although "every frame" would hold trivially for it.
        EXPECT_EQ(results[k].met, inside > 0) << ranges[k].from << " to " << ranges[k].to << ": " << detail(results[k]);
        // The exact count in the text shows a frame missed or taken twice, which the verdict alone
        // would hide because the lamp is the same throughout each range.
        EXPECT_EQ(detail(results[k]), want) << ranges[k].from << " to " << ranges[k].to;
    }
}

}  // namespace
}  // namespace korin::sim
