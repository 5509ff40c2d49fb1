// The ATS mode selector: keys "E", "F", "G" latch mode 0, 1, 2; what the cab and the
// ATS-P side are shown.
#include "ats_s/ats_mode_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "support/device_maps.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

// Presses cab keys through the whole train and reads the mode from the host's panel array after a
// frame, then calls select_ats_mode alone on a set of maps. Key changes reach the selector with
// the next step(), so a test presses, steps and then looks. The mode is state that outlives the
// key press and returns to its initial value on start().
class ats_mode_test : public frame_fixture {
protected:
    void press(const signal_def& k) { train.key_down(key_number(k)); }
    void lift(const signal_def& k) { train.key_up(key_number(k)); }

    // What the host shows; the ATS-P tests show each mode reaching ATS-P.
    std::int32_t mode_seen() const { return panel[host_panel::ats_mode]; }

    // The key is held for exactly one frame; its release is seen with the next step().
    void select(const signal_def& k) {
        press(k);
        step();
        lift(k);
    }
};

TEST_F(ats_mode_test, mode_1_after_initialize) {
    start();
    step();
    EXPECT_EQ(mode_seen(), initial_ats_mode);

    // Moves the mode away from its initial value, so the second start() has something to undo.
    select(key::e);
    ASSERT_EQ(mode_seen(), 0);
    start();
    step();
    EXPECT_EQ(mode_seen(), initial_ats_mode);
}

TEST_F(ats_mode_test, a_press_latches_the_mode) {
    start();
    const struct {
        const signal_def* key;
        std::int32_t mode;
    } presses[] = {{&key::e, 0}, {&key::g, 2}, {&key::f, 1}, {&key::g, 2}, {&key::e, 0}};
    for (const auto& p : presses) {
        select(*p.key);
        EXPECT_EQ(mode_seen(), p.mode) << "pressed " << p.key->name.text();
        run_for(1000);
        EXPECT_EQ(mode_seen(), p.mode) << "after releasing " << p.key->name.text();
    }
}

TEST_F(ats_mode_test, e_wins_over_f_and_f_over_g) {
    const struct {
        const signal_def* from;  // selected before
        std::initializer_list<const signal_def*> held;
        std::int32_t mode;
    } rows[] = {
        {&key::f, {&key::e, &key::f, &key::g}, 0},
        {&key::g, {&key::e, &key::g}, 0},
        {&key::f, {&key::e, &key::f}, 0},
        {&key::g, {&key::f, &key::g}, 1},
        {&key::e, {&key::g}, 2},
    };
    start();
    for (const auto& r : rows) {
        std::string held;
        for (const signal_def* k : r.held) held += std::string(k->name.text()) + " ";
        SCOPED_TRACE("held " + held);
        select(*r.from);
        // No frame runs between these presses, so the selector meets them all at once.
        for (const signal_def* k : r.held) press(*k);
        step();
        EXPECT_EQ(mode_seen(), r.mode);
        step();
        EXPECT_EQ(mode_seen(), r.mode) << "while still held";
        for (const signal_def* k : r.held) lift(*k);
    }
}

TEST(ats_mode_selection, writes_the_mode_to_both_maps_and_keeps_it_without_a_key) {
    device_maps maps;
    // The caller owns the mode: it goes in as 2, no key is held, and it must come back as 2 and be
    // written to both maps.
    std::int32_t mode = 2;
    select_ats_mode(maps.switches, maps.panel, maps.keys, mode);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(device_maps::value(maps.switches, switches::ats_mode), 2.0);
    EXPECT_EQ(device_maps::value(maps.panel, panel::ats_mode), 2.0);

    maps.keys.write(key::e.name, key::held);
    select_ats_mode(maps.switches, maps.panel, maps.keys, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(device_maps::value(maps.switches, switches::ats_mode), 0.0);
    EXPECT_EQ(device_maps::value(maps.panel, panel::ats_mode), 0.0);
}

}  // namespace
}  // namespace korin::testing
