// The ATS-S unit: warning, confirmation, braking and release as the host sees them, the
// beacon checks, the power-up check and the chime; sleep, "ats_work" and the supply on
// the unit alone.
#include "ats_s/ats_sw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/device_maps.h"
#include "support/frame_fixture.h"
#include "vocabulary/beacons.h"

namespace korin::testing {
namespace {

// Tests the ATS-S unit in two settings. The ats_s_test fixtures run the whole train and judge the
// unit from the host's arrays and handles through seen(); ats_sw_bench hands a lone unit its
// signal maps, so that sleep, ats_work and the supply can be set directly. In both, a beacon is
// passed between frames and its effect is read after a later frame. Times are therefore counted
// from the last frame's clock, and the tests around a deadline look one millisecond before it and
// exactly on it.
constexpr std::int32_t silent = static_cast<std::int32_t>(sound_value::silent);
constexpr std::int32_t continuous = static_cast<std::int32_t>(sound_value::continuous);
constexpr std::int32_t play_once = static_cast<std::int32_t>(sound_value::play_once);

// What the cab shows of the unit.
enum class unit_state { normal, warning, braking, unclear };

// Lets a failed comparison print the state's name instead of its bytes.
std::ostream& operator<<(std::ostream& os, unit_state s) {
    switch (s) {
        case unit_state::normal: return os << "normal";
        case unit_state::warning: return os << "warning";
        case unit_state::braking: return os << "braking";
        case unit_state::unclear: return os << "unclear";
    }
    return os;
}

// ---------------------------------------------------------------------------------------
// Through the train.

class ats_s_test : public frame_fixture {
protected:
    // One notch past the last service notch: eight brake notches give 9.
    static constexpr std::int32_t emergency = default_spec.brake_notches + 1;
    static constexpr std::int32_t ats_notch = default_spec.ats_notch;

    // Running at speed, past the power-up check and with the chime reset: normal state.
    void start_running(float speed_kmh = 60.0f, const unit_specification& unit = {}) {
        start(default_spec, unit);
        pass_self_test();
        train.door_close();
        train.set_brake(0);
        train.set_power(0);
        set_speed(speed_kmh);
        // The extra frame puts the last step beyond the end of the power-up check, so no bell is
        // left over.
        run_for(ats_sw::power_up_check_ms + frame_ms);
        // The chime started by power-up runs until A1, so the key gets one frame held and one
        // frame released before a test begins.
        press(key::a1);
        step();
        lift(key::a1);
        step();
    }

    void press(const signal_def& k) { train.key_down(key_number(k)); }
    void lift(const signal_def& k) { train.key_up(key_number(k)); }

    void pass(std::int32_t type, std::int32_t aspect, std::int32_t optional = 0,
              float distance_m = 600.0f) {
        train.set_beacon_data(host_beacon{type, aspect, distance_m, optional});
    }

    // A beacon passed between frames counts from the last frame's clock.
    std::int32_t last_frame_ms() const { return train.status().time_ms.current; }

    // From the host's arrays and commands of the last frame.
    unit_state seen() const {
        const bool bell = sound[host_sound::ats_s_bell] == continuous;
        // All three signs must agree. A mixture matches none of the branches and comes out as
        // unclear, which fails a test expecting a definite state.
        if (panel[host_panel::ats_s_power] == 1 && sound[host_sound::ats_s_bell] == silent &&
            panel[host_panel::ats_s_work] == 0)
            return unit_state::normal;
        // Tested before warning and without looking at ats_s_work: that lamp blinks while braking,
        // so its lit half must not be read as a warning.
        if (bell && handles.brake == emergency && handles.power == 0 &&
            panel[host_panel::brake_notch_indicator] == 10)
            return unit_state::braking;
        if (bell && panel[host_panel::ats_s_work] == 1 && panel[host_panel::ats_s_power] == 0)
            return unit_state::warning;
        return unit_state::unclear;
    }
};

TEST_F(ats_s_test, power_up_check_rings_the_bell_then_chime_runs_until_a1) {
    start();
    train.door_close();
    // Read before the first frame, because the power-up check is timed from that frame.
    const std::int32_t first = now_ms;
    step();
    EXPECT_EQ(seen(), unit_state::warning);
    EXPECT_EQ(sound[host_sound::ats_s_chime], continuous);

    // The last millisecond of the check; one more ends it.
    set_time(first + ats_sw::power_up_check_ms - 1);
    step();
    EXPECT_EQ(seen(), unit_state::warning);

    // The check ends by itself: no confirmation needed, no emergency brake (the brake
    // raised below it is the ATS-P self-test's).
    set_time(first + ats_sw::power_up_check_ms);
    step();
    EXPECT_EQ(seen(), unit_state::normal);
    EXPECT_LT(handles.brake, emergency);
    // A warning from a beacon would brake after this time; the power-up warning has ended and must
    // not.
    run_for(ats_sw::confirmation_time_ms);
    EXPECT_EQ(seen(), unit_state::normal);
    EXPECT_EQ(sound[host_sound::ats_s_chime], continuous);

    press(key::a1);
    step();
    EXPECT_EQ(sound[host_sound::ats_s_chime], silent);
    // Releasing A1 must not bring the chime back: the key resets it, it does not merely mute it
    // while held.
    lift(key::a1);
    run_for(1000);
    EXPECT_EQ(sound[host_sound::ats_s_chime], silent);
}

// ---------------------------------------------------------------------------------------
// The alternating chime.

struct strike {
    std::int32_t at_ms;  // from the first frame of the episode
    char side;
    // Compares both members, so whole lists of strikes can be checked at once.
    bool operator==(const strike&) const = default;
};

// Prints a strike at 48 ms on the left as "L@48".
std::ostream& operator<<(std::ostream& os, const strike& s) {
    return os << s.side << "@" << s.at_ms;
}

class chime_test : public ats_s_test {
protected:
    // The accumulator has to exceed the period, so a side lasts this many frames' time.
    static constexpr std::int32_t side_change_ms =
        (ats_sw::chime_period_ms / frame_ms + 1) * frame_ms;

