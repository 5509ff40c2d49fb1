// ATS-S as the host sees it: beacons through SetBeaconData, the bell, lamps and the
// emergency brake in the host's arrays and handle commands.
#include "abi/host_fixture.h"
#include "ats_s/ats_sw.h"

namespace korin::testing {
namespace {

constexpr host_beacon stop_signal_warning{0, 0, 600.0f, 0};

class ats_s_abi : public host_fixture {
public:
    // Running at speed with the power-up check over and its chime reset.
    void running_at(float speed_kmh) {
        host_fixture::running_at(speed_kmh);
        frame();
        ASSERT_EQ(sound_at(sound::ats_s_chime), sound_value::silent);
    }
    bool bell() const { return sound_at(sound::ats_s_bell) == sound_value::continuous; }
};

TEST_F(ats_s_abi, unconfirmed_warning_brakes_until_released_in_the_emergency_notch) {
    running_at(60.0f);
    plugin().SetPower(3);
    plugin().SetBeaconData(stop_signal_warning);
    // The plug-in's clock is the last frame's time until the next Elapse.
    const std::int32_t passed_at = now_ms - frame_ms;
    frame();
    EXPECT_TRUE(bell());
    EXPECT_EQ(panel_at(panel::ats_s_work), 1);
    EXPECT_EQ(sound_at(sound::ats_s_chime), sound_value::continuous);

    // Braking from the first frame at or after the confirmation time.
    while (now_ms < passed_at + ats_sw::confirmation_time_ms) {
        ASSERT_NE(frame().brake, emergency_notch) << "at " << now_ms - frame_ms;
    }
    ASSERT_EQ(now_ms, passed_at + ats_sw::confirmation_time_ms);
    host_handles h = frame();
    EXPECT_EQ(h.brake, emergency_notch);
    EXPECT_EQ(h.power, 0);
    EXPECT_TRUE(bell());

    // The lamp blinks while braking.
    bool lit = false, dark = false;
    for (int i = 0; i < ats_sw::blink_period_ms / frame_ms + 1; ++i) {
        frame();
        lit = lit || panel_at(panel::ats_s_work) == 1;
        dark = dark || panel_at(panel::ats_s_work) == 0;
    }
    EXPECT_TRUE(lit && dark);

    // "B1" alone does not release; with the handle in the emergency notch it does.
    plugin().KeyDown(key(key::b1));
    EXPECT_EQ(frame().brake, emergency_notch);
    plugin().SetBrake(emergency_notch);
    plugin().SetPower(0);
    frame();
    plugin().KeyUp(key(key::b1));
    plugin().SetBrake(0);
    h = frame();
    EXPECT_EQ(h.brake, 0);
    EXPECT_FALSE(bell());
    // Released while moving: the warning lamp stays lit until the train has stood still.
    EXPECT_EQ(panel_at(panel::ats_warning), 1);
    state.speed_kmh = 0.0f;
    frame();
    frame();
    EXPECT_EQ(panel_at(panel::ats_warning), 1);
    frame();
    EXPECT_EQ(panel_at(panel::ats_warning), 0);
    plugin().Dispose();
}

TEST_F(ats_s_abi, confirmation_stops_the_bell_and_the_chime_alternates_until_reset) {
    running_at(40.0f);
    plugin().SetBeaconData(stop_signal_warning);
    run_for(1000);
    plugin().SetBrake(vehicle_spec.ats_notch);
    plugin().KeyDown(key(key::s));
    frame();
    plugin().KeyUp(key(key::s));
    frame();
    EXPECT_FALSE(bell());
    EXPECT_EQ(panel_at(panel::ats_s_work), 0);

    int left = 0, right = 0;
    for (int i = 0; i < 2000 / frame_ms; ++i) {
        EXPECT_NE(frame().brake, emergency_notch);
        left += sound_at(sound::ats_chime_l) == sound_value::play_once;
        right += sound_at(sound::ats_chime_r) == sound_value::play_once;
    }
    EXPECT_GE(left, 2);
    EXPECT_GE(right, 2);
    EXPECT_LE(std::abs(left - right), 1);

    plugin().KeyDown(key(key::a1));
    frame();
    EXPECT_EQ(sound_at(sound::ats_s_chime), sound_value::silent);
    plugin().Dispose();
}

TEST_F(ats_s_abi, speed_checks_brake_at_once_and_a_standing_train_ignores_beacons) {
    running_at(45.0f);
    plugin().SetBeaconData(host_beacon{55, 1, 0.0f, 46});  // below the check speed
    EXPECT_EQ(frame().brake, 0);
    plugin().SetBeaconData(host_beacon{55, 1, 0.0f, 45});  // at it
    EXPECT_EQ(frame().brake, emergency_notch);
    plugin().Dispose();

    running_at(0.0f);
    plugin().SetBeaconData(host_beacon{1, 0, 0.0f, 0});
    plugin().SetBeaconData(stop_signal_warning);
    frame();
    EXPECT_EQ(handles.brake, 0);
    EXPECT_FALSE(bell());
    plugin().Dispose();
}

}  // namespace
}  // namespace korin::testing
