// braking_pattern and speed_limit: the permitted speed along an ATS-P curve, the target
// point, the expiring rule of the signal stop pattern, and limits over a section.
#include "vocabulary/braking_pattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "vocabulary/speed_limit.h"

namespace korin {
namespace {

// Permitted speeds are compared to the metre-and-km/h figures of the route tables.
constexpr double km_h_tolerance = 0.0005;

braking_pattern ats_p_pattern_at_rest() {
    return braking_pattern{ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s,
                           no_limit_speed, 0.0, 0.0, false};
}

TEST(braking_pattern, ats_p_curve_uses_single_precision_deceleration) {
    braking_pattern p = ats_p_pattern_at_rest();
    p.set_target(65.0, 250.0);
    // With 2.4 exactly these would be 17.28 and -1.2, and every permitted speed would drift.
    EXPECT_DOUBLE_EQ(p.slope(), 17.280000686645508);
    EXPECT_DOUBLE_EQ(p.idle_correction_kmh(), -1.2000000476837158);
}

// One run along a freshly set ATS-P pattern: each movement, then the permitted speed.
struct pattern_step {
    double movement_m;
    double permitted_kmh;
    bool active_after;
};

struct pattern_run {
    std::string name;
    double target_speed_kmh;
    double target_distance_m;
    bool expiring;
    std::vector<pattern_step> steps;
};

std::ostream& operator<<(std::ostream& os, const pattern_run& r) { return os << r.name; }

class ats_p_pattern_runs : public ::testing::TestWithParam<pattern_run> {};

TEST_P(ats_p_pattern_runs, permitted_speed_along_the_track) {
    const pattern_run& run = GetParam();
    braking_pattern p = ats_p_pattern_at_rest();
    p.set_target(run.target_speed_kmh, run.target_distance_m);
    double travelled = 0.0;
    for (const pattern_step& s : run.steps) {
        travelled += s.movement_m;
        const double permitted =
            run.expiring ? p.expiring_pattern_speed(s.movement_m) : p.pattern_speed(s.movement_m);
        EXPECT_NEAR(permitted, s.permitted_kmh, km_h_tolerance) << "after " << travelled << " m";
        EXPECT_EQ(p.active(), s.active_after) << "after " << travelled << " m";
    }
    // The target speed survives the expiring rule.
    EXPECT_EQ(p.target_speed_kmh(), run.target_speed_kmh);
}

INSTANTIATE_TEST_SUITE_P(
    routes, ats_p_pattern_runs,
    ::testing::Values(
        pattern_run{"speed_restriction_65_at_250_m",
                    65.0,
                    250.0,
                    false,
                    {{0.0, 91.247, true},
                     {200.0, 70.147, true},
                     // Just short of the point the curve lies below the target speed.
                     {49.99, 63.812, true},
                     {1.0, 65.0, true},
                     // A speed pattern keeps permitting its target speed beyond the point.
                     {500.0, 65.0, true}}},
        pattern_run{"speed_restriction_reached_in_one_frame", 65.0, 250.0, false,
                    {{250.0, 65.0, true}}},
        pattern_run{"running_back_raises_the_permitted_speed", 65.0, 250.0, false,
                    {{200.0, 70.147, true}, {-200.0, 91.247, true}}},
        pattern_run{"signal_stop_10_at_586_m_expires_at_the_point",
                    10.0,
                    586.0,
                    true,
                    {{0.0, 99.931, true},
                     {500.0, 38.644, true},
                     {86.0, no_limit_speed, false},
                     // Running back does not bring an expired pattern back.
                     {-100.0, no_limit_speed, false}}},
        pattern_run{"stop_point_0_at_300_m",
                    0.0,
                    300.0,
                    false,
                    {{0.0, 70.810, true}, {300.0, 0.0, true}, {10.0, 0.0, true}}}),
    [](const auto& info) { return info.param.name; });

TEST(braking_pattern, inactive_pattern_permits_no_limit_and_does_not_advance) {
    braking_pattern p = ats_p_pattern_at_rest();
    EXPECT_EQ(p.pattern_speed(1000.0), no_limit_speed);
    EXPECT_EQ(p.expiring_pattern_speed(1000.0), no_limit_speed);
    EXPECT_EQ(p.travelled_m(), 0.0);

    p.set_target(65.0, 250.0);
    p.pattern_speed(100.0);
    p.clear();
    EXPECT_FALSE(p.active());
    EXPECT_EQ(p.target_speed_kmh(), no_limit_speed);
    EXPECT_EQ(p.pattern_speed(50.0), no_limit_speed);
    EXPECT_EQ(p.travelled_m(), 100.0);
}

TEST(braking_pattern, setting_again_starts_from_the_new_set_point) {
    braking_pattern p = ats_p_pattern_at_rest();
    p.set_target(10.0, 586.0);
    p.expiring_pattern_speed(600.0);
    ASSERT_FALSE(p.active());

    p.set_target(65.0, 250.0);
    EXPECT_TRUE(p.active());
    EXPECT_EQ(p.travelled_m(), 0.0);
    EXPECT_NEAR(p.pattern_speed(0.0), 91.247, km_h_tolerance);
}

TEST(braking_pattern, negative_curve_value_permits_zero) {
    // A negative idle time with a negative rate puts the root below the idle correction:
    // sqrt(0.1 * -7.2 + 1) - 1 = -0.47 km/h.
    braking_pattern p{-1.0, -1.0, no_limit_speed, 0.0, 0.0, false};
    p.set_target(0.0, 0.1);
    EXPECT_EQ(p.pattern_speed(0.0), 0.0);
    EXPECT_EQ(p.expiring_pattern_speed(0.0), 0.0);
    EXPECT_TRUE(p.active());
}

TEST(speed_limit, inactive_until_set) {
    speed_limit limit;
    EXPECT_FALSE(limit.active());
    EXPECT_EQ(limit.current_limit(0.0), no_limit_speed);
    speed_limit built_active{45.0, true};
    EXPECT_EQ(built_active.current_limit(10000.0), 45.0);
}

TEST(speed_limit, limit_without_section_length_never_ends) {
    speed_limit limit;
    limit.set(45.0, 0.0);
    EXPECT_TRUE(limit.active());
    EXPECT_EQ(limit.current_limit(0.0), 45.0);
    EXPECT_EQ(limit.current_limit(100000.0), 45.0);
    EXPECT_TRUE(limit.active());
}

TEST(speed_limit, section_ends_after_its_length) {
    speed_limit limit;
    limit.set(15.0, 100.0);
    EXPECT_EQ(limit.current_limit(60.0), 15.0);
    // The end of the section itself is still inside it.
    EXPECT_EQ(limit.current_limit(40.0), 15.0);
    EXPECT_TRUE(limit.active());
    EXPECT_EQ(limit.current_limit(0.1), no_limit_speed);
    EXPECT_FALSE(limit.active());
    // Running back into the section does not restore an ended limit.
    EXPECT_EQ(limit.current_limit(-50.0), no_limit_speed);
}

TEST(speed_limit, clear_lifts_the_limit) {
    speed_limit limit;
    limit.set(20.0, 0.0);
    limit.clear();
    EXPECT_FALSE(limit.active());
    EXPECT_EQ(limit.current_limit(0.0), no_limit_speed);
}

TEST(speed_limit, distance_run_while_inactive_does_not_shorten_a_new_section) {
    speed_limit limit;
    limit.set(15.0, 100.0);
    limit.clear();
    EXPECT_EQ(limit.current_limit(1000.0), no_limit_speed);
    limit.set(25.0, 100.0);
    EXPECT_EQ(limit.current_limit(100.0), 25.0);
    EXPECT_EQ(limit.current_limit(0.5), no_limit_speed);
}

}  // namespace
}  // namespace korin
