// Host input that is not a finite number, where it reaches a braking curve: a beacon
// distance of NaN, a location of infinity. The curve then gives NaN, which the train
// takes as a permitted speed of 0 and brakes on: the safe side.
#include <cstdint>
#include <limits>

#include "abi/host_fixture.h"

namespace korin::testing {
namespace {

constexpr float nan_m = std::numeric_limits<float>::quiet_NaN();
constexpr double infinity_m = std::numeric_limits<double>::infinity();

class non_finite_input_abi : public host_fixture {
public:
    bool ats_p_braking() const { return panel_at(panel::ats_p_work_brake) == 1; }

    // A few frames on at the set speed, the train moving.
    void run_on(int frames) {
        for (int i = 0; i < frames; ++i) {
            state.location_m += state.speed_kmh / 3.6 * frame_ms / 1000.0;
            frame();
        }
    }
};

// A stop pattern far ahead leaves a slow train alone; one at a NaN distance brakes it.
// Optional 1 arms the pattern whatever an earlier train of the library left.
TEST_F(non_finite_input_abi, ats_p_stop_pattern_at_a_nan_distance_brakes) {
    struct stop_case {
        float distance_m;
        bool brakes;
    };
    for (const stop_case c : {stop_case{900.0f, false}, stop_case{nan_m, true}}) {
        SCOPED_TRACE(c.distance_m);
        running_at(40.0f);
        plugin().SetBeaconData(host_beacon{3, 0, c.distance_m, 1});
        run_on(5);
        EXPECT_EQ(ats_p_braking(), c.brakes);
        EXPECT_EQ(handles.brake == emergency_notch - 1, c.brakes);
        plugin().Dispose();
    }
}

// A 45 km/h speed pattern does not brake a train at 42 km/h; a location of infinity puts
// the train past its target, and the finite location after it makes the distance run NaN.
TEST_F(non_finite_input_abi, ats_p_speed_pattern_after_an_infinite_location_brakes) {
    running_at(42.0f);
    plugin().SetBeaconData(host_beacon{8, 0, 0.0f, 200045});
    run_on(5);
    ASSERT_FALSE(ats_p_braking());

    state.location_m = infinity_m;
    frame();
    EXPECT_FALSE(ats_p_braking());  // past the target: the target speed, above 42 km/h

    state.location_m = 1000.0;
    frame();
    EXPECT_TRUE(ats_p_braking());
    EXPECT_EQ(handles.brake, emergency_notch - 1);
    plugin().Dispose();
}

// The ATS-S stop pattern check brakes at a red signal whatever the distance, a NaN one
// included, and lets a train pass a proceed signal.
TEST_F(non_finite_input_abi, ats_s_stop_pattern_check_at_a_nan_distance_brakes) {
    struct check_case {
        std::int32_t signal;
        float distance_m;
        std::int32_t brake;
    };
    for (const check_case c : {check_case{0, 900.0f, emergency_notch}, check_case{0, nan_m, emergency_notch},
                               check_case{1, nan_m, 0}}) {
        SCOPED_TRACE(::testing::Message() << "signal " << c.signal << ", " << c.distance_m << " m");
        running_at(40.0f);
        frame();
        plugin().SetBeaconData(host_beacon{50, c.signal, c.distance_m, 0});
        EXPECT_EQ(frame().brake, c.brake);
        plugin().Dispose();
    }
}

}  // namespace
}  // namespace korin::testing
