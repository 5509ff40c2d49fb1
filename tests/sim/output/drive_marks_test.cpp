// A speed pattern's restriction is held past its target point until the beacon that ends it.
#include "sim/output/drive_marks.h"

#include <gtest/gtest.h>

#include <vector>

namespace korin::sim {
namespace {

// Only the place, the type and the optional value vary between cases; the signal stays 4 and the
// distance 0.
beacon_event passed(double location_m, std::int32_t type, std::int32_t optional = 0) {
    return beacon_event{0, location_m, host_beacon{type, 4, 0.0f, optional}};
}

TEST(drive_marks, a_speed_pattern_is_held_until_the_beacon_that_ends_it) {
    struct case_ {
        const char* what;
        std::vector<beacon_event> beacons;
        std::vector<held_restriction> held;
    };
    // The optional value holds the distance to the target in its thousands and the speed in the
    // rest: 200045 passed at 1000 m gives 45 km/h from 1000 + 200 = 1200 m. A pattern still held
    // runs to the drive's end, 3000 m here. One set anew ends at the new beacon, 900 m, not at the
    // new target, 1000 m.
    const case_ cases[] = {
        {"its end beacon", {passed(1000, 8, 200045), passed(1600, 18)}, {{8, 45.0, 1200.0, 1600.0}}},
        {"to the drive's end", {passed(1000, 9, 300025)}, {{9, 25.0, 1300.0, 3000.0}}},
        {"set anew by its own type", {passed(100, 6, 50), passed(900, 6, 100070)},
         {{6, 50.0, 100.0, 900.0}, {6, 70.0, 1000.0, 3000.0}}},
        {"another pattern's end leaves it", {passed(0, 10, 30), passed(500, 18), passed(800, 20)},
         {{10, 30.0, 0.0, 800.0}}},
        {"ended by the sub-command 0", {passed(0, 8, 100040), passed(700, 25, 0)}, {{8, 40.0, 100.0, 700.0}}},
        {"ended before its target point", {passed(0, 8, 500040), passed(300, 18)}, {}},
        {"not a speed pattern", {passed(0, 3), passed(10, 11), passed(20, 12, 300)}, {}},
    };
    for (const case_& c : cases) {
        const std::vector<held_restriction> held = held_restrictions(c.beacons, 3000.0);
        // Asserted, not expected, because the loop below indexes both lists by the size of one.
        ASSERT_EQ(held.size(), c.held.size()) << c.what;
        for (std::size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(held[i].beacon_type, c.held[i].beacon_type) << c.what;
            // Exact comparison holds for these doubles, as all speeds and places here are whole
            // numbers.
            EXPECT_EQ(held[i].speed_kmh, c.held[i].speed_kmh) << c.what;
            EXPECT_EQ(held[i].from_m, c.held[i].from_m) << c.what;
            EXPECT_EQ(held[i].to_m, c.held[i].to_m) << c.what;
        }
    }
}

}  // namespace
}  // namespace korin::sim