    // Runs frames at set times and records the strikes with their offset from the first. The frame
    // at offset 0 is included and the one at duration_ms is not, so callers add a little to catch
    // a strike on the last multiple.
    std::vector<strike> strikes_for(std::int32_t duration_ms, std::int32_t spacing_ms = frame_ms) {
        std::vector<strike> seen_strikes;
        const std::int32_t from = now_ms;
        for (std::int32_t at = 0; at < duration_ms; at += spacing_ms) {
            // The clock is set from the start value in each pass, so the spacing holds whatever
            // the fixture does to the clock in step().
            set_time(from + at);
            step();
            if (sound[host_sound::ats_chime_l] == play_once) seen_strikes.push_back({at, 'L'});
            if (sound[host_sound::ats_chime_r] == play_once) seen_strikes.push_back({at, 'R'});
        }
        return seen_strikes;
    }
};

TEST_F(chime_test, first_side_change_is_silent_then_sides_strike_alternately) {
    start();
    train.door_close();
    // The first frame counts the whole clock since load, so it changes side at once.
    const std::vector<strike> expected{{side_change_ms, 'L'},
                                       {2 * side_change_ms, 'R'},
                                       {3 * side_change_ms, 'L'},
                                       {4 * side_change_ms, 'R'}};
    // The added frame brings the strike at 4 * side_change_ms inside the exclusive end.
    EXPECT_EQ(strikes_for(4 * side_change_ms + frame_ms), expected);
}

TEST_F(chime_test, a_side_lasts_longer_than_the_chime_period) {
    start();
    train.door_close();
    // Two frames make exactly one period, which is not yet enough for a side change.
    constexpr std::int32_t spacing = ats_sw::chime_period_ms / 2;
    // After the silent change at 0, offsets of 1 and 2 spacings reach half a period and one
    // period, which is not more than the period; at 3 the sum is one and a half, so L strikes. The
    // count starts again there and gives R at 6.
    const std::vector<strike> expected{{3 * spacing, 'L'}, {6 * spacing, 'R'}};
    EXPECT_EQ(strikes_for(6 * spacing + 1, spacing), expected);
}

TEST_F(chime_test, initialize_starts_the_alternation_afresh) {
    start();
    train.door_close();
    const std::vector<strike> fresh = strikes_for(3 * side_change_ms + frame_ms);
    ASSERT_EQ(fresh.size(), 3u);
    // Ending on L matters: an alternation that merely carried on would strike R next, and the
    // comparison below would show it.
    ASSERT_EQ(fresh.back().side, 'L');

    train.initialize();
    // The clock moves on, but strikes are stored as offsets, so both lists can be equal.
    set_time(now_ms + 1000);
    EXPECT_EQ(strikes_for(3 * side_change_ms + frame_ms), fresh);
}

TEST_F(chime_test, a1_silences_the_chime_without_strikes) {
    start();
    train.door_close();
    run_for(2 * side_change_ms);
    press(key::a1);
    // A1 stays held throughout. Four sides' time is long enough for several strikes if the chime
    // were still running.
    EXPECT_TRUE(strikes_for(4 * side_change_ms).empty());
    EXPECT_EQ(sound[host_sound::ats_s_chime], silent);
}

// ---------------------------------------------------------------------------------------
// Warning, confirmation, braking, release.

TEST_F(ats_s_test, confirmation_needs_s_brake_at_ats_notch_and_no_power) {
    struct row {
        std::int32_t brake;
        std::int32_t power;
        bool confirms;
    };
    // One row for each way to miss: a notch too low, and power applied. The notch itself and a
    // higher one both confirm.
    const row rows[] = {
        {ats_notch - 1, 0, false},
        {ats_notch, 0, true},
        {emergency, 0, true},
        {ats_notch, 1, false},
    };
    // Power is not cut under braking here, so the power notch reaches the unit.
    unit_specification no_power_cut;
    // Set one notch past emergency, which none of the rows' handles reaches.
    no_power_cut.electric_brake_on_notch = emergency + 1;

    for (const row& r : rows) {
        SCOPED_TRACE("brake " + std::to_string(r.brake) + " power " + std::to_string(r.power));
        start_running(60.0f, no_power_cut);
        train.set_brake(r.brake);
        train.set_power(r.power);
        // The handles take effect in a frame before the beacon, so the warning starts with them
        // already in place.
        step();
        pass(0, 0);
        // No frame has run since the beacon, so this is the clock its confirmation time counts
        // from.
        const std::int32_t beacon = last_frame_ms();
        press(key::s);
        step();
        // S is held for a second frame, so what the first one changed can show in the lamps and
        // the bell.
        step();
        lift(key::s);
        EXPECT_EQ(seen(), r.confirms ? unit_state::normal : unit_state::warning);
        if (r.confirms) {
            EXPECT_EQ(sound[host_sound::ats_s_chime], continuous) << "chime runs on";
        }

        // The deadline tells a confirmed warning from one that only looked ended: the first stays
        // normal, the other brakes.
        set_time(beacon + ats_sw::confirmation_time_ms);
        step();
        EXPECT_EQ(seen(), r.confirms ? unit_state::normal : unit_state::braking);
        train.set_power(0);
    }
}

TEST_F(ats_s_test, unconfirmed_warning_brakes_at_confirmation_time_and_blinks) {
    start_running();
    // Traction is applied to show that a warning leaves it alone and that braking cuts it.
    train.set_power(3);
    step();
    ASSERT_EQ(handles.power, 3);

    pass(0, 0);
    const std::int32_t beacon = last_frame_ms();
    set_time(beacon + ats_sw::confirmation_time_ms - 1);
    step();
    EXPECT_EQ(seen(), unit_state::warning);
    EXPECT_EQ(handles.power, 3);
    EXPECT_EQ(handles.brake, 0);

    set_time(beacon + ats_sw::confirmation_time_ms);
    step();
    EXPECT_EQ(seen(), unit_state::braking);

    // Dark in the first half of every blink period, lit in the second.
    constexpr std::int32_t period = ats_sw::blink_period_ms;
    constexpr std::int32_t half = period / 2;
    // Rounds up to the next whole period, since the blinking follows the host clock and not the
    // start of braking. With a period of 1000, a clock of 2300 gives 3000.
    const std::int32_t period_start = (now_ms / period + 1) * period;
    const struct {
        // Looks at both edges of each half: the last dark and first lit millisecond, the last lit
        // one, and the start of the next period.
        std::int32_t offset;
        std::int32_t lamp;
    } blink[] = {{0, 0}, {half - 1, 0}, {half, 1}, {period - 1, 1}, {period, 0}, {period + half, 1}};
    for (const auto& b : blink) {
        set_time(period_start + b.offset);
        step();
        EXPECT_EQ(panel[host_panel::ats_s_work], b.lamp) << "at " << b.offset << " ms into the period";
        EXPECT_EQ(seen(), unit_state::braking);
    }
}

// A host clock that runs before 0 blinks the lamp the same way, never showing -1.
TEST_F(ats_s_test, braking_lamp_blinks_before_the_clock_reaches_zero) {
    constexpr std::int32_t period = ats_sw::blink_period_ms;
    constexpr std::int32_t half = period / 2;
    // Starts far enough before 0 for the power-up check to pass while the clock is still negative.
    set_time(-20 * period);
    start_running();
    pass(1, 0);
    // The phase has to be counted from the period's start below 0 too: -1 is the last millisecond
    // of a period, so lit. The % operator alone would give -1 there, not period - 1.
    const struct {
        std::int32_t time_ms;
        std::int32_t lamp;
    } blink[] = {{-period, 0}, {-half - 1, 0}, {-half, 1}, {-1, 1}, {0, 0}};
    for (const auto& b : blink) {
        set_time(b.time_ms);
        step();
        EXPECT_EQ(seen(), unit_state::braking);
        EXPECT_EQ(panel[host_panel::ats_s_work], b.lamp) << "at " << b.time_ms << " ms";
    }
}

TEST_F(ats_s_test, braking_never_lowers_a_handle_above_the_emergency_notch) {
    // The handle was stored under the larger notch counts; the host then reports fewer.
    start_running();
    train.set_brake(emergency);
    // Three service notches put the new emergency notch at 4, below the stored handle; braking
    // must take the larger of the two.
    train.set_vehicle_spec(host_vehicle_spec{3, 5, 2, 0, 0}, unit_specification{});
    pass(0, 0);
    set_time(last_frame_ms() + ats_sw::confirmation_time_ms);
    step();
    EXPECT_EQ(sound[host_sound::ats_s_bell], continuous);
    EXPECT_EQ(handles.brake, emergency);
    EXPECT_EQ(handles.power, 0);

    // A negative notch count from the host: the driver's notch 0 stays the floor.
    start_running();
    // One above this count is still negative, so the larger value is the driver's 0.
    train.set_vehicle_spec(host_vehicle_spec{-968473018, 5, 2, 0, 0}, unit_specification{});
    pass(0, 0);
    set_time(last_frame_ms() + ats_sw::confirmation_time_ms);
    step();
    // The bell shows that the unit is braking; seen() cannot, as it expects the default vehicle's
    // emergency notch.
    EXPECT_EQ(sound[host_sound::ats_s_bell], continuous);
    EXPECT_EQ(handles.brake, 0);
}

TEST_F(ats_s_test, a_warning_cannot_be_confirmed_once_braking) {
    start_running();
    pass(1, 0);
    step();
    // Handle and key would confirm a warning, since power is at 0; against braking they must do
    // nothing.
    train.set_brake(ats_notch);
    press(key::s);
    run_for(1000);
    EXPECT_EQ(seen(), unit_state::braking);
}

TEST_F(ats_s_test, second_stop_warning_restarts_the_confirmation_time) {
    start_running();
    pass(0, 0);
    const std::int32_t first = last_frame_ms();
    set_time(first + 3000);
    step();
    pass(0, 0);
    const std::int32_t second = last_frame_ms();

    // The first beacon's deadline passes without braking, because the second one moved it 3000 ms
    // later.
    set_time(first + ats_sw::confirmation_time_ms);
    step();
    EXPECT_EQ(seen(), unit_state::warning);
    set_time(second + ats_sw::confirmation_time_ms - 1);
    step();
    EXPECT_EQ(seen(), unit_state::warning);
    set_time(second + ats_sw::confirmation_time_ms);
    step();
    EXPECT_EQ(seen(), unit_state::braking);
}

TEST_F(ats_s_test, warning_beacons_while_braking_keep_it_braking) {
    // Type 56 carries an optional of 0 here, so 60 km/h is above its limit and it would warn if
    // the unit were not already braking.
    for (const std::int32_t type : {0, 56}) {
        SCOPED_TRACE("type " + std::to_string(type));
        start_running();
        pass(1, 0);
        step();
        ASSERT_EQ(seen(), unit_state::braking);
        pass(type, 0);
        for (std::int32_t t = 0; t < ats_sw::confirmation_time_ms + 1000; t += frame_ms) {
            step();
            // Checked in each frame past the confirmation time, so a short fall back to warning is
            // caught as well.
            ASSERT_EQ(seen(), unit_state::braking) << t << " ms after the beacon";
        }
    }
}

TEST_F(ats_s_test, b1_releases_only_with_the_handle_in_the_emergency_notch) {
    start_running();
    pass(1, 0);
    step();
    press(key::b1);
    // One notch short of emergency, with B1 already held: no release.
    train.set_brake(emergency - 1);
    step();
    EXPECT_EQ(seen(), unit_state::braking);

    // B1 is not pressed again; holding it while the handle reaches the emergency notch is enough.
    train.set_brake(emergency);
    step();
    step();
    EXPECT_EQ(seen(), unit_state::normal);
    EXPECT_EQ(sound[host_sound::ats_s_chime], silent);
    EXPECT_EQ(handles.brake, emergency);

    lift(key::b1);
    // After the release the emergency notch was the driver's own. Lowering the handle proves that
    // the unit no longer asks for it.
    train.set_brake(0);
    step();
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(seen(), unit_state::normal);
}

TEST_F(ats_s_test, release_while_moving_lights_ats_warning_until_the_frame_after_standstill) {
    start_running();
    pass(1, 0);
    step();
    press(key::b1);
    train.set_brake(emergency);
    // The release happens at speed, and that is what lights ats_warning.
    step();
    EXPECT_EQ(panel[host_panel::ats_warning], 1);
    lift(key::b1);
    run_for(2000);
    EXPECT_EQ(panel[host_panel::ats_warning], 1);

    // Standing still does not clear the lamp at once: two frames at a stand still show it, the
    // third is dark.
    set_speed(0.0f);
    step();
    EXPECT_EQ(panel[host_panel::ats_warning], 1) << "first frame at a stand";
    step();
    EXPECT_EQ(panel[host_panel::ats_warning], 1) << "frame after the first frame at a stand";
    step();
    EXPECT_EQ(panel[host_panel::ats_warning], 0);
    // Moving off again must not relight it; a new release in motion would be needed.
    set_speed(30.0f);
    run_for(500);
    EXPECT_EQ(panel[host_panel::ats_warning], 0);
}

TEST_F(ats_s_test, release_at_a_stand_leaves_ats_warning_dark) {
    start_running();
    pass(1, 0);
    step();
    set_speed(0.0f);
    // The unit sees the train at a stand in a frame before the release is asked for.
    step();
    press(key::b1);
    train.set_brake(emergency);
    step();
    EXPECT_EQ(panel[host_panel::ats_warning], 0);
    step();
    EXPECT_EQ(seen(), unit_state::normal);
    EXPECT_EQ(panel[host_panel::ats_warning], 0);
}

TEST_F(ats_s_test, brake_notch_indicator_shows_10_while_braking) {
    start_running();
    pass(1, 0);
    // The shown 10 does not depend on the driver's handle. The last value is emergency on purpose,
    // so that B1 can release below.
    for (const std::int32_t driver : {0, 5, emergency}) {
        train.set_brake(driver);
        step();
        EXPECT_EQ(panel[host_panel::brake_notch_indicator], 10) << "driver's notch " << driver;
    }
    press(key::b1);
    step();
    lift(key::b1);
    step();
    // With braking over, the indicator follows the driver's handle again, which the loop left in
    // the emergency notch.
    EXPECT_EQ(panel[host_panel::brake_notch_indicator], emergency);
}

// ---------------------------------------------------------------------------------------
// The beacon checks at and around their thresholds.

constexpr std::int32_t no_mark = -1;
// Clock of the beacon when no time mark was passed since Initialize.
constexpr std::int32_t unmarked_clock_ms = 20000;

struct beacon_case {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::int32_t type;
    std::int32_t aspect;
    std::int32_t optional;
    float distance_m;
    float speed_kmh;
    std::int32_t since_mark_ms;  // type 61: time from the type 60 mark, or no_mark
    unit_state expected;
};

// Failure messages then name the case instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const beacon_case& c) { return os << c.name; }

class beacon_check : public ats_s_test, public ::testing::WithParamInterface<beacon_case> {};

TEST_P(beacon_check, unit_state_after_the_beacon) {
    const beacon_case& c = GetParam();
    start_running();
    // Set after start_running(), so the power-up check passes at the usual speed in all the cases.
    set_speed(c.speed_kmh);
    if (c.since_mark_ms != no_mark) {
        step();
        pass(60, 0);
        // The frame that follows gives the beacon its clock. With an optional of 3000, a beacon
        // 3000 ms after the mark is on time and one at 3001 is late.
        set_time(last_frame_ms() + c.since_mark_ms);
    } else {
        // Without a mark the time counts from clock 0: at 20000 an optional of 20000 is on time
        // and 19999 is late.
        set_time(unmarked_clock_ms);
    }
    step();
    pass(c.type, c.aspect, c.optional, c.distance_m);
    // The beacon was passed between frames; the host's arrays show its effect after this one.
    step();
    EXPECT_EQ(seen(), c.expected);
}

constexpr auto normal = unit_state::normal;
constexpr auto warning = unit_state::warning;
constexpr auto braking = unit_state::braking;

// The limits differ by type. Type 55 brakes at the limit itself, so 45.0 against 45 brakes and
// 44.9 does not; type 56 warns above it, so 45.0 is normal and 45.1 warns. Both go by the size of
// the speed, so -50 counts as 50, and both ignore the aspect, while types 0, 1, 50 and 61 stay
// quiet at proceed. Type 50 brakes at stop whatever the distance or speed.
INSTANTIATE_TEST_SUITE_P(
    types, beacon_check,
    ::testing::Values(
        beacon_case{"stop_warning_at_stop", 0, 0, 0, 600.0f, 60.0f, no_mark, warning},
        beacon_case{"stop_warning_at_proceed", 0, 1, 0, 600.0f, 60.0f, no_mark, normal},
        beacon_case{"stop_brake_at_stop", 1, 0, 0, 600.0f, 60.0f, no_mark, braking},
        beacon_case{"stop_brake_at_proceed", 1, 3, 0, 600.0f, 60.0f, no_mark, normal},
        beacon_case{"stop_pattern_far_and_slow", 50, 0, 0, 2000.0f, 5.0f, no_mark, braking},
        beacon_case{"stop_pattern_at_its_point_crawling", 50, 0, 0, 0.0f, 0.5f, no_mark, braking},
        beacon_case{"stop_pattern_at_proceed", 50, 1, 0, 600.0f, 60.0f, no_mark, normal},
        beacon_case{"speed_check_just_below", 55, 0, 45, 0.0f, 44.9f, no_mark, normal},
        beacon_case{"speed_check_at_the_limit", 55, 0, 45, 0.0f, 45.0f, no_mark, braking},
        beacon_case{"speed_check_ignores_aspect", 55, 2, 45, 0.0f, 50.0f, no_mark, braking},
        beacon_case{"speed_check_running_back", 55, 0, 45, 0.0f, -50.0f, no_mark, braking},
        beacon_case{"speed_warning_at_the_limit", 56, 0, 45, 0.0f, 45.0f, no_mark, normal},
        beacon_case{"speed_warning_just_above", 56, 0, 45, 0.0f, 45.1f, no_mark, warning},
        beacon_case{"speed_warning_ignores_aspect", 56, 2, 45, 0.0f, 50.0f, no_mark, warning},
        beacon_case{"speed_warning_running_back", 56, 0, 45, 0.0f, -50.0f, no_mark, warning},
        beacon_case{"time_check_on_time", 61, 0, 3000, 0.0f, 60.0f, 3000, normal},
        beacon_case{"time_check_late", 61, 0, 3000, 0.0f, 60.0f, 3001, braking},
        beacon_case{"time_check_late_at_proceed", 61, 1, 3000, 0.0f, 60.0f, 3001, normal},
        beacon_case{"time_check_unmarked_on_time", 61, 0, unmarked_clock_ms, 0.0f, 60.0f, no_mark,
                    normal},
        beacon_case{"time_check_unmarked_late", 61, 0, unmarked_clock_ms - 1, 0.0f, 60.0f, no_mark,
                    braking},
        beacon_case{"ats_p_type", 3, 0, 0, 600.0f, 60.0f, no_mark, normal},
        beacon_case{"unknown_type", 2, 0, 0, 600.0f, 60.0f, no_mark, normal},
        beacon_case{"negative_type", -1, 0, 0, 600.0f, 60.0f, no_mark, normal}),
    [](const auto& info) { return info.param.name; });

TEST_F(ats_s_test, beacons_at_a_stand_are_dropped) {
    // Negative zero compares equal to zero and must count as a stand too.
    for (const float stand : {0.0f, -0.0f}) {
        start_running(stand);
        // With an optional of 0, type 55 would brake even at speed 0, as its limit is inclusive;
        // the result therefore depends on the beacon being dropped.
        for (const std::int32_t type : {0, 1, 50, 55, 56}) pass(type, 0, 0);
        step();
        EXPECT_EQ(seen(), unit_state::normal);
    }
}

TEST_F(ats_s_test, beacon_before_the_first_frame_after_initialize_is_dropped) {
    start_running();
    train.initialize();
    pass(1, 0);  // the unit's supply has not been judged yet
    step();
    // Had the beacon been kept, type 1 at stop would show braking here.
    EXPECT_EQ(seen(), unit_state::warning) << "only the power-up check";
    run_for(ats_sw::power_up_check_ms);
    EXPECT_EQ(seen(), unit_state::normal);
}

// ---------------------------------------------------------------------------------------
// The unit alone, with the switches and supply that the ATS-P unit and the EB device
// would give it.

struct frame_conditions {
    // The defaults describe a powered unit that is awake. The tests use 0.0 for a cut supply and
    // 125.5 for over-voltage.
    double supply = power_level::nominal;
    bool asleep = false;
    bool ats_work = false;
    // What the handle logic left on the brake notch indicator.
    double indicator = 0.0;
};

template <typename Unit = ats_sw>
struct ats_sw_bench {
    static constexpr std::int32_t frame_ms = 16;

