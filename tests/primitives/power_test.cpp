// power: the supply band, the latched over-voltage trip and the power-up edge.
#include "primitives/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace korin {
namespace {

// A supply is fed one voltage level after another, and the tests look at whether it is on, whether
// it was on before, and whether it has tripped. Both limits belong to the band; a level above the
// upper one latches the supply off until a reset, while one below the lower only switches it off
// for as long as it lasts. The power-up edge follows from the two flags: on now and not on before.
constexpr double upper = protection_supply_upper;
constexpr double lower = protection_supply_lower;
// The nearest double past the limit, so the tests tell a strict comparison from one that includes
// the limit.
const double just_above_upper = std::nextafter(upper, std::numeric_limits<double>::infinity());
const double just_below_lower = std::nextafter(lower, -std::numeric_limits<double>::infinity());
constexpr double nominal = 100.0;
// NaN never equals itself, so the script loop has to recognise this step with std::isnan and not
// with ==.
constexpr double reset = std::numeric_limits<double>::quiet_NaN();  // marks a reset step

// After each update (or reset): the supply's state.
struct step {
    double level;
    bool on;
    bool was_on;
    bool tripped;
};

struct scenario {
    std::string name;
    std::vector<step> steps;
};

std::ostream& operator<<(std::ostream& os, const scenario& s) { return os << s.name; }

class power_rules : public ::testing::TestWithParam<scenario> {};

TEST_P(power_rules, state_after_each_update) {
    power supply(upper, lower);
    int line = 0;
    for (const step& s : GetParam().steps) {
        if (std::isnan(s.level))
            supply.reset();
        else
            supply.update(s.level);
        EXPECT_EQ(supply.on, s.on) << "step " << line;
        EXPECT_EQ(supply.was_on, s.was_on) << "step " << line;
        // Tripped, it stays off at a level in its band.
        power probe = supply;
        // The trip is found out by trying a good level on a copy; the same update on supply itself
        // would move was_on and spoil the next step.
        probe.update(nominal);
        EXPECT_EQ(probe.on, !s.tripped) << "step " << line;
        ++line;
    }
}

// Falling below the band moves was_on along: after 100, 89.9 gives off with was_on true, and the
// next low level gives was_on false. Tripped, the supply leaves was_on as it stood at the trip, so
// it stays true through both later updates at 100 until the reset clears it.
INSTANTIATE_TEST_SUITE_P(
    scripts, power_rules,
    ::testing::Values(
        scenario{"upper_limit_itself_is_in_band", {{upper, true, false, false}}},
        scenario{"lower_limit_itself_is_in_band", {{lower, true, false, false}}},
        scenario{"just_above_upper_trips_and_stays_off_until_reset",
                 {{nominal, true, false, false},
                  {just_above_upper, false, true, true},
                  {nominal, false, true, true},
                  {nominal, false, true, true},
                  {reset, false, false, false},
                  {nominal, true, false, false}}},
        scenario{"trip_from_off_latches_too",
                 {{125.0001, false, false, true}, {nominal, false, false, true}}},
        scenario{"below_lower_switches_off_without_trip",
                 {{nominal, true, false, false},
                  {89.9, false, true, false},
                  {just_below_lower, false, false, false},
                  {nominal, true, false, false}}},
        scenario{"unpowered_level_zero_stays_off",
                 {{0.0, false, false, false}, {0.0, false, false, false}}},
        scenario{"reset_switches_a_working_supply_off",
                 {{nominal, true, false, false}, {reset, false, false, false}}}),
    [](const ::testing::TestParamInfo<scenario>& info) { return info.param.name; });

// The edge on which ATS-S and ATS-P re-initialise: once per power-up, whatever the levels.
TEST(power, power_up_edge_occurs_once_per_power_up) {
    power supply(upper, lower);
    const std::vector<double> levels{0.0, nominal, nominal, nominal, 0.0, 0.0, lower, upper};
    // True at index 1, the first level in the band, and at index 6, where lower itself brings the
    // supply back after two zeros; the step from lower to upper stays in the band and gives no
    // edge.
    const std::vector<bool> edge{false, true, false, false, false, false, true, false};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        supply.update(levels[i]);
        EXPECT_EQ(supply.powered_up(), edge[i]) << "update " << i << " at " << levels[i];
        EXPECT_EQ(supply.powered_up(), supply.on && !supply.was_on);
    }
}

TEST(power, reset_brings_back_powered_up_edge) {
    power supply(upper, lower);
    supply.update(nominal);
    supply.update(nominal);
    // The second update must have used up the first edge, or the last check would prove nothing
    // about the reset.
    ASSERT_FALSE(supply.powered_up());
    supply.reset();
    supply.update(nominal);
    EXPECT_TRUE(supply.powered_up());
}

TEST(power, supply_that_rests_on_gives_no_edge_after_reset) {
    // With the third argument true the supply starts with both on and was_on set, so its first
    // good level is no power-up.
    power supply(upper, lower, true);
    EXPECT_TRUE(supply.on);
    supply.update(nominal);
    EXPECT_FALSE(supply.powered_up());
    supply.update(0.0);
    // Reset returns to the state given at construction, here on, although the level of 0.0 had
    // just switched the supply off.
    supply.reset();
    EXPECT_TRUE(supply.on);
    EXPECT_TRUE(supply.was_on);
}

TEST(power, traction_band_trips_above_its_own_limit) {
    power supply(120.0, lower);
    supply.update(120.0);
    EXPECT_TRUE(supply.on);
    // The second argument of nextafter only gives the direction, so this is the smallest step from
    // 120.0 towards upper.
    supply.update(std::nextafter(120.0, upper));
    supply.update(100.0);
    EXPECT_FALSE(supply.on) << "tripped";
}

}  // namespace
}  // namespace korin
