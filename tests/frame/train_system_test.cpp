// The frame cycle through train_system: defaults, host arrays, handle commands.
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

using frame_test = frame_fixture;

TEST_F(frame_test, driver_positions_reach_host_when_doors_closed) {
    start();
    train.door_close();
    train.set_power(3);
    train.set_brake(0);
    const host_handles h = step();
    EXPECT_EQ(h.power, 3);
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.constant_speed, 0);
}

}  // namespace
}  // namespace korin::testing
