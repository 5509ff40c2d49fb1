// The anti-snow brake switch: key priority, latching and the state after Initialize.
#include "equipment/anti_snow_switch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/device_maps.h"

namespace korin::testing {
namespace {

// Drives the anti-snow switch one frame at a time with held or released keys and checks the brake
// lamp it leaves on the panel. A bench owns the maps and the switch, so the latched state carries
// over between frames within one test and starts anew in the next.
struct snow_frame {
    bool k;  // off
    bool l;  // on
    bool lit;
};

struct snow_bench {
    void frame(bool k, bool l) {
        maps.start_frame();
        maps.keys.write(key::k.name, k ? key::held : key::released);
        maps.keys.write(key::l.name, l ? key::held : key::released);
        anti_snow.update(maps.panel, maps.keys);
    }
    bool lit() const {
        const double lamp = device_maps::value(maps.panel, panel::anti_snow_brake);
        // A dark lamp must read exactly the default value; anything other than that or 1.0 fails
        // here instead of passing as unlit.
        EXPECT_TRUE(lamp == 1.0 || lamp == panel::anti_snow_brake.default_value) << lamp;
        return lamp == 1.0;
    }

    device_maps maps;
    anti_snow_switch anti_snow;
};

TEST(anti_snow_switch, l_turns_it_on_k_off_and_the_state_latches) {
    const std::vector<snow_frame> script{
        {false, false, false},  // after Initialize: off
        {false, true, true},   {false, false, true}, {true, false, false},
        {false, false, false}, {false, true, true},  {true, true, false},  // both held: off wins
        {false, true, true},   {true, true, false},  {false, false, false},
    };
    snow_bench bench;
    bench.anti_snow.reset();
    for (std::size_t i = 0; i < script.size(); ++i) {
        bench.frame(script[i].k, script[i].l);
        EXPECT_EQ(bench.lit(), script[i].lit) << "frame " << i;
    }
}

TEST(anti_snow_switch, reset_turns_it_off) {
    snow_bench bench;
    bench.frame(false, true);
    ASSERT_TRUE(bench.lit());
    bench.anti_snow.reset();
    // Both keys are released, so a latch that survived the reset would still light the lamp.
    bench.frame(false, false);
    EXPECT_FALSE(bench.lit());
}

}  // namespace
}  // namespace korin::testing
