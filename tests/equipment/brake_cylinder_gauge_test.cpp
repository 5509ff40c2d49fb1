// The brake-cylinder gauge: the pressure floored and shown in steps of 3 toward zero.
#include "equipment/brake_cylinder_gauge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/device_maps.h"

namespace korin::testing {
namespace {

struct gauge_case {
    float pressure;
    double shown;
};

TEST(brake_cylinder_gauge, shows_the_floored_pressure_in_steps_of_3) {
    constexpr float huge = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // The int32 range ends on no step of 3: the extremes give the last whole steps.
    constexpr double top_step = std::numeric_limits<std::int32_t>::max() / 3 * 3;
    const gauge_case cases[] = {
        {0.0f, 0.0},
        {-0.0f, 0.0},
        {2.9f, 0.0},
        {3.0f, 3.0},
        {400.7f, 399.0},
        {401.0f, 399.0},
        {402.0f, 402.0},
        // Negative: floored first, then up to the step toward zero.
        {-0.5f, 0.0},
        {-2.5f, -3.0},
        {-3.0f, -3.0},
        {-3.2f, -3.0},
        {huge, top_step},
        {-huge, -top_step},
        {infinity, top_step},
        {-infinity, -top_step},
        {std::numeric_limits<float>::quiet_NaN(), 0.0},
    };
    device_maps maps;
    for (const gauge_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pressure " << c.pressure);
        maps.start_frame();
        show_brake_cylinder_pressure(c.pressure, maps.panel);
        EXPECT_EQ(device_maps::value(maps.panel, panel::bc_pressure_321), c.shown);
    }
}

}  // namespace
}  // namespace korin::testing
