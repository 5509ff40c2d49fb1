// One frame as the host sees it: the handle commands and the panel and sound arrays.
#include <map>

#include "abi/host_fixture.h"

namespace korin::testing {
namespace {

using frame_abi = host_fixture;

TEST_F(frame_abi, handle_commands_follow_the_driver_within_the_notch_limits) {
    start();
    pass_self_test();
    plugin().DoorClose();
    plugin().SetBrake(3);
    host_handles h = frame();
    EXPECT_EQ(h.brake, 3);
    EXPECT_EQ(h.power, 0);
    EXPECT_EQ(h.reverser, 0);
    EXPECT_EQ(h.constant_speed, 0);

    plugin().SetBrake(emergency_notch + 1);  // beyond the emergency notch: the highest service notch
    EXPECT_EQ(frame().brake, vehicle_spec.brake_notches);
    plugin().SetBrake(emergency_notch);
    EXPECT_EQ(frame().brake, emergency_notch);

    // Power is clamped to the train's notches; the reverser hold needs power first.
    plugin().SetBrake(0);
    plugin().SetReverser(1);
    plugin().SetPower(vehicle_spec.power_notches + 4);
    frame();
    h = run_for(1500);
    EXPECT_EQ(h.power, vehicle_spec.power_notches);
    EXPECT_EQ(h.reverser, 1);
    plugin().Dispose();
}

TEST_F(frame_abi, arrays_carry_the_listed_indices_and_nothing_else) {
    start();
    plugin().DoorClose();
    plugin().SetBrake(4);
    // Past the ATS-S power-up check and the ATS-P self-test, with the chime reset by "A1".
    pass_self_test();
    plugin().KeyDown(key(key::a1));
    frame();
    plugin().KeyUp(key(key::a1));
    fill_arrays();
    frame();

    // What the devices show at rest; everything else is the vocabulary's default.
    const std::map<std::string_view, std::int32_t> shown{
        {panel::ats_s_power.name.text(), 1},           // ATS-S awake
        {panel::ats_mode.name.text(), 1},              // mode 1 after Initialize
        {panel::brake_notch_indicator.name.text(), 4}, // the driver's brake notch
        {panel::ats_p_power.name.text(), 1},           // ATS-P powered
        {panel::tilt_controlled.name.text(), 1},       // tilt controlled after Initialize
    };
    std::array<bool, 1024> listed{};
    for (const host_array_row& row : panel::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        listed[i] = true;
        const auto found = shown.find(row.signal.name.text());
        const double expected = found != shown.end() ? found->second : row.signal.default_value;
        EXPECT_EQ(panel[i], expected) << "panel " << row.index << " " << row.signal.name.text();
    }
    for (std::size_t i = 0; i < panel.size(); ++i) {
        if (listed[i]) continue;
        ASSERT_EQ(panel[i], host_filler) << "panel " << i << " was written";
    }

    listed.fill(false);
    for (const host_array_row& row : sound::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        listed[i] = true;
        if (row.signal.name.text() == sound::bm_loop.name.text()) {
            // Initialize restarts the blower's clock: it loops from 4.2 s to 3 minutes.
            EXPECT_EQ(sound[i], sound_value::continuous);
            continue;
        }
        if (row.signal.name.text() == sound::cooler_fan.name.text()) {
            // In or out of the cooler season, depending on the day the test runs.
            EXPECT_TRUE(sound[i] == sound_value::silent || sound[i] == sound_value::continuous);
            continue;
        }
        EXPECT_EQ(sound[i], row.signal.default_value) << "sound " << row.index << " " << row.signal.name.text();
    }
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (listed[i]) continue;
        ASSERT_EQ(sound[i], host_filler) << "sound " << i << " was written";
    }
    plugin().Dispose();
}

TEST_F(frame_abi, keys_stay_held_across_frames_and_initialize) {
    start();
    plugin().KeyDown(key(key::e));  // ATS mode 0 while held
    run_for(100);
    EXPECT_EQ(panel_at(panel::ats_mode), 0);
    plugin().Initialize(0);  // mode back to 1, but "E" is still held
    frame();
    EXPECT_EQ(panel_at(panel::ats_mode), 0);
    plugin().KeyUp(key(key::e));
    plugin().KeyDown(key(key::g));
    frame();
    EXPECT_EQ(panel_at(panel::ats_mode), 2);
    plugin().KeyUp(key(key::g));
    frame();
    EXPECT_EQ(panel_at(panel::ats_mode), 2);  // the selector latches

    // Key numbers outside the sixteen are ignored.
    for (std::int32_t outside : {16, -1, 99}) {
        plugin().KeyDown(outside);
        plugin().KeyUp(outside);
    }
    frame();
    EXPECT_EQ(panel_at(panel::ats_mode), 2);
    plugin().Dispose();
}

}  // namespace
}  // namespace korin::testing
