// vehicle_status: what a frame copies from the host, and the handle rules.
#include "vocabulary/vehicle_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace korin {
namespace {

// The ends of the range show that the handle rules neither overflow nor wrap on extreme requests.
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();

host_vehicle_state host_state(std::int32_t time_ms, double location_m, float speed_kmh) {
    // The braces zero the fields not set below, so pressures and current are defined when a frame
    // copies them.
    host_vehicle_state s{};
    s.time_ms = time_ms;
    s.location_m = location_m;
    s.speed_kmh = speed_kmh;
    return s;
}

TEST(vehicle_status, starts_all_zero_with_doors_open) {
    // Being const without an initialiser, this compiles only if vehicle_status sets up its own
    // members, so no caller has to zero it.
    const vehicle_status v;
    EXPECT_FALSE(v.door_closed);
    EXPECT_EQ(v.handles.power, 0);
    EXPECT_EQ(v.handles.brake, 0);
    EXPECT_EQ(v.handles.power_max, 0);
    EXPECT_EQ(v.handles.brake_max, 0);
    EXPECT_EQ(v.handles.emergency_notch, 0);
    EXPECT_EQ(v.handles.ats_notch, 0);
    EXPECT_EQ(v.handles.reverser, 0);
    EXPECT_EQ(v.electric_brake_off_speed_kmh, 0.0f);
    EXPECT_EQ(v.time_ms.current, 0);
    EXPECT_EQ(v.location_m.current, 0.0);
    EXPECT_EQ(v.speed_kmh.current_abs, 0.0f);
}

TEST(vehicle_status, previous_values_are_zero_until_second_frame) {
    vehicle_status v;
    // The first frame has nothing before it, and previous stays 0 instead of copying the current
    // value. A difference taken on this frame is thus 5000 ms, not 0.
    v.take_host_state(host_state(5000, 120.5, -12.5f));
    EXPECT_EQ(v.time_ms.current, 5000);
    EXPECT_EQ(v.time_ms.previous, 0);
    EXPECT_EQ(v.location_m.current, 120.5);
    EXPECT_EQ(v.location_m.previous, 0.0);
    EXPECT_EQ(v.speed_kmh.current, -12.5f);
    // The sign survives in current while the absolute value is kept beside it, so -12.5 is stored
    // as -12.5 and 12.5.
    EXPECT_EQ(v.speed_kmh.current_abs, 12.5f);
    EXPECT_EQ(v.speed_kmh.previous, 0.0f);
    EXPECT_EQ(v.speed_kmh.previous_abs, 0.0f);

    // Previous has to be taken from current before current is overwritten, or both would hold the
    // new frame. The location falls from 120.5 to 120.4, and moving backwards is stored like any
    // other change.
    v.take_host_state(host_state(5016, 120.4, 3.0f));
    EXPECT_EQ(v.time_ms.current, 5016);
    EXPECT_EQ(v.time_ms.previous, 5000);
    EXPECT_EQ(v.location_m.current, 120.4);
    EXPECT_EQ(v.location_m.previous, 120.5);
    EXPECT_EQ(v.speed_kmh.current, 3.0f);
    EXPECT_EQ(v.speed_kmh.current_abs, 3.0f);
    EXPECT_EQ(v.speed_kmh.previous, -12.5f);
    EXPECT_EQ(v.speed_kmh.previous_abs, 12.5f);
}

TEST(vehicle_status, pressures_keep_host_order) {
    vehicle_status v;
    host_vehicle_state s{};
    // Five different values, so two pressures swapped on the way would show.
    s.bc_pressure = 1.0f;
    s.pressure_2 = 2.0f;
    s.pressure_3 = 3.0f;
    s.pressure_4 = 4.0f;
    s.sap_pressure = 5.0f;
    s.current = 99.0f;  // handed to the traction units, not stored
    v.take_host_state(s);
    EXPECT_EQ(v.pressures, (std::array<float, 5>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    // The named accessors read the first and last elements of the array, so its order cannot
    // change without them.
    EXPECT_EQ(v.bc_pressure(), 1.0f);
    EXPECT_EQ(v.sap_pressure(), 5.0f);
}

TEST(vehicle_status, notch_limits_from_host_spec) {
    vehicle_status v;
    // The fields are given by position: brake notches, power notches, then the ATS notch. 77 and
    // 88 are unlike any expected limit, so a mixed-up field would show. The emergency notch is one
    // above the brake notches, 8 + 1 = 9.
    v.set_notch_limits(host_vehicle_spec{8, 5, 2, 77, 88});
    EXPECT_EQ(v.handles.brake_max, 8);
    EXPECT_EQ(v.handles.emergency_notch, 9);
    EXPECT_EQ(v.handles.power_max, 5);
    EXPECT_EQ(v.handles.ats_notch, 2);
}

TEST(vehicle_status, largest_brake_notch_count_keeps_emergency_notch_from_overflowing) {
    vehicle_status v;
    // One more than this count would overflow a signed integer, which is undefined, so the
    // emergency notch stays equal to the brake maximum. The request below is then not above it and
    // is stored as it is.
    v.set_notch_limits(host_vehicle_spec{int32_max, 5, 2, 0, 0});
    EXPECT_EQ(v.handles.emergency_notch, int32_max);
    v.set_brake(int32_max);
    EXPECT_EQ(v.handles.brake, int32_max);
}

// Shared by the power and brake suites. The two notch counts come first, in the order
// host_vehicle_spec takes them.
struct handle_case {
    std::int32_t brake_notches;
    std::int32_t power_notches;
    std::int32_t requested;
    std::int32_t stored;
};

// GoogleTest uses this to describe a failing case; without it the parameter would be printed as
// raw bytes. It must stay in the same namespace as handle_case to be found.
std::ostream& operator<<(std::ostream& os, const handle_case& c) {
    return os << c.brake_notches << " brake / " << c.power_notches << " power notches, requested "
              << c.requested;
}

class set_power_clamp : public ::testing::TestWithParam<handle_case> {};

TEST_P(set_power_clamp, stores_at_most_power_max) {
    const handle_case& c = GetParam();
    vehicle_status v;
    // The limits must be set before the request, because the setter compares with whatever limits
    // are stored at that moment.
    v.set_notch_limits(host_vehicle_spec{c.brake_notches, c.power_notches, 0, 0, 0});
    v.set_power(c.requested);
    EXPECT_EQ(v.handles.power, c.stored);
}

// Only the upper side is limited: 9 becomes 5, while -1 and the smallest integer pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(cases, set_power_clamp,
                         ::testing::Values(handle_case{8, 5, 9, 5}, handle_case{8, 5, 5, 5},
                                           handle_case{8, 5, 4, 4}, handle_case{8, 5, 0, 0},
                                           handle_case{8, 5, -1, -1},
                                           handle_case{8, 5, int32_min, int32_min},
                                           handle_case{8, 5, int32_max, 5},
                                           handle_case{0, 0, 3, 0}));

class set_brake_rule : public ::testing::TestWithParam<handle_case> {};

// The threshold and the replacement differ. With 8 notches, 9 is the emergency notch and is kept,
// but 10 falls back to 8, not to 9.
TEST_P(set_brake_rule, above_emergency_notch_stores_brake_max) {
    const handle_case& c = GetParam();
    vehicle_status v;
    v.set_notch_limits(host_vehicle_spec{c.brake_notches, c.power_notches, 0, 0, 0});
    v.set_brake(c.requested);
    EXPECT_EQ(v.handles.brake, c.stored);
}

INSTANTIATE_TEST_SUITE_P(cases, set_brake_rule,
                         ::testing::Values(handle_case{8, 5, 9, 9}, handle_case{8, 5, 8, 8},
                                           handle_case{8, 5, 10, 8}, handle_case{8, 5, int32_max, 8},
                                           handle_case{8, 5, 0, 0}, handle_case{8, 5, -1, -1},
                                           // No service notches: the emergency notch is 1.
                                           handle_case{0, 0, 1, 1}, handle_case{0, 0, 2, 0}));

// Before the host's vehicle specification every limit is 0.
TEST(vehicle_status, handles_before_vehicle_spec_clamp_to_zero) {
    // With no specification the emergency notch is 0, not 1, so a brake request of 1 is above it
    // and becomes 0. After a specification with no brake notches the same request would be kept.
    // Negative requests pass in both states.
    vehicle_status v;
    v.set_power(3);
    EXPECT_EQ(v.handles.power, 0);
    v.set_brake(1);
    EXPECT_EQ(v.handles.brake, 0);
    v.set_brake(-1);
    EXPECT_EQ(v.handles.brake, -1);
}

TEST(vehicle_status, reverser_is_stored_unchecked) {
    vehicle_status v;
    // 7 and the smallest integer are no usual reverser positions, yet they are stored as given, so
    // code that reads the reverser cannot count on -1, 0 or 1.
    for (std::int32_t r : {-1, 0, 1, 7, int32_min}) {
        v.set_reverser(r);
        EXPECT_EQ(v.handles.reverser, r);
    }
}

}  // namespace
}  // namespace korin