    explicit ats_sw_bench(const host_vehicle_spec& vehicle_spec = {8, 5, 2, 0, 0})
        : vehicle(vehicle_spec), unit(vehicle.status) {}

    // One frame in the order the unit needs: clock and speed, maps back to their defaults, then
    // the conditions. Writing the conditions earlier would lose them to the reset. They hold for
    // this frame alone, so a lasting condition has to be passed again each time.
    void frame(const frame_conditions& c = {}) {
        now_ms += frame_ms;
        vehicle.advance(now_ms, speed_kmh);
        maps.start_frame();
        maps.power_levels.write(power_level::ats_s_power.name, c.supply);
        if (c.asleep) maps.switches.write(switches::ats_sw_sleep.name, 1.0);
        if (c.ats_work) maps.switches.write(switches::ats_work.name, 1.0);
        maps.panel.write(panel::brake_notch_indicator.name, c.indicator);
        unit.elapse(maps.inputs, maps.switches, maps.panel, maps.sound, maps.power_levels, maps.keys);
    }

    void frames_for(std::int32_t duration_ms, const frame_conditions& c = {}) {
        // Rounds up to whole frames: 100 ms gives 7 frames, which is 112 ms.
        for (std::int32_t t = 0; t < duration_ms; t += frame_ms) frame(c);
    }

