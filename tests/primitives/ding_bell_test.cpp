// ding_bell: one ring per activation; a bell that rests rung needs a clear first.
#include "primitives/ding_bell.h"

#include <gtest/gtest.h>

#include <string>

namespace korin {
namespace {

// Each case is a string of one-letter operations played from left to right on a single bell, with
// the expected answer of each ring written into the string itself. The bell keeps its state
// between letters, so what a ring returns depends on the activations, clears and resets before it.
// The initial flag is the state the bell starts in and the one a reset brings back.
struct bell_case {
    std::string name;
    bool initial;
    // 'a' activate, 'c' clear, 'x' reset, 'R' ring expecting true, 'r' ring expecting false
    std::string script;
};

std::ostream& operator<<(std::ostream& os, const bell_case& c) { return os << c.name; }

class ding_bell_rules : public ::testing::TestWithParam<bell_case> {};

TEST_P(ding_bell_rules, rings_as_scripted) {
    const bell_case& c = GetParam();
    ding_bell bell(c.initial);
    for (std::size_t i = 0; i < c.script.size(); ++i) {
        switch (c.script[i]) {
            case 'a': bell.activate(); break;
            case 'c': bell.clear(); break;
            case 'x': bell.reset(); break;
            case 'R': EXPECT_TRUE(bell.ring()) << "at " << i << " of \"" << c.script << '"'; break;
            case 'r': EXPECT_FALSE(bell.ring()) << "at " << i << " of \"" << c.script << '"'; break;
            // A mistyped letter fails the case and leaves the test, rather than being skipped as a
            // step that checks nothing.
            default: FAIL() << "bad script character " << c.script[i];
        }
    }
}

// In "aRar" the second activation comes without a clear, so the last ring is false; "aRcaRr" puts
// the clear in and rings again. In "caRxarcaR" the bell starts rung: a clear and an activation
// ring it, the reset makes it rung again, the next activation is ignored, and only another clear
// lets it ring.
INSTANTIATE_TEST_SUITE_P(
    scripts, ding_bell_rules,
    ::testing::Values(bell_case{"silent_until_activated", false, "r"},
                      bell_case{"rings_once_per_activation", false, "aRrr"},
                      bell_case{"activate_alone_does_not_ring_again", false, "aRar"},
                      bell_case{"clear_and_activate_rings_again", false, "aRcaRr"},
                      bell_case{"cleared_bell_is_silent", false, "acr"},
                      bell_case{"ring_before_activation_is_not_remembered", false, "rrcaR"},
                      bell_case{"reset_to_false_lets_a_rung_bell_ring", false, "aRxaR"},
                      bell_case{"initially_rung_bell_ignores_activate", true, "rar"},
                      bell_case{"initially_rung_bell_rings_after_clear", true, "caRr"},
                      bell_case{"reset_to_true_needs_a_clear_again", true, "caRxarcaR"}),
    [](const ::testing::TestParamInfo<bell_case>& info) { return info.param.name; });

}  // namespace
}  // namespace korin
