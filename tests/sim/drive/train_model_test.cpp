// The simulated train's response to the commands.
#include "sim/drive/train_model.h"

#include <gtest/gtest.h>

namespace korin::sim {
namespace {

train_description a_train() {
    train_description t;
    t.vehicle = {8, 5, 2, 0, 0};
    t.acceleration_kmh_s = {1.0, 1.5, 2.0, 2.5, 3.0};
    t.deceleration_kmh_s = {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0};
    t.emergency_deceleration_kmh_s = 5.0;
    t.resistance_kmh_s = 0.0;
    t.resistance_per_kmh2 = 0.0;
    t.brake_cylinder_max_kpa = 500.0;
    return t;
}

TEST(train_model, pressures_follow_the_brake_command_with_a_lag_and_settle_exactly) {
    const train_description t = a_train();
    train_model train(t);
    train.step({4, 0, 0, 0}, 0.016);
    const host_vehicle_state first = train.state(16);
    // Notch 4 of 2.0 km/h/s against 5.0 at 500 kPa: 200 kPa, reached at the pipe's and
    // the cylinder's own rates, the pipe first.
    EXPECT_GT(first.sap_pressure, first.bc_pressure);
    EXPECT_LT(first.sap_pressure, 200.0f);
    for (int i = 0; i < 200; ++i) train.step({4, 0, 0, 0}, 0.016);
    // Steady pressure must be exactly steady, or the straight-air-pipe lamp never lights.
    EXPECT_EQ(train.state(0).bc_pressure, 200.0f);
    EXPECT_EQ(train.state(0).sap_pressure, 200.0f);
}

TEST(train_model, brakes_stop_the_train_without_running_it_backwards) {
    train_description t = a_train();
    t.start_kmh = 10.0;
    train_model train(t);
    for (int i = 0; i < 1000; ++i) train.step({9, 0, 1, 0}, 0.016);
    EXPECT_EQ(train.speed_kmh(), 0.0);
    EXPECT_GT(train.location_m(), 0.0);
}

TEST(train_model, power_drives_in_the_reverser_direction_and_the_brake_wins) {
    const train_description t = a_train();
    train_model back(t), braked(t), neutral(t);
    for (int i = 0; i < 100; ++i) {
        back.step({0, 2, -1, 0}, 0.016);
        braked.step({1, 5, 1, 0}, 0.016);
        neutral.step({0, 5, 0, 0}, 0.016);
    }
    EXPECT_NEAR(back.speed_kmh(), -1.5 * 1.6, 1e-9);
    EXPECT_LT(back.location_m(), 0.0);
    EXPECT_EQ(back.state(0).current, 200.0f);  // motoring current either way
    EXPECT_EQ(braked.speed_kmh(), 0.0);
    EXPECT_EQ(neutral.speed_kmh(), 0.0);
    EXPECT_EQ(neutral.state(0).current, 0.0f);
}

}  // namespace
}  // namespace korin::sim
