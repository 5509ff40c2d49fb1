// Protection events read from the cab outputs of each frame.
#include "sim/drive/protection_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/drive/sim_frames.h"
#include "sim/text/same_tokens.h"

namespace korin::sim {
namespace {

using testing::quiet_frame;
using testing::set_panel;
using testing::set_sound;

constexpr host_vehicle_spec vehicle{8, 5, 2, 0, 0};  // emergency notch 9

// The events told, as "source kind"; each is told to a Japanese user too, with the same numbers.
std::vector<std::string> kinds(const event_detector& d) {
    // Besides building the list, this checks the wording of each event, so a test that calls it
    // covers the translations too. EXPECT is used because a gtest ASSERT can only stand in a
    // function that returns void.
    std::vector<std::string> k;
    for (const protection_event& e : d.events()) {
        k.push_back(std::string(name_of(e.by)) + " " + std::string(name_of(e.kind)));
        const std::string en = say_in(language::english, e.what), ja = say_in(language::japanese, e.what);
        EXPECT_TRUE(testing::has_japanese(ja) && testing::english_words(ja).empty()) << ja;
        EXPECT_EQ(testing::tokens_by_line(en), testing::tokens_by_line(ja)) << ja;
    }
    return k;
}

// The location is a tenth of the time, so the bell at 16 ms stands at 1.6 m, the place the first
// test expects.
frame_sample ats_s_bell(std::int32_t t, std::int32_t brake) {
    frame_sample f = quiet_frame(t, t / 10.0, 50.0f);
    set_sound(f, "ats_s_bell", -1);
    set_panel(f, "ats_s_work", 1);
    f.commands.brake = brake;
    return f;
}

TEST(protection_events, an_ats_s_warning_ends_in_a_confirmation_only_with_s_held) {
    for (bool s_held : {true, false}) {
        event_detector d(vehicle);
        d.observe(quiet_frame(0), false);
        d.observe(ats_s_bell(16, 0), false);
        // Both rounds feed the same frames with the brake at 4, so the second event can differ
        // only through s_held.
        d.observe(ats_s_bell(32, 4), s_held);
        d.observe(quiet_frame(48), s_held);
        EXPECT_EQ(kinds(d), (std::vector<std::string>{"ATS-S warning",
                                                      s_held ? "ATS-S confirmation" : "ATS-S warning_ended"}));
        EXPECT_EQ(d.events()[0].time_ms, 16);
        EXPECT_DOUBLE_EQ(d.events()[0].location_m, 1.6);
    }
}

TEST(protection_events, an_unanswered_warning_brakes_and_the_release_is_told) {
    event_detector d(vehicle);
    d.observe(ats_s_bell(0, 0), false);
    d.observe(ats_s_bell(16, 9), false);
    d.observe(ats_s_bell(32, 9), false);
    frame_sample released = quiet_frame(48);
    // The driver's own handle is at 9 by now, so the commanded brake does not drop when the
    // protection lets go. The release has to be told all the same.
    released.commands.brake = 9;
    released.driver_brake = 9;
    d.observe(released, false);
    EXPECT_EQ(kinds(d), (std::vector<std::string>{"ATS-S warning", "ATS-S emergency_brake", "ATS-S release"}));
}

TEST(protection_events, an_eb_alarm_that_times_out_is_told_by_the_ats_s_brake) {
    event_detector d(vehicle);
    frame_sample alarm = quiet_frame(0, 0.0, 40.0f);
    set_panel(alarm, "eb_work", 1);
    set_sound(alarm, "eb_alarm", -1);
    d.observe(quiet_frame(0), false);
    d.observe(alarm, false);
    // The alarm began at 0 ms, so the emergency notch comes 5016 ms into it. It must be tied to
    // the unanswered alarm, and the bell in the same frame must not be told as a new ATS-S
    // warning.
    d.observe(ats_s_bell(5016, 9), false);
    EXPECT_EQ(kinds(d), (std::vector<std::string>{"EB alarm", "ATS-S emergency_brake"}));
    EXPECT_NE(say_in(language::english, d.events().back().what).find("EB alarm not answered"), std::string::npos);

    // Answered, the alarm just ends.
    event_detector answered(vehicle);
    answered.observe(alarm, false);
    answered.observe(quiet_frame(100), false);
    EXPECT_EQ(kinds(answered), (std::vector<std::string>{"EB alarm", "EB alarm_reset"}));
}

TEST(protection_events, ats_p_self_test_service_and_emergency_brake_are_told_apart) {
    event_detector d(vehicle);
    // The test and the later service brake both show the work-brake lamp with notch 8; of the
    // panel values set here, only ats_p_failure tells them apart.
    frame_sample test = quiet_frame(0);
    set_panel(test, "ats_p_failure", 1);
    set_panel(test, "ats_p_work_brake", 1);
    test.commands.brake = 8;
    d.observe(test, false);
    d.observe(quiet_frame(5000), false);
    frame_sample service = quiet_frame(6000, 100.0, 80.0f);
    set_panel(service, "ats_p_work_brake", 1);
    service.commands.brake = 8;
    d.observe(service, false);
    // A copy of the service frame with only the time and the brake changed: going from 8 to 9 is
    // an event of its own, with no release between them, and one release then ends both.
    frame_sample emergency = service;
    emergency.time_ms = 6016;
    emergency.commands.brake = 9;
    d.observe(emergency, false);
    d.observe(quiet_frame(7000), false);
    EXPECT_EQ(kinds(d), (std::vector<std::string>{"ATS-P self_test", "ATS-P self_test_ended", "ATS-P service_brake",
                                                  "ATS-P emergency_brake", "ATS-P release"}));
}

TEST(protection_events, mode_0_with_the_power_held_at_notch_2) {
    event_detector d(vehicle);
    d.observe(quiet_frame(0), false);
    frame_sample held = quiet_frame(16);
    set_panel(held, "ats_mode", 0);
    set_sound(held, "ats_s_bell", -1);  // the preventer's bell is not an ATS-S warning
    // The driver asks for notch 5 and the train gets 2. The mode change and the limit are both
    // told from this one frame, the mode first.
    held.driver_power = 5;
    held.commands.power = 2;
    d.observe(held, false);
    EXPECT_EQ(kinds(d), (std::vector<std::string>{"ATS mode ats_mode", "turn-off preventer power_limited"}));
}

}  // namespace
}  // namespace korin::sim
