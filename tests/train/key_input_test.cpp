// Cab keys: KeyDown and KeyUp hold the sixteen keys in the key map until released.
#include <cstdint>
#include <limits>
#include <string_view>

#include "ats_s/ats_mode_selection.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

// The host's key numbers, in order.
constexpr std::string_view key_names[] = {"S", "A1", "A2", "B1", "B2", "C1", "C2", "D",
                                          "E", "F",  "G",  "H",  "I",  "J",  "K",  "L"};
// Also the first number past the keys, which run from 0 to 15.
constexpr std::int32_t key_count = 16;
// The index of "G" in key_names.
constexpr std::int32_t key_g = 10;

class key_input : public frame_fixture {
protected:
    double key(std::string_view name) const {
        double v = -1.0;
        train.key_signals().read(name, v);
        return v;
    }
};

// Checks all sixteen keys after each press, so a number that also moved a neighbouring key would
// show. Each key is released before the next press, so one at most is held.
TEST_F(key_input, each_key_number_holds_its_own_key) {
    ASSERT_EQ(train.key_signals().size(), static_cast<std::size_t>(key_count));
    for (std::int32_t n = 0; n < key_count; ++n) {
        train.key_down(n);
        for (std::int32_t m = 0; m < key_count; ++m) {
            EXPECT_EQ(key(key_names[m]), m == n ? key::held : key::released)
                << "KeyDown(" << n << ") and key " << key_names[m];
        }
        train.key_up(n);
        EXPECT_EQ(key(key_names[n]), key::released) << "KeyUp(" << n << ")";
    }
}

// Covers both directions: a stray press must not hold a key while all are released, and a stray
// release must not free one while all are held. The limits of int32 are tried as well as the near
// misses 16 and -1.
TEST_F(key_input, numbers_outside_the_keys_change_nothing) {
    for (std::int32_t n : {key_count, -1, 99, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max()}) {
        train.key_down(n);
    }
    for (std::string_view name : key_names) EXPECT_EQ(key(name), key::released) << name;

    for (std::int32_t n = 0; n < key_count; ++n) train.key_down(n);
    for (std::int32_t n : {key_count, -1, 99}) train.key_up(n);
    for (std::string_view name : key_names) EXPECT_EQ(key(name), key::held) << name;
}

// A release without a press leaves the key released, and one release ends two presses in a row, so
// no press count is kept.
TEST_F(key_input, release_is_not_counted) {
    train.key_up(0);
    EXPECT_EQ(key("S"), key::released);
    train.key_down(4);
    train.key_down(4);
    train.key_up(4);
    EXPECT_EQ(key("B2"), key::released);
}

TEST_F(key_input, held_key_survives_frames_and_initialize) {
    start();
    train.key_down(7);  // "D": no device reads it
    for (int frame = 0; frame < 10; ++frame) {
        step();
        EXPECT_EQ(key("D"), key::held) << "frame " << frame;
    }
    train.initialize();
    EXPECT_EQ(key("D"), key::held);
    step();
    EXPECT_EQ(key("D"), key::held);
    train.key_up(7);
    step();
    EXPECT_EQ(key("D"), key::released);
}

// Devices see only what is held at the frame: the mode selector latches "G" while held.
// (Initialize's return to mode 1 is the frame tests'.)
TEST_F(key_input, press_and_release_between_frames_is_unseen) {
    start();
    train.key_down(key_g);
    train.key_up(key_g);
    // Both events came before this frame, which therefore finds the key released and leaves the
    // mode at its initial value.
    step();
    EXPECT_EQ(lamp(panel::ats_mode), initial_ats_mode);

    // The same key held through a frame does select mode 2, which shows that the first half did
    // not pass merely because the key has no effect.
    train.key_down(key_g);
    step();
    EXPECT_EQ(lamp(panel::ats_mode), 2);
}

TEST_F(key_input, key_held_across_initialize_acts_in_next_frame) {
    start();
    train.key_down(key_g);
    step();
    ASSERT_EQ(lamp(panel::ats_mode), 2);
    // Initialize returns the mode to 1 but leaves the key held, so the next frame reads "G" again
    // and selects mode 2 without a new press.
    train.initialize();
    step();
    EXPECT_EQ(lamp(panel::ats_mode), 2);
}

}  // namespace
}  // namespace korin::testing
