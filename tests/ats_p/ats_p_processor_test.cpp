// ats_p_processor on its own: the latched over-speed checks and their release margins,
// the approach, the stop patterns, the stop section, rollback, and the resets.
#include "ats_p/ats_p_processor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ats_p/ats_p2.h"
#include "ats_p/ats_p_latches.h"
#include "vocabulary/beacons.h"
#include "vocabulary/braking_pattern.h"

namespace korin {
namespace {

constexpr std::int32_t none = ats_p_processor::no_brake;
constexpr std::int32_t service = ats_p_processor::service_brake;
constexpr std::int32_t emergency = ats_p_processor::emergency_brake_demand;
constexpr std::int32_t forward = 1;

using setup = std::function<void(ats_p_processor&)>;

// A processor as the unit's initialize leaves it, with latches of a freshly loaded library.
class supervision : public ::testing::Test {
protected:
    supervision() {
        p.reset_supervision();
        p.clear_stop_pattern();
        p.set_max_speed(ats_p2::default_max_speed_kmh);
    }

    // One frame running forwards at speed_kmh after a run of movement_m.
    supervision_result at(double speed_kmh, double movement_m = 0.0) {
        return p.supervise(speed_kmh, movement_m, speed_kmh, forward);
    }

    ats_p_latches latches;
    ats_p_processor p{latches};
};

// ---------------------------------------------------------------------------------------
// Latched checks of the speed patterns and limits.

struct frame_at {
    double speed_kmh;
    std::int32_t brake_demand;
};

struct latch_run {
    std::string name;
    setup set;
    std::vector<frame_at> frames;
};

std::ostream& operator<<(std::ostream& os, const latch_run& r) { return os << r.name; }

class latched_checks : public supervision, public ::testing::WithParamInterface<latch_run> {};

TEST_P(latched_checks, over_speed_holds_until_the_margin_below_the_target) {
    GetParam().set(p);
    for (const frame_at& f : GetParam().frames) {
        const supervision_result r = at(f.speed_kmh);
        EXPECT_EQ(r.brake_demand, f.brake_demand) << "at " << f.speed_kmh << " km/h";
        // An over-speed always shows as an approach.
        if (r.brake_demand != none) {
            EXPECT_TRUE(r.approach) << "at " << f.speed_kmh << " km/h";
        }
    }
}

constexpr double margin = ats_p_pattern::release_margin_kmh;
constexpr double max_margin = ats_p_pattern::max_speed_release_margin_kmh;

// A speed pattern already at its target point permits its target speed.
latch_run speed_pattern_at_target(std::string name, int number) {
    return {std::move(name),
            [number](ats_p_processor& p) { p.set_speed_pattern(number, 45.0, 0.0); },
            {{45.0, none},  // equal is not over
             {50.0, service},
             {44.0, service},  // below the target, still latched
             {45.0 - margin + 0.1, service},
             {45.0 - margin, none},
             {44.0, none}}};  // released by itself, not latched again below the target
}

INSTANTIATE_TEST_SUITE_P(
    ats_p, latched_checks,
    ::testing::Values(
        speed_pattern_at_target("speed_pattern_1", 1), speed_pattern_at_target("speed_pattern_2", 2),
        speed_pattern_at_target("speed_pattern_3", 3), speed_pattern_at_target("speed_pattern_4", 4),
        // 45 km/h at 250 m permits about 78.5 km/h here: the latch holds the brake even
        // while the train is well below the curve.
        latch_run{"speed_pattern_on_its_curve",
                  [](ats_p_processor& p) { p.set_speed_pattern(1, 45.0, 250.0); },
                  {{90.0, service}, {60.0, service}, {45.0 - margin + 0.1, service}, {45.0 - margin, none}}},
        latch_run{"fixed_limit",
                  [](ats_p_processor& p) { p.set_fixed_limit(beacon::fixed_limit_kmh); },
                  {{beacon::fixed_limit_kmh, none},
                   {beacon::fixed_limit_kmh + 0.1, service},
                   {beacon::fixed_limit_kmh - margin + 0.1, service},
                   {beacon::fixed_limit_kmh - margin, none}}},
        latch_run{"max_speed_limit_releases_10_below",
                  [](ats_p_processor& p) { p.set_max_speed(120.0); },
                  {{120.0, none},
                   {120.1, service},
                   {120.0 - margin, service},
                   {120.0 - max_margin + 0.1, service},
                   {120.0 - max_margin, none}}},
        latch_run{"mode_limit",
                  [](ats_p_processor& p) { p.set_mode_limit(ats_p2::mode_0_limit_kmh); },
                  {{ats_p2::mode_0_limit_kmh, none},
                   {ats_p2::mode_0_limit_kmh + 1.0, service},
                   {ats_p2::mode_0_limit_kmh - margin + 0.1, service},
                   {ats_p2::mode_0_limit_kmh - margin, none}}},
        // The release point cannot go below a stand.
        latch_run{"target_below_the_margin_releases_at_a_stand",
                  [](ats_p_processor& p) { p.set_speed_pattern(1, 3.0, 0.0); },
                  {{10.0, service}, {0.5, service}, {0.0, none}}}),
    [](const auto& info) { return info.param.name; });

// The over-speed latches belong to the library, not to the processor or its patterns.
TEST_F(supervision, over_speed_latch_outlives_resets_and_the_processor) {
    p.set_speed_pattern(1, 45.0, 0.0);
    ASSERT_EQ(at(50.0).brake_demand, service);
    p.reset_supervision();
    p.clear_stop_pattern();
    EXPECT_TRUE(latches.over_speed[ats_p_latches::speed_pattern_1]);

    // A new pattern in the same place finds the latch still set.
    ats_p_processor again{latches};
    again.set_speed_pattern(1, 45.0, 0.0);
    EXPECT_EQ(again.supervise(44.0, 0.0, 44.0, forward).brake_demand, service);

    ats_p_latches fresh;
    ats_p_processor elsewhere{fresh};
    elsewhere.set_speed_pattern(1, 45.0, 0.0);
    EXPECT_EQ(elsewhere.supervise(44.0, 0.0, 44.0, forward).brake_demand, none);
}

// ---------------------------------------------------------------------------------------
// Approach: within the margin of any permitted speed, without a brake demand.

struct approach_case {
    std::string name;
    setup set;
    double speed_kmh;
    bool approach;
};

std::ostream& operator<<(std::ostream& os, const approach_case& c) { return os << c.name; }

class approach : public supervision, public ::testing::WithParamInterface<approach_case> {};

TEST_P(approach, within_the_margin_of_the_permitted_speed) {
    GetParam().set(p);
    const supervision_result r = at(GetParam().speed_kmh);
    EXPECT_EQ(r.approach, GetParam().approach);
    EXPECT_EQ(r.brake_demand, none);
}

constexpr double approach_margin = ats_p_pattern::approach_margin_kmh;

INSTANTIATE_TEST_SUITE_P(
    ats_p, approach,
    ::testing::Values(
        approach_case{"speed_pattern_at_the_margin",
                      [](ats_p_processor& p) { p.set_speed_pattern(2, 45.0, 0.0); },
                      45.0 - approach_margin, true},
        approach_case{"speed_pattern_beyond_the_margin",
                      [](ats_p_processor& p) { p.set_speed_pattern(2, 45.0, 0.0); },
                      45.0 - approach_margin - 0.1, false},
        approach_case{"fixed_limit", [](ats_p_processor& p) { p.set_fixed_limit(20.0); }, 17.0, true},
        approach_case{"max_speed_limit", [](ats_p_processor& p) { p.set_max_speed(120.0); },
                      120.0 - approach_margin, true},
        approach_case{"mode_limit", [](ats_p_processor& p) { p.set_mode_limit(30.0); }, 27.0, true},
        // 10 km/h at 586 m permits 99.931 km/h at the set point.
        approach_case{"signal_stop_pattern",
                      [](ats_p_processor& p) { p.set_signal_stop_pattern(10.0, 586.0); }, 97.0, true},
        approach_case{"signal_stop_pattern_far_below",
                      [](ats_p_processor& p) { p.set_signal_stop_pattern(10.0, 586.0); }, 90.0, false},
        approach_case{"stop_section", [](ats_p_processor& p) { p.set_stop_section(15.0, 150.0); }, 12.0,
                      true},
        // 0 km/h at 300 m permits 70.810 km/h at the set point.
        approach_case{"stop_point_pattern",
                      [](ats_p_processor& p) { p.set_stop_point(0.0, 300.0); }, 68.0, true},
        approach_case{"stop_point_pattern_far_below",
                      [](ats_p_processor& p) { p.set_stop_point(0.0, 300.0); }, 60.0, false},
        approach_case{"nothing_in_force", [](ats_p_processor&) {}, 300.0, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// At exactly the permitted speed: a stop pattern is hit, a speed pattern or limit is not
// exceeded.

// What an ATS-P pattern towards target_kmh at distance_m permits where it is set.
double permitted_where_set(double target_kmh, double distance_m) {
    braking_pattern pattern(ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s, no_limit_speed, 0.0,
                            0.0, false);
    pattern.set_target(target_kmh, distance_m);
    return pattern.pattern_speed(0.0);
}

struct equality_case {
    std::string name;
    setup set;
    double permitted_kmh;  // what the next frame finds
    std::int32_t brake_demand;
};

std::ostream& operator<<(std::ostream& os, const equality_case& c) { return os << c.name; }

class at_the_permitted_speed : public supervision, public ::testing::WithParamInterface<equality_case> {};

TEST_P(at_the_permitted_speed, stop_patterns_are_hit_speed_patterns_not_exceeded) {
    GetParam().set(p);
    const double speed = GetParam().permitted_kmh;
    ASSERT_GT(speed, 0.0);
    ASSERT_LT(speed, no_limit_speed);
    EXPECT_EQ(at(speed).brake_demand, GetParam().brake_demand) << "at " << speed << " km/h";
    // A stop pattern's hit holds the pattern brake at a crawl; the others release there.
    EXPECT_EQ(at(5.0).brake_demand, GetParam().brake_demand);
}

INSTANTIATE_TEST_SUITE_P(
    ats_p, at_the_permitted_speed,
    ::testing::Values(equality_case{"speed_pattern_on_its_curve",
                                    [](ats_p_processor& p) { p.set_speed_pattern(3, 65.0, 250.0); },
                                    permitted_where_set(65.0, 250.0), none},
                      equality_case{"speed_pattern_at_its_target",
                                    [](ats_p_processor& p) { p.set_speed_pattern(3, 65.0, 0.0); }, 65.0, none},
                      equality_case{"max_speed_limit", [](ats_p_processor& p) { p.set_max_speed(120.0); }, 120.0,
                                    none},
                      equality_case{"signal_stop_pattern",
                                    [](ats_p_processor& p) { p.set_signal_stop_pattern(10.0, 586.0); },
                                    permitted_where_set(10.0, 586.0), service},
                      equality_case{"stop_point_pattern", [](ats_p_processor& p) { p.set_stop_point(0.0, 300.0); },
                                    permitted_where_set(0.0, 300.0), service},
                      equality_case{"stop_section", [](ats_p_processor& p) { p.set_stop_section(15.0, 150.0); },
                                    15.0, none}),
    [](const auto& info) { return info.param.name; });

// A stop pattern that has been hit keeps the brake on, however slow the train gets.
TEST_F(supervision, stop_pattern_hit_latches_the_pattern_brake) {
    p.set_signal_stop_pattern(10.0, 586.0);
    ASSERT_EQ(at(100.0).brake_demand, service);
    for (const double speed : {50.0, 5.0, 0.0}) {
        const supervision_result r = at(speed);
        EXPECT_EQ(r.brake_demand, service) << "at " << speed << " km/h";
        EXPECT_TRUE(r.approach) << "at " << speed << " km/h";
    }
}

// ---------------------------------------------------------------------------------------
// Stop section and stop point.

TEST_F(supervision, over_speed_in_the_stop_section_latches_the_emergency_brake) {
    p.set_stop_section(beacon::stop_section_limit_kmh, 150.0);
    EXPECT_EQ(at(beacon::stop_section_limit_kmh, 10.0).brake_demand, none);

    const supervision_result r = at(15.5, 10.0);
    EXPECT_EQ(r.brake_demand, emergency);
    EXPECT_TRUE(r.approach);

    // Out of the section (which ends as stop_section_ends_after_its_length shows), slow:
    // still braking.
    EXPECT_EQ(at(10.0, 200.0).brake_demand, emergency);
    EXPECT_EQ(at(0.0).brake_demand, emergency);
}

TEST_F(supervision, stop_section_ends_after_its_length) {
    const struct {
        double run_m;
        std::int32_t brake_demand;
    } cases[] = {{150.0, emergency}, {150.5, none}};
    for (const auto& c : cases) {
        ats_p_latches own;
        ats_p_processor q{own};
        q.set_stop_section(15.0, 150.0);
        q.supervise(10.0, c.run_m, 10.0, forward);
        EXPECT_EQ(q.supervise(15.5, 0.0, 15.5, forward).brake_demand, c.brake_demand)
            << "after " << c.run_m << " m";
    }
}

TEST_F(supervision, stop_point_is_cleared_at_a_stand) {
    // Standing short of the point: no brake, and the pattern is gone for good: past its
    // point it would permit 0.
    p.set_stop_point(0.0, 300.0);
    EXPECT_EQ(at(20.0, 250.0).brake_demand, none);
    EXPECT_EQ(at(0.0).brake_demand, none);
    EXPECT_EQ(at(10.0, 100.0).brake_demand, none);
}

TEST_F(supervision, standing_at_the_stop_point_hits_it_as_it_is_cleared) {
    p.set_stop_point(0.0, 300.0);
    ASSERT_EQ(at(10.0, 290.0).brake_demand, none);
    // The last metres crept, then standing at the point: permitted 0 <= 0.
    EXPECT_EQ(at(0.0, 10.0).brake_demand, service);
    EXPECT_EQ(at(0.0).brake_demand, service) << "the pattern brake holds";
    // Released, the train moves on: the pattern is gone, or it would permit 0.
    p.lift_pattern_brake();
    EXPECT_EQ(at(10.0, 10.0).brake_demand, none);
}

// ---------------------------------------------------------------------------------------
// Rollback.

struct rollback_case {
    std::int32_t reverser;
    double signed_speed_kmh;
    bool latches;
};

std::ostream& operator<<(std::ostream& os, const rollback_case& c) {
    return os << "reverser " << c.reverser << " at " << c.signed_speed_kmh << " km/h";
}

class rollback : public supervision, public ::testing::WithParamInterface<rollback_case> {};

TEST_P(rollback, running_against_the_reverser_brakes_from_the_next_frame) {
    const rollback_case& c = GetParam();
    const double speed = c.signed_speed_kmh < 0.0 ? -c.signed_speed_kmh : c.signed_speed_kmh;
    EXPECT_EQ(p.supervise(speed, 0.0, c.signed_speed_kmh, c.reverser).brake_demand, none);
    // Stopped since: the latch holds.
    const std::int32_t expected = c.latches ? emergency : none;
    EXPECT_EQ(p.supervise(0.0, 0.0, 0.0, c.reverser).brake_demand, expected);
    EXPECT_EQ(p.supervise(0.0, 0.0, 0.0, c.reverser).brake_demand, expected);
}

INSTANTIATE_TEST_SUITE_P(ats_p, rollback,
                         ::testing::Values(rollback_case{1, -7.0, true}, rollback_case{1, -6.0, false},
                                           rollback_case{1, 7.0, false}, rollback_case{-1, 7.0, true},
                                           rollback_case{-1, 6.0, false}, rollback_case{-1, -7.0, false},
                                           rollback_case{0, -7.0, false}, rollback_case{0, -100.0, false}));

// ---------------------------------------------------------------------------------------
// The resets.

TEST_F(supervision, clear_patterns_keeps_the_max_speed_limit_at_380) {
    p.set_signal_stop_pattern(10.0, 586.0);
    for (int number = 1; number <= ats_p_processor::speed_pattern_count; ++number)
        p.set_speed_pattern(number, 30.0, 0.0);
    p.set_fixed_limit(20.0);
    p.set_max_speed(80.0);
    p.set_mode_limit(30.0);
    p.set_stop_section(15.0, 150.0);
    p.set_stop_point(0.0, 300.0);

    p.clear_patterns();
    const supervision_result r = at(100.0);
    EXPECT_EQ(r.brake_demand, none);
    EXPECT_FALSE(r.approach);
    EXPECT_EQ(at(no_limit_speed - 0.1).brake_demand, none);
    // Above the no-limit speed even the cleared stop section permits too little, so the
    // demand is the emergency brake; the maximum speed's latch shows it supervised at 380.
    EXPECT_EQ(at(390.0).brake_demand, emergency);
    EXPECT_TRUE(latches.over_speed[ats_p_latches::max_speed_limit]);
}

class resets : public supervision {
protected:
    // Patterns in force and every brake latch set by one frame at 100 km/h, backwards
    // against the reverser; ATS-P not in charge, as the fixture leaves it.
    void load() {
        p.set_signal_stop_pattern(10.0, 586.0);
        p.set_speed_pattern(1, 45.0, 250.0);
        p.set_stop_section(15.0, 150.0);
        p.supervise(100.0, 0.0, -100.0, forward);
        const supervision_result r = p.supervise(100.0, 0.0, -100.0, forward);
        ASSERT_EQ(r.brake_demand, emergency);
        ASSERT_TRUE(r.approach);
    }
};

// 10 km/h at 586 m permits 99.931 km/h here: 100 km/h hits it.
TEST_F(resets, clear_stop_pattern_ends_the_signal_stop_and_disengages) {
    p.set_signal_stop_pattern(10.0, 586.0);
    p.set_speed_pattern(1, 120.0, 0.0);
    p.set_stop_section(130.0, 10000.0);
    p.engage();
    ASSERT_EQ(at(100.0).brake_demand, service);

    p.clear_stop_pattern();
    EXPECT_FALSE(p.engaged());
    EXPECT_EQ(at(100.0).brake_demand, none) << "the pattern brake and the signal stop pattern are gone";
    // The other patterns and the emergency latches stay.
    EXPECT_EQ(at(121.0).brake_demand, service) << "speed pattern 1";
    EXPECT_EQ(at(131.0).brake_demand, emergency) << "stop section";
    p.clear_stop_pattern();
    EXPECT_EQ(at(10.0).brake_demand, emergency);
}

TEST_F(resets, reset_supervision_clears_every_pattern_and_brake_and_engages) {
    load();
    ASSERT_FALSE(p.engaged());
    p.reset_supervision();
    EXPECT_TRUE(p.engaged());
    const supervision_result r = at(100.0);
    EXPECT_EQ(r.brake_demand, none);
    EXPECT_FALSE(r.approach);
    // The maximum speed too: it was 360 km/h.
    EXPECT_EQ(at(365.0).brake_demand, none);
}

}  // namespace
}  // namespace korin
