// general_timer: each rule as a short script of starts, stops and checks on the clock.
#include "primitives/general_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korin {
namespace {

// Scripts drive one timer through starts, stops and resets, and compare the state it reports after
// each step with the expected one. The timer has no clock of its own: it learns the time only from
// the value passed to check, so a script can place a check just before, at or after a deadline.
// Deadlines are 64-bit and the clock is 32-bit, which lets a deadline lie past the end of the
// clock.
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();

enum class action { none, start, start_stopping, stop, reset };

// One line of a script: optionally act on the timer, then check it at now.
struct step {
    action act;
    std::int64_t deadline;  // for the two starts
    std::int32_t now;
    timer_state expected;
};

// The name ends up in the test's name, so two scenarios must not share one.
struct scenario {
    std::string name;
    std::vector<step> steps;
};

std::ostream& operator<<(std::ostream& os, const scenario& s) { return os << s.name; }

class general_timer_rules : public ::testing::TestWithParam<scenario> {};

TEST_P(general_timer_rules, reports_expected_state_at_each_check) {
    // One timer serves the whole script, so each step builds on the state the steps before it
    // left.
    general_timer timer;
    int line = 0;
    for (const step& s : GetParam().steps) {
        switch (s.act) {
            case action::none: break;
            case action::start: timer.start(s.deadline); break;
            case action::start_stopping: timer.start(s.deadline, true); break;
            case action::stop: timer.stop(); break;
            case action::reset: timer.reset(); break;
        }
        // The check is part of the script, not just a look at it: for a timer that stops at its
        // deadline, the check that finds the deadline reached also stops it. That is why a later
        // check at 50, before the deadline of 100, still expects idle.
        EXPECT_EQ(timer.check(s.now), s.expected) << "step " << line;
        ++line;
    }
}

using enum action;
using enum timer_state;

// A deadline counts as reached when now equals it: started for 1000, the timer runs at 999 and is
// expired at 1000. With start_stopping it goes straight from running at 99 to idle at 100 and is
// never seen expired. The stop at the deadline belongs to one start, so a plain start or a reset
// after it brings expired back.
INSTANTIATE_TEST_SUITE_P(
    scripts, general_timer_rules,
    ::testing::Values(
        scenario{"new_timer_is_idle_at_any_time",
                 {{none, 0, 0, idle}, {none, 0, int32_max, idle}, {none, 0, -1, idle}}},
        scenario{"deadline_of_now_expires_at_once", {{start, 500, 500, expired}}},
        scenario{"running_before_deadline_expired_from_it_on",
                 {{start, 1000, 0, running},
                  {none, 0, 999, running},
                  {none, 0, 1000, expired},
                  {none, 0, 5000, expired}}},
        scenario{"stopped_is_idle_before_at_and_after_deadline",
                 {{start, 1000, 0, running},
                  {stop, 0, 0, idle},
                  {none, 0, 1000, idle},
                  {none, 0, 2000, idle}}},
        scenario{"stop_ends_an_expired_timer", {{start, 10, 20, expired}, {stop, 0, 20, idle}}},
        scenario{"restart_runs_again_to_new_deadline",
                 {{start, 10, 20, expired}, {start, 100, 20, running}, {none, 0, 100, expired}}},
        scenario{"stopping_at_deadline_runs_then_idles_and_stays_stopped",
                 {{start_stopping, 100, 0, running},
                  {none, 0, 99, running},
                  {none, 0, 100, idle},
                  {none, 0, 50, idle},
                  {none, 0, 101, idle}}},
        scenario{"stopping_at_deadline_needs_a_new_start",
                 {{start_stopping, 100, 100, idle},
                  {start_stopping, 200, 150, running},
                  {none, 0, 200, idle}}},
        scenario{"plain_start_clears_stop_at_deadline",
                 {{start_stopping, 100, 0, running}, {start, 100, 100, expired}}},
        scenario{"reset_stops_and_clears_stop_at_deadline",
                 {{start_stopping, 100, 0, running}, {reset, 0, 0, idle}, {start, 100, 100, expired}}},
        scenario{"times_compare_signed",
                 {{start, 0, -1, running}, {none, 0, 0, expired}}},
        scenario{"deadline_beyond_int32_runs_to_end_of_clock",
                 {{start, deadline_after(int32_max - 10, 5000), int32_max - 10, running},
                  {none, 0, int32_max, running}}}),
    [](const ::testing::TestParamInfo<scenario>& info) { return info.param.name; });

// Stopped, a timer is idle whatever the clock, its deadline passed or not.
TEST(general_timer, new_reset_and_stopped_timers_are_idle) {
    general_timer timer;
    EXPECT_EQ(timer.check(0), timer_state::idle);
    timer.start(700);
    // Deadline 700 must be forgotten here; otherwise the check at 700 would report expired.
    timer.reset();
    EXPECT_EQ(timer.check(0), timer_state::idle);
    EXPECT_EQ(timer.check(700), timer_state::idle);
    timer.start(700);
    timer.stop();
    EXPECT_EQ(timer.check(0), timer_state::idle);
    EXPECT_EQ(timer.check(700), timer_state::idle);
}

// These are compile-time checks, so a wrong sum stops the build, and deadline_after has to stay
// constexpr.
TEST(deadline_after, adds_in_64_bits_without_overflow) {
    static_assert(deadline_after(1000, 5000) == 6000);
    static_assert(deadline_after(-50, 100) == 50);
    // The expected value is widened before it is doubled, since int32_max * 2 would overflow in 32
    // bits; the sum is 4294967294.
    static_assert(deadline_after(int32_max, int32_max) == std::int64_t{int32_max} * 2);
    // 2147483637 + 5000 is 2147488637, past the largest clock value 2147483647, and must not wrap
    // to a negative deadline.
    static_assert(deadline_after(int32_max - 10, 5000) > int32_max);
}

}  // namespace
}  // namespace korin
