// delay_relay: pick-up and drop-out delays, and the signal it holds or puts back.
#include "primitives/delay_relay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korin {
namespace {

// Each scenario is a list of frames run against one relay and one signal map. In a frame the test
// first gives the relay its command, then writes the lamp's on value as the owner would, then
// updates the relay at the frame's clock. The relay never has to light the lamp: energised it
// leaves the written value alone, released it puts the default back. Both the contact and the lamp
// are checked after each update, so the two cannot drift apart unnoticed.
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr signal_name lamp = "unit1";
constexpr double lamp_default = 0.0;
// Must differ from lamp_default, or a held signal could not be told from one put back.
constexpr double lamp_on = 3.0;

enum class command { none, on, off, reset };

// One frame: optionally command the relay, then the owner writes the lamp's on value
// and updates the relay at now.
struct frame {
    command cmd;
    std::int64_t time;  // the absolute pick-up or drop-out time of the command
    std::int32_t now;
    bool energised;
};

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores.
struct scenario {
    std::string name;
    std::vector<frame> frames;
};

std::ostream& operator<<(std::ostream& os, const scenario& s) { return os << s.name; }

// The lamp has to be in the map before the first frame, because writing, reading and putting back
// all look it up there.
class delay_relay_rules : public ::testing::TestWithParam<scenario> {
protected:
    delay_relay_rules() { map.insert(lamp, lamp_default); }
    signal_map map;
    delay_relay relay;
};

TEST_P(delay_relay_rules, contact_and_signal_in_each_frame) {
    int line = 0;
    for (const frame& f : GetParam().frames) {
        switch (f.cmd) {
            case command::none: break;
            case command::on: relay.switch_on(f.time); break;
            case command::off: relay.switch_off(f.time); break;
            case command::reset: relay.reset(); break;
        }
        // Written afresh in every frame: a released relay has put the default back in the frame
        // before, and the relay itself does not write the on value again.
        map.write(lamp, lamp_on);
        relay.update(f.now, lamp, map);
        // Neither the on value nor the default, so a read that stored nothing fails the comparison
        // below.
        double shown = -1.0;
        map.read(lamp, shown);
        EXPECT_EQ(relay.energised(), f.energised) << "frame " << line;
        EXPECT_EQ(shown, f.energised ? lamp_on : lamp_default) << "frame " << line;
        ++line;
    }
}

using enum command;

// In the drop-out script the relay picks up at 0 and is told at 10 to drop out at 200: it holds at
// 199 and is released at 200. In the last script the pick-up time is int32_max + 450, which fits
// the 64-bit time but lies past the last value the clock can take.
INSTANTIATE_TEST_SUITE_P(
    scripts, delay_relay_rules,
    ::testing::Values(
        scenario{"released_relay_puts_signal_back", {{none, 0, 0, false}, {none, 0, 100, false}}},
        scenario{"picks_up_at_its_pick_up_time",
                 {{on, 100, 0, false}, {none, 0, 99, false}, {none, 0, 100, true}, {none, 0, 500, true}}},
        scenario{"pick_up_time_of_now_picks_up_at_once", {{on, 50, 50, true}}},
        scenario{"second_switch_on_keeps_first_pick_up_time",
                 {{on, 100, 0, false}, {on, 500, 50, false}, {none, 0, 100, true}}},
        scenario{"second_switch_on_cannot_hasten_pick_up",
                 {{on, 500, 0, false}, {on, 100, 50, false}, {none, 0, 100, false}, {none, 0, 500, true}}},
        scenario{"switch_off_during_pick_up_prevents_pick_up",
                 {{on, 100, 0, false}, {off, 50, 10, false}, {none, 0, 100, false}, {none, 0, 1000, false}}},
        scenario{"drops_out_at_its_drop_out_time",
                 {{on, 0, 0, true}, {off, 200, 10, true}, {none, 0, 199, true}, {none, 0, 200, false}}},
        scenario{"second_switch_off_keeps_first_drop_out_time",
                 {{on, 0, 0, true}, {off, 200, 10, true}, {off, 900, 20, true}, {none, 0, 200, false}}},
        scenario{"switch_off_of_a_released_relay_is_ignored",
                 {{off, 0, 0, false}, {on, 100, 10, false}, {none, 0, 100, true}}},
        scenario{"switch_on_during_drop_out_keeps_contact",
                 {{on, 0, 0, true}, {off, 200, 10, true}, {on, 300, 100, true}, {none, 0, 200, true},
                  {none, 0, 1000, true}}},
        scenario{"switch_on_of_an_energised_relay_changes_nothing",
                 {{on, 0, 0, true}, {on, 5000, 10, true}, {none, 0, 6000, true}}},
        scenario{"switch_off_and_on_between_frames_leaves_last_command",
                 {{on, 0, 0, true}, {off, 10, 5, true}, {on, 20, 5, true}, {none, 0, 30, true}}},
        scenario{"reset_releases_and_forgets_command",
                 {{on, 0, 0, true}, {reset, 0, 10, false}, {none, 0, 20, false}, {on, 30, 20, false},
                  {none, 0, 30, true}}},
        scenario{"reset_during_pick_up_cancels_it",
                 {{on, 100, 0, false}, {reset, 0, 10, false}, {none, 0, 100, false}}},
        scenario{"pick_up_time_beyond_int32_never_reached",
                 {{on, deadline_after(int32_max - 10, 460), int32_max - 10, false},
                  {none, 0, int32_max, false}}}),
    [](const ::testing::TestParamInfo<scenario>& info) { return info.param.name; });

TEST(delay_relay, new_relay_is_released_and_not_commanded) {
    delay_relay relay;
    EXPECT_FALSE(relay.energised());
    // Not commanded: a drop-out asks nothing of it, so a pick-up still starts.
    relay.switch_off(0);
    // Had the switch_off above left a command behind, this pick-up would not be complete at 100.
    relay.switch_on(100);
    signal_map map;
    // The map is empty here, so this also shows that the contact picks up without its signal being
    // present.
    relay.update(100, "x"_signal, map);
    EXPECT_TRUE(relay.energised());
}

TEST(delay_relay, update_with_signal_absent_from_map_changes_nothing) {
    signal_map empty;
    delay_relay relay;
    // Released, the relay would put the signal back, but it must not insert a name the map does
    // not hold.
    relay.update(0, lamp, empty);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_FALSE(relay.energised());
}

}  // namespace
}  // namespace korin
