// Brake-handle sounds, the straight-air-pipe lamp and the brake notch indicator, as the
// first device of the frame leaves them.
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

// Runs the whole train frame by frame through the shared fixture and checks what the brake handle
// and the straight-air-pipe pressure leave on the sounds and lamps. Each helper sets one input and
// then steps a single frame, so an expectation always concerns the latest frame. Most results
// depend on the previous frame as well, which makes the order of the calls part of each test.
constexpr std::int32_t once = static_cast<std::int32_t>(sound_value::play_once);
constexpr std::int32_t none = static_cast<std::int32_t>(sound_value::no_change);

class brake_handle_test : public frame_fixture {
protected:
    // default_spec: eight service notches, emergency notch 9.
    static constexpr std::int32_t emergency = 9;

    void brake_frame(std::int32_t notch) {
        train.set_brake(notch);
        step();
    }

    // All three sounds are compared every time, so a second sound played beside the expected one
    // also fails.
    void expect_sounds(std::int32_t eb_to_service, std::int32_t service, std::int32_t service_to_off) {
        EXPECT_EQ(heard(sound::brake_eb_to_service), eb_to_service);
        EXPECT_EQ(heard(sound::brake_service), service);
        EXPECT_EQ(heard(sound::brake_service_to_off), service_to_off);
    }

    std::int32_t sap_frame(float pressure) {
        state.sap_pressure = pressure;
        step();
        return lamp(panel::sap);
    }
};

struct handle_move {
    std::int32_t from;
    std::int32_t to;
    std::int32_t eb_to_service;
    std::int32_t service;
    std::int32_t service_to_off;
};

// Leaving notch 9 gives the emergency sound whatever the target. Otherwise a lower notch gives the
// service sound when the move starts at 2 or above, even down to 0, and only 1 to 0 gives the
// release sound. Raising or holding the notch is silent.
TEST_F(brake_handle_test, handle_move_plays_its_sound) {
    start();
    const handle_move moves[] = {
        {emergency, 5, once, none, none},
        {emergency, 8, once, none, none},
        {emergency, 0, once, none, none},  // straight to release: still only the emergency sound
        {5, 3, none, once, none},
        {8, 1, none, once, none},
        {2, 1, none, once, none},
        {3, 0, none, once, none},
        {2, 0, none, once, none},
        {1, 0, none, none, once},
        {0, 4, none, none, none},
        {4, 4, none, none, none},
        {1, 2, none, none, none},
        {4, emergency, none, none, none},
        {emergency, emergency, none, none, none},
        {0, 0, none, none, none},
    };
    for (const handle_move& m : moves) {
        SCOPED_TRACE(::testing::Message() << "brake " << m.from << " -> " << m.to);
        // Sets the starting notch only; its own sounds go unchecked because they depend on where
        // the row before ended.
        brake_frame(m.from);
        brake_frame(m.to);
        expect_sounds(m.eb_to_service, m.service, m.service_to_off);
    }
}

TEST_F(brake_handle_test, sound_plays_in_the_frame_of_the_move_only) {
    start();
    brake_frame(emergency);
    brake_frame(4);
    expect_sounds(once, none, none);
    brake_frame(4);
    expect_sounds(none, none, none);
}

// From 0 to 1 is a rise and stays silent, whereas a remembered notch of 2 or more would have
// sounded.
TEST_F(brake_handle_test, first_frame_compares_with_release) {
    start();
    brake_frame(1);
    expect_sounds(none, none, none);
}

TEST_F(brake_handle_test, initialize_keeps_the_last_brake_notch) {
    start();
    brake_frame(emergency);
    train.initialize();
    // Only a remembered 9 makes this an emergency release; had Initialize put the notch back to 0,
    // the move from 0 to 5 would be silent.
    brake_frame(5);
    expect_sounds(once, none, none);
}

TEST_F(brake_handle_test, indicator_shows_the_drivers_brake_notch) {
    start();
    pass_self_test();
    for (std::int32_t notch : {0, 1, 4, 8, emergency, 3, 0}) {
        SCOPED_TRACE(notch);
        brake_frame(notch);
        EXPECT_EQ(lamp(panel::brake_notch_indicator), notch);
    }
}

struct sap_case {
    const char* name;
    std::vector<float> pressures;
    std::vector<std::int32_t> lit;
};

TEST_F(brake_handle_test, sap_lamp_lit_while_a_positive_pressure_holds_still) {
    start();
    // The next float above 250, about 0.000015 higher: even that counts as movement, so the
    // comparison has no tolerance.
    const float just_above = std::nextafter(250.0f, 1000.0f);
    const sap_case cases[] = {
        {"zero pressure", {0.0f, 0.0f}, {0, 0}},
        {"steady pressure", {250.0f, 250.0f, 250.0f}, {0, 1, 1}},
        {"change in the last bit", {250.0f, 250.0f, just_above, just_above}, {0, 1, 0, 1}},
        {"falling pressure", {250.0f, 200.0f, 100.0f, 100.0f}, {0, 0, 0, 1}},
        {"pressure released", {250.0f, 250.0f, 0.0f, 0.0f}, {0, 1, 0, 0}},
        {"negative steady pressure", {-5.0f, -5.0f}, {0, 0}},
    };
    for (const sap_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this frame, a case starting at 250 right after one that ended at 250 would light
        // the lamp in its first frame.
        sap_frame(0.0f);  // every case starts from an empty pipe
        for (std::size_t i = 0; i < c.pressures.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sap_frame(c.pressures[i]), c.lit[i]);
        }
    }
}

TEST_F(brake_handle_test, sap_lamp_dark_in_the_first_frame_after_initialize) {
    start();
    EXPECT_EQ(sap_frame(250.0f), 0);
    EXPECT_EQ(sap_frame(250.0f), 1);
    train.initialize();
    // Same pressure as before Initialize, yet dark: unlike the brake notch, the last pressure is
    // not kept, so a second equal frame is needed.
    EXPECT_EQ(sap_frame(250.0f), 0);
    EXPECT_EQ(sap_frame(250.0f), 1);
}

}  // namespace
}  // namespace korin::testing
