// The tilt control switch: key priority, latching and the state after Initialize.
#include "equipment/tilt_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/device_maps.h"

namespace korin::testing {
namespace {

// One step of a script: the keys held during the frame, then the two lamps expected after it.
struct tilt_frame {
    bool c1;
    bool c2;
    bool controlled;  // lamps expected after the frame
    bool restricted;
};

// The maps start afresh with each frame, so a lamp that stays lit must have been written again;
// the selection itself lives in the switch and carries over between frames.
struct tilt_bench {
    void frame(bool c1, bool c2) {
        maps.start_frame();
        maps.keys.write(key::c1.name, c1 ? key::held : key::released);
        maps.keys.write(key::c2.name, c2 ? key::held : key::released);
        tilt.update(maps.panel, maps.keys);
    }
    double controlled() const { return device_maps::value(maps.panel, panel::tilt_controlled); }
    double restricted() const { return device_maps::value(maps.panel, panel::tilt_restricted); }

    device_maps maps;
    tilt_switch tilt;
};

TEST(tilt_switch, keys_select_and_the_selection_latches) {
    // The frame with both keys held, followed by C2 alone, matters: C2 was down already and still
    // takes over once C1 is let go, so the switch goes by the keys held and not by the moment of
    // pressing.
    const std::vector<tilt_frame> script{
        {false, false, true, false},                             // after Initialize: controlled
        {true, false, false, true},                              // C1 restricts
        {false, false, false, true},                             // let go: stays
        {false, true, true, false},                              // C2 controls
        {false, false, true, false}, {true, true, false, true},  // both held: C1 wins
        {false, true, true, false},  {true, false, false, true},
        {true, true, false, true},  // C2 added while C1 is held changes nothing
        {false, false, false, true},
    };
    tilt_bench bench;
    bench.tilt.reset();
    for (std::size_t i = 0; i < script.size(); ++i) {
        const tilt_frame& f = script[i];
        bench.frame(f.c1, f.c2);
        EXPECT_EQ(bench.controlled(), f.controlled ? 1.0 : panel::tilt_controlled.default_value)
            << "frame " << i;
        EXPECT_EQ(bench.restricted(), f.restricted ? 1.0 : panel::tilt_restricted.default_value)
            << "frame " << i;
    }
}

TEST(tilt_switch, reset_brings_back_controlled_tilt) {
    tilt_bench bench;
    bench.tilt.reset();
    bench.frame(true, false);
    ASSERT_EQ(bench.restricted(), 1.0);
    // Called with the restriction latched and no key held afterwards, so the change back comes
    // from reset() alone.
    bench.tilt.reset();
    bench.frame(false, false);
    EXPECT_EQ(bench.controlled(), 1.0);
    EXPECT_EQ(bench.restricted(), panel::tilt_restricted.default_value);
}

TEST(tilt_switch, before_the_first_reset_both_lamps_are_dark_until_a_key) {
    // No reset() here: a new switch has no selection yet, and a key is enough to make one.
    tilt_bench bench;
    bench.frame(false, false);
    EXPECT_EQ(bench.controlled(), panel::tilt_controlled.default_value);
    EXPECT_EQ(bench.restricted(), panel::tilt_restricted.default_value);
    bench.frame(false, true);
    EXPECT_EQ(bench.controlled(), 1.0);
    EXPECT_EQ(bench.restricted(), panel::tilt_restricted.default_value);
}

}  // namespace
}  // namespace korin::testing
