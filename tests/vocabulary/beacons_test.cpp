// The beacon vocabulary: the encoded speed pattern, and which later beacon lifts what an
// earlier one set, as the plot's and report's marks rely on it.
#include "vocabulary/beacons.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korin {
namespace {

// The sign belongs to both parts: -250065 must give -250 m and -65 km/h, as division truncating
// toward zero does. Rounding down instead would give -251 and 935.
TEST(beacons, encoded_speed_pattern_is_length_times_1000_plus_speed) {
    const struct {
        std::int32_t optional;
        std::int32_t speed_kmh;
        std::int32_t length_m;
    } cases[] = {{250065, 65, 250}, {45, 45, 0}, {1000, 0, 1}, {-250065, -65, -250}, {0, 0, 0}};
    for (const auto& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the streamed value tells which
        // one failed.
        EXPECT_EQ(beacon::encoded_speed_kmh(c.optional), c.speed_kmh) << c.optional;
        EXPECT_EQ(beacon::encoded_length_m(c.optional), c.length_m) << c.optional;
    }
}

// The two middle members stay zero, so cases built here differ in type and optional value alone.
host_beacon of(const beacon_def& type, std::int32_t optional = 0) { return {type.type, 0, 0.0f, optional}; }

TEST(beacons, a_speed_pattern_is_lifted_by_its_end_by_itself_again_and_by_sub_command_0) {
    const struct {
        beacon_def set;
        // A whole beacon, not just its type, because a sub command lifts or keeps the pattern
        // depending on its optional value.
        host_beacon later;
        bool lifts;
    } cases[] = {
        {beacon::ats_p_speed_pattern_1, of(beacon::ats_p_speed_pattern_1_end), true},
        {beacon::ats_p_speed_pattern_2, of(beacon::ats_p_speed_pattern_2_end), true},
        {beacon::ats_p_speed_pattern_3, of(beacon::ats_p_speed_pattern_3_end), true},
        {beacon::ats_p_speed_pattern_4, of(beacon::ats_p_speed_pattern_4_end), true},
        {beacon::ats_p_speed_pattern_1, of(beacon::ats_p_speed_pattern_1, 30), true},
        {beacon::ats_p_speed_pattern_3, of(beacon::ats_p_sub_command, beacon::sub_command::end_all), true},
        {beacon::ats_p_speed_pattern_1, of(beacon::ats_p_speed_pattern_2_end), false},
        {beacon::ats_p_speed_pattern_3, of(beacon::ats_p_speed_pattern_1_end), false},
        {beacon::ats_p_speed_pattern_4, of(beacon::ats_p_sub_command, beacon::sub_command::end_stop_pattern), false},
        {beacon::ats_p_speed_pattern_1, of(beacon::ats_p_fixed_limit_end), false},
        // Not a speed pattern: nothing lifts it as one.
        {beacon::ats_p_fixed_limit, of(beacon::ats_p_fixed_limit_end), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(beacon::lifts_speed_pattern(c.later, c.set.type), c.lifts)
            << "type " << c.later.type << " (optional " << c.later.optional << ") after type " << c.set.type;
}

TEST(beacons, the_fixed_limit_is_lifted_by_type_21_and_sub_command_0_only) {
    EXPECT_TRUE(beacon::lifts_fixed_limit(of(beacon::ats_p_fixed_limit_end)));
    EXPECT_TRUE(beacon::lifts_fixed_limit(of(beacon::ats_p_sub_command, beacon::sub_command::end_all)));
    // The type alone must not lift the limit: the same sub command beacon with 1 to 4 leaves it in
    // force.
    for (std::int32_t optional : {1, 2, 3, 4})
        EXPECT_FALSE(beacon::lifts_fixed_limit(of(beacon::ats_p_sub_command, optional))) << optional;
    // Walking the table means that a speed pattern added there is covered here as well.
    for (const auto& p : beacon::speed_patterns) EXPECT_FALSE(beacon::lifts_fixed_limit(of(p.ends)));
}

TEST(beacons, every_type_has_its_meaning_in_both_languages) {
    // The generic parameter lets one check serve both tables, even where their lengths make them
    // different types. An empty table would pass unnoticed.
    const auto check = [](const auto& table) {
        for (const beacon_def& b : table) {
            EXPECT_FALSE(b.meaning.empty()) << b.type;
            EXPECT_FALSE(b.meaning_ja.empty()) << b.type;
            // Catches a text copied from one language into the other, which the two checks for
            // emptiness would let through.
            EXPECT_NE(b.meaning, b.meaning_ja) << b.type;
        }
    };
    check(beacon::ats_s_table);
    check(beacon::ats_p_table);
}

}  // namespace
}  // namespace korin