    // Powered and past the power-up check.
    void power_up() {
        // This first powered frame starts the check; the time that follows is counted from it.
        frame();
        frames_for(ats_sw::power_up_check_ms + frame_ms);
    }

    void pass(std::int32_t type, std::int32_t aspect, std::int32_t optional = 0) {
        unit.receive_beacon(host_beacon{type, aspect, 100.0f, optional});
    }

    double get(const signal_map& map, const signal_def& s) const { return device_maps::value(map, s); }
    bool braking() const {
        // No handle logic runs here, so the brake notch in the inputs is what the unit itself
        // wrote.
        return get(maps.inputs, input::brake_notch) == vehicle.status->handles.emergency_notch;
    }
    // Braking is excluded first because its blinking lamp is also lit half of the time.
    bool warning() const { return !braking() && get(maps.panel, panel::ats_s_work) == 1.0; }
    // Nothing the unit writes differs from the frame start.
    bool untouched() const {
        // Valid after a frame, whose start put these signals back to their defaults: a difference
        // can only come from the unit.
        return get(maps.inputs, input::brake_notch) == input::brake_notch.default_value &&
               get(maps.panel, panel::ats_s_power) == panel::ats_s_power.default_value &&
               get(maps.panel, panel::ats_s_work) == panel::ats_s_work.default_value &&
               get(maps.sound, sound::ats_s_bell) == sound::ats_s_bell.default_value &&
               get(maps.sound, sound::ats_s_chime) == sound::ats_s_chime.default_value;
    }

