// The cooler fan: running through the season, untouched out of it.
#include "equipment/cooler_fan.h"

#include <gtest/gtest.h>

#include "support/device_maps.h"

namespace korin::testing {
namespace {

TEST(cooler_fan, runs_in_season_and_writes_nothing_out_of_it) {
    device_maps maps;
    maps.start_frame();
    run_cooler_fan(true, maps.sound);
    EXPECT_EQ(device_maps::value(maps.sound, sound::cooler_fan), sound_value::continuous);

    // Out of season the frame start's silence stays, as does anything already there.
    for (const double before : {sound::cooler_fan.default_value, sound_value::play_once}) {
        maps.start_frame();
        maps.sound.write(sound::cooler_fan.name, before);
        run_cooler_fan(false, maps.sound);
        EXPECT_EQ(device_maps::value(maps.sound, sound::cooler_fan), before);
    }
}

}  // namespace
}  // namespace korin::testing
