// The onboard equipment as the host sees it: the EB vigilance device re-armed by the
// driver's handles, the traction units' lamps and sounds, the cab switches and the gauge.
#include <string>

#include "abi/host_fixture.h"
#include "equipment/eb_device.h"

namespace korin::testing {
namespace {

class equipment_abi : public host_fixture {
public:
    bool alarm() const {
        return panel_at(panel::eb_work) == 1 && sound_at(sound::eb_alarm) == sound_value::continuous;
    }
    // Frames until the alarm sounds or limit_ms has passed; the time it sounded, or -1.
    std::int32_t run_until_alarm(std::int32_t limit_ms) {
        const std::int32_t end = now_ms + limit_ms;
        while (now_ms < end) {
            const std::int32_t at = now_ms;
            frame();
            if (alarm()) return at;
        }
        return -1;
    }
};

TEST_F(equipment_abi, eb_alarms_after_a_minute_without_the_driver_and_ats_s_then_brakes) {
    running_at(20.0f);
    plugin().SetPower(0);  // the driver's last action, at the last frame's clock
    const std::int32_t acted_at = now_ms - frame_ms;
    const std::int32_t alarmed_at = run_until_alarm(eb_device::watch_time_ms + 1000);
    ASSERT_NE(alarmed_at, -1);
    EXPECT_GE(alarmed_at, acted_at + eb_device::watch_time_ms);
    EXPECT_LT(alarmed_at, acted_at + eb_device::watch_time_ms + frame_ms);
    EXPECT_NE(handles.brake, emergency_notch);

    // Five more seconds and ATS-S applies the emergency brake.
    run_for(eb_device::alarm_time_ms + frame_ms);
    EXPECT_EQ(handles.brake, emergency_notch);
    EXPECT_FALSE(alarm());
    plugin().Dispose();
}

TEST_F(equipment_abi, the_horn_silences_the_alarm_and_starts_the_minute_again) {
    running_at(20.0f);
    plugin().HornBlow(1);
    ASSERT_NE(run_until_alarm(eb_device::watch_time_ms + 1000), -1);
    plugin().HornBlow(2);
    frame();
    EXPECT_FALSE(alarm());
    run_for(eb_device::watch_time_ms - 1000);
    EXPECT_FALSE(alarm());
    EXPECT_NE(handles.brake, emergency_notch);
    plugin().Dispose();
}

TEST_F(equipment_abi, eb_stays_silent_when_not_equipped_or_in_ats_mode_0) {
    std::string text(good_unit_specification);
    const std::string key_line = "#EB\n1\n";
    text.replace(text.find(key_line), key_line.size(), "#EB\n0\n");
    copy.write_unit_specification(text);
    running_at(20.0f);
    EXPECT_EQ(run_until_alarm(eb_device::watch_time_ms + eb_device::alarm_time_ms + 1000), -1);
    EXPECT_NE(handles.brake, emergency_notch);
    plugin().Dispose();

    copy.write_unit_specification(good_unit_specification);
    copy.unload();
    running_at(20.0f);
    plugin().KeyDown(key(key::e));  // mode 0: ATS-P cuts the EB and ATS-S supplies
    frame();
    plugin().KeyUp(key(key::e));
    EXPECT_EQ(run_until_alarm(eb_device::watch_time_ms + eb_device::alarm_time_ms + 1000), -1);
    EXPECT_NE(handles.brake, emergency_notch);

    // The turn-off preventer holds power at notch 2 with the ATS-S bell.
    plugin().SetReverser(1);
    plugin().SetPower(4);
    run_for(2000);
    EXPECT_EQ(handles.power, 2);
    EXPECT_EQ(sound_at(sound::ats_s_bell), sound_value::continuous);
    plugin().Dispose();
}

TEST_F(equipment_abi, traction_units_follow_the_power_and_the_electric_brake) {
    running_at(30.0f);
    plugin().SetReverser(1);
    plugin().SetPower(1);
    run_for(3000);  // past the changeover hold and every unit's pick-up
    for (const signal_def* unit : {&panel::unit1, &panel::unit2, &panel::unit3, &panel::unit4,
                                   &panel::unit5, &panel::unit6})
        EXPECT_EQ(panel_at(*unit), 1) << unit->name.text();
    EXPECT_EQ(panel[42], 1);  // unit4's second lamp
    EXPECT_EQ(panel[43], 1);  // unit3's second lamp
    EXPECT_EQ(sound_at(sound::chopper), sound_value::continuous);

    // Braking on the motors lights the electric-brake lamp while the current regenerates.
    plugin().SetPower(0);
    plugin().SetBrake(3);
    state.current = -150.0f;
    run_for(1000);
    EXPECT_EQ(panel_at(panel::electric_brake), 1);
    state.current = -50.0f;
    frame();
    EXPECT_EQ(panel_at(panel::electric_brake), 0);

    // Emergency: every unit drops out within its spread.
    plugin().SetBrake(emergency_notch);
    run_for(200);
    EXPECT_EQ(panel_at(panel::unit1), 0);
    EXPECT_EQ(sound_at(sound::chopper), sound_value::silent);
    plugin().Dispose();
}

TEST_F(equipment_abi, cab_switches_latch_and_the_gauge_steps_by_three) {
    running_at(0.0f);
    EXPECT_EQ(panel_at(panel::tilt_controlled), 1);
    EXPECT_EQ(panel_at(panel::tilt_restricted), 0);
    plugin().KeyDown(key(key::c1));
    frame();
    plugin().KeyUp(key(key::c1));
    plugin().KeyDown(key(key::l));
    frame();
    plugin().KeyUp(key(key::l));
    frame();
    EXPECT_EQ(panel_at(panel::tilt_controlled), 0);
    EXPECT_EQ(panel_at(panel::tilt_restricted), 1);
    EXPECT_EQ(panel_at(panel::anti_snow_brake), 1);

    state.bc_pressure = 400.7f;
    frame();
    EXPECT_EQ(panel_at(panel::bc_pressure_321), 399);
    plugin().Dispose();
}

}  // namespace
}  // namespace korin::testing