    // Declared before the unit, since members are built in this order and the unit takes the
    // vehicle's status in its constructor.
    test_vehicle vehicle;
    device_maps maps;
    Unit unit;
    float speed_kmh = 60.0f;
    std::int32_t now_ms = 1000;
};

TEST(ats_sw_alone, asleep_it_drops_beacons_and_darkens_its_power_lamp) {
    ats_sw_bench<> bench;
    bench.power_up();
    EXPECT_EQ(bench.get(bench.maps.panel, panel::ats_s_power), 1.0);

    const frame_conditions asleep{.asleep = true};
    bench.frame(asleep);
    EXPECT_EQ(bench.get(bench.maps.panel, panel::ats_s_power), 0.0);
    bench.pass(1, 0);
    bench.pass(0, 0);
    // Runs past the confirmation time, so a type 0 beacon that had been kept would have ended in
    // braking by now.
    bench.frames_for(ats_sw::confirmation_time_ms + 100, asleep);
    EXPECT_FALSE(bench.braking());
    EXPECT_FALSE(bench.warning());

    bench.frame();
    // The lamp is lit in the first frame awake: sleep does not count as lost supply, so no
    // power-up check follows.
    EXPECT_EQ(bench.get(bench.maps.panel, panel::ats_s_power), 1.0);
    bench.pass(1, 0);
    bench.frame();
    EXPECT_TRUE(bench.braking());
}

TEST(ats_sw_alone, asleep_a_running_warning_still_ends_in_braking) {
    ats_sw_bench<> bench;
    bench.power_up();
    // Taken while still awake. Sleep keeps new beacons out but does not stop a warning that is
    // already running.
    bench.pass(0, 0);
    bench.frames_for(ats_sw::confirmation_time_ms + 2 * ats_sw_bench<>::frame_ms,
                     frame_conditions{.asleep = true});
    EXPECT_TRUE(bench.braking());
}

TEST(ats_sw_alone, ats_work_brakes_at_once_even_asleep_and_latches) {
    ats_sw_bench<> bench;
    bench.power_up();
    bench.frame(frame_conditions{.asleep = true, .ats_work = true});
    EXPECT_TRUE(bench.braking());
    // These frames no longer carry ats_work, so the braking seen after them is held by the unit
    // itself.
    bench.frames_for(1000, frame_conditions{.asleep = true});
    EXPECT_TRUE(bench.braking());
}

TEST(ats_sw_alone, unpowered_it_writes_nothing_and_ignores_ats_work_and_beacons) {
    ats_sw_bench<> bench;
    bench.power_up();
    const frame_conditions cut{.supply = 0.0};
    bench.frame(cut);
    EXPECT_TRUE(bench.untouched());
    // Dropped for want of supply. If it were stored, the first powered frame below would brake.
    bench.pass(1, 0);
    bench.frame(frame_conditions{.supply = 0.0, .ats_work = true});
    EXPECT_TRUE(bench.untouched());

    // Back on supply: only the power-up check, nothing was kept from the cut frames.
    bench.frame();
    EXPECT_TRUE(bench.warning());
    bench.frames_for(ats_sw::power_up_check_ms);
    EXPECT_FALSE(bench.warning());
    EXPECT_FALSE(bench.braking());
}

TEST(ats_sw_alone, losing_the_supply_ends_braking) {
    ats_sw_bench<> bench;
    bench.power_up();
    bench.pass(1, 0);
    bench.frame();
    ASSERT_TRUE(bench.braking());
    // A single frame without supply is enough to forget the braking; what follows is a new
    // power-up.
    bench.frame(frame_conditions{.supply = 0.0});
    bench.frame();
    EXPECT_TRUE(bench.warning()) << "power-up check";
    // Past the confirmation time, to show that the power-up warning does not turn into braking.
    bench.frames_for(ats_sw::confirmation_time_ms + 100);
    EXPECT_FALSE(bench.braking());
    EXPECT_FALSE(bench.warning());
}

TEST(ats_sw_alone, over_voltage_keeps_it_off_until_initialize) {
    ats_sw_bench<> bench;
    bench.power_up();
    bench.frame(frame_conditions{.supply = 125.5});
    // The supply is nominal again, yet the unit stays off: the cut-out is held and does not follow
    // the voltage.
    bench.frame();
    EXPECT_TRUE(bench.untouched());
    bench.pass(1, 0);
    bench.frame();
    EXPECT_TRUE(bench.untouched());

    bench.unit.initialize();
    bench.frame();
    EXPECT_TRUE(bench.warning()) << "power-up check";
}

TEST(ats_sw_alone, braking_indicator_shows_10_or_the_emergency_notch) {
    struct row {
        std::int32_t service_notches;
        double shown;  // by the handle logic
        double expected;
    };
    // The rows fit one rule: 10 is shown unless the handle logic left a value above both 10 and
    // the emergency notch, which then gives the emergency notch. With 8 service notches that notch
    // is 9, so 10 stays 10 and 11 becomes 9; with 11 it is 12, so 12 gives 10 and 13 gives 12.
    const row rows[] = {
        {8, 0.0, 10.0},  {8, 9.0, 10.0},  {8, -1.0, 10.0}, {8, 10.0, 10.0},
        {8, 11.0, 9.0},  {11, 10.0, 10.0}, {11, 12.0, 10.0}, {11, 13.0, 12.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("service notches " + std::to_string(r.service_notches) + ", shown " +
                     std::to_string(r.shown));
        ats_sw_bench<> bench({r.service_notches, 5, 2, 0, 0});
        bench.power_up();
        bench.pass(1, 0);
        // The indicator is written before the unit runs, in the place of the handle logic.
        bench.frame(frame_conditions{.indicator = r.shown});
        ASSERT_TRUE(bench.braking());
        EXPECT_EQ(bench.get(bench.maps.panel, panel::brake_notch_indicator), r.expected);
    }
}

// The host hands every beacon to both units: ATS-P's types and unknown ones leave ATS-S
// as it was, at the stop aspect and with an optional that would trip any of its checks.
TEST(ats_sw_alone, other_units_types_change_nothing) {
    ats_sw_bench<> bench;
    bench.power_up();
    std::vector<std::int32_t> others{-1, 2, 7, 99};
    // Read from the table, so a type added there is covered without a change here.
    for (const beacon_def& b : beacon::ats_p_table) others.push_back(b.type);
    // An optional of 1 is far below both the 60 km/h speed and the clock, so the speed and time
    // checks would trip if a type were mistaken for theirs.
    for (const std::int32_t type : others) bench.pass(type, beacon::stop_aspect, 1);
    bench.frames_for(ats_sw::confirmation_time_ms + 100);
    EXPECT_FALSE(bench.braking());
    EXPECT_FALSE(bench.warning());
    // Shows that the unit was powered and awake, so the quiet is not that of a dead unit.
    EXPECT_EQ(bench.get(bench.maps.panel, panel::ats_s_power), 1.0);
}

}  // namespace
}  // namespace korin::testing
