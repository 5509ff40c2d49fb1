// The EB device on its own: the alarm after the watch time, the brake request after the
// alarm time, and what keeps it watching or idle.
#include "equipment/eb_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "support/device_maps.h"

namespace korin::testing {
namespace {

// Taken from the device's own constants, so the deadlines computed in the tests follow if those
// change.
constexpr std::int32_t watch = eb_device::watch_time_ms;
constexpr std::int32_t alarm = eb_device::alarm_time_ms;
constexpr float running_kmh = 20.0f;

// What the cab and the ATS-S unit see of the device in one frame.
enum class seen { nothing, alarm, brake_request, unclear };

// The device's signals hold this before it runs in a marked frame.
constexpr double mark = 7.0;

// The defaults are the conditions under which the watch runs on towards an alarm: moving, B2
// released, nominal supply. A test names just the condition it changes.
struct eb_conditions {
    float speed_kmh = running_kmh;
    bool b2 = false;
    double supply = power_level::nominal;
    bool marked = false;  // the device's signals hold `mark` before it runs
};

// at_ms is -1 when a run ended without a change; shown then holds the state that lasted.
struct change {
    std::int32_t at_ms;
    seen shown;
    bool operator==(const change&) const = default;
};

// The array is indexed by the value of `seen`, so its order must follow the enumerators.
std::ostream& operator<<(std::ostream& os, const change& c) {
    static constexpr const char* names[] = {"nothing", "alarm", "brake request", "unclear"};
    return os << names[static_cast<int>(c.shown)] << " at " << c.at_ms;
}

// One device driven frame by frame. It holds the vehicle's status, so frame() reaches it in two
// ways: time and speed through vehicle.advance(), keys and supply through the maps. The
// constructor puts the clock at start_ms, so a rearm() before the first frame counts from there.
struct eb_bench {
    eb_bench() { vehicle.advance(start_ms, running_kmh); }

    seen frame(std::int32_t time_ms, const eb_conditions& c = {}) {
        maps.start_frame();
        vehicle.advance(time_ms, c.speed_kmh);
        maps.keys.write(key::b2.name, c.b2 ? key::held : key::released);
        maps.power_levels.write(power_level::eb_power.name, c.supply);
        if (c.marked) {
            // Written after start_frame() and before elapse(), so that the marks are what the
            // device finds; even a default value written over them would show.
            maps.panel.write(panel::eb_work.name, mark);
            maps.sound.write(sound::eb_alarm.name, mark);
            maps.switches.write(switches::ats_work.name, mark);
        }
        eb.elapse(maps.switches, maps.panel, maps.sound, maps.power_levels, maps.keys);
        return now_seen();
    }

    // Frames every step_ms from from_ms up to and including to_ms, for as long as they
    // show `steady`: the first frame that shows something else.
    change run_while(seen steady, std::int32_t from_ms, std::int32_t to_ms, std::int32_t step_ms,
                     const eb_conditions& c = {}) {
        // Counted in 64 bits: with to_ms at the int32 maximum, a 32-bit counter would overflow on
        // its last step and t <= to_ms could not turn false.
        for (std::int64_t t = from_ms; t <= to_ms; t += step_ms) {
            const auto time_ms = static_cast<std::int32_t>(t);
            const seen shown = frame(time_ms, c);
            if (shown != steady) return {time_ms, shown};
        }
        return {-1, steady};
    }

    // Quiet frames every frame_ms from from_ms, then one just before expected_ms and one
    // at it: the first frame that is not quiet.
    change alarm_after_quiet(std::int32_t from_ms, std::int32_t expected_ms, const eb_conditions& c = {}) {
        // The coarse run stops at expected_ms - 2 at the latest, so the two frames 1 ms apart
        // decide: expected_ms - 1 must still be quiet and expected_ms must not. If that one is
        // quiet too, the result is {-1, nothing} and the caller's comparison fails.
        const change early = run_while(seen::nothing, from_ms, expected_ms - 2, frame_ms, c);
        if (early.at_ms != -1) return early;
        return run_while(seen::nothing, expected_ms - 1, expected_ms, 1, c);
    }

    bool untouched() const {
        return device_maps::value(maps.panel, panel::eb_work) == mark &&
               device_maps::value(maps.sound, sound::eb_alarm) == mark &&
               device_maps::value(maps.switches, switches::ats_work) == mark;
    }

    // Reads the three signals together. Lamp and sound must agree for an alarm, and a brake
    // request must come with both back at their defaults. Another combination, such as the lamp
    // without the sound or a request during the alarm, is unclear.
    seen now_seen() const {
        const double lamp = device_maps::value(maps.panel, panel::eb_work);
        const double sound = device_maps::value(maps.sound, sound::eb_alarm);
        const double work = device_maps::value(maps.switches, switches::ats_work);
        const bool quiet = lamp == panel::eb_work.default_value && sound == sound::eb_alarm.default_value;
        if (quiet && work == switches::ats_work.default_value) return seen::nothing;
        if (lamp == 1.0 && sound == sound_value::continuous && work == switches::ats_work.default_value)
            return seen::alarm;
        if (quiet && work == 1.0) return seen::brake_request;
        return seen::unclear;
    }

    static constexpr std::int32_t start_ms = 1000;
    static constexpr std::int32_t frame_ms = 16;
    // Declared before eb, whose initializer reads vehicle.status; members are built in the order
    // of declaration.
    test_vehicle vehicle{{8, 5, 2, 0, 0}};
    device_maps maps;
    eb_device eb{vehicle.status};
};

TEST(eb_device, alarm_and_brake_request_come_in_the_first_frame_at_or_after_their_times) {
    for (const std::int32_t step : {16, 17, 1000, 7000}) {
        // The negative speed shows that the direction does not matter, the watch speed itself that
        // the limit is inclusive.
        for (const float speed : {running_kmh, -running_kmh, eb_device::watch_speed_kmh}) {
            SCOPED_TRACE(::testing::Message() << "frames every " << step << " ms at " << speed << " km/h");
            eb_bench bench;
            const eb_conditions c{.speed_kmh = speed};
            bench.eb.rearm();  // driver action after the frame at start_ms
            const std::int32_t t0 = eb_bench::start_ms;
            // Rounds t up to the frame grid that starts at t0. With 17 ms steps and t = t0 + 100:
            // (100 + 16) / 17 = 6, and 6 * 17 gives t0 + 102.
            auto first_frame_from = [&](std::int32_t t) { return t0 + (t - t0 + step - 1) / step * step; };

            const change alarm_on = bench.run_while(seen::nothing, t0 + step, t0 + 2 * watch, step, c);
            ASSERT_EQ(alarm_on, (change{first_frame_from(t0 + watch), seen::alarm}));
            const change request =
                bench.run_while(seen::alarm, alarm_on.at_ms + step, alarm_on.at_ms + 2 * alarm, step, c);
            // The alarm time runs from the frame that showed the alarm, not from t0 + watch, so a
            // late frame at a coarse step delays the request as well.
            ASSERT_EQ(request, (change{first_frame_from(alarm_on.at_ms + alarm), seen::brake_request}));

            // One request only, then idle until the next driver action.
            EXPECT_EQ(
                bench.run_while(seen::nothing, request.at_ms + step, request.at_ms + 2 * watch, step, c),
                (change{-1, seen::nothing}));
        }
    }
}

TEST(eb_device, every_frame_of_the_alarm_shows_it_until_the_request) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    // One frame 1 ms before and one at each of the two deadlines. The quiet frame at the end shows
    // that the request lasts a single frame.
    EXPECT_EQ(bench.frame(t0 + watch - 1), seen::nothing);
    EXPECT_EQ(bench.frame(t0 + watch), seen::alarm);
    EXPECT_EQ(bench.frame(t0 + watch + alarm - 1), seen::alarm);
    EXPECT_EQ(bench.frame(t0 + watch + alarm), seen::brake_request);
    EXPECT_EQ(bench.frame(t0 + watch + alarm + 1), seen::nothing);
}

TEST(eb_device, rearm_during_the_alarm_silences_it_and_counts_from_the_last_frame) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch + 100), seen::alarm);
    ASSERT_EQ(bench.frame(t0 + watch + 200), seen::alarm);

    // A horn between frames counts from the clock of the frame before it.
    const std::int32_t action_ms = t0 + watch + 200;
    bench.eb.rearm();
    EXPECT_EQ(bench.alarm_after_quiet(action_ms + 16, action_ms + watch),
              (change{action_ms + watch, seen::alarm}));
}

TEST(eb_device, rearm_while_idle_after_the_request_starts_the_watch_again) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);
    ASSERT_EQ(bench.frame(t0 + watch + alarm), seen::brake_request);
    const std::int32_t action_ms = t0 + 2 * watch;
    // Moves the clock to action_ms, since rearm() counts from the last frame and not from the
    // moment of the call.
    ASSERT_EQ(bench.frame(action_ms), seen::nothing);
    bench.eb.rearm();
    EXPECT_EQ(bench.alarm_after_quiet(action_ms + 16, action_ms + watch),
              (change{action_ms + watch, seen::alarm}));
}

TEST(eb_device, b2_held_keeps_it_watching_and_cancels_a_running_alarm) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);

    const eb_conditions held{.b2 = true};
    // The alarm expected at last_held + watch needs a frame exactly at last_held. The run below
    // starts at t0 + watch + 16 in steps of 16, so it gets there when 3 * watch is a multiple of
    // 16.
    const std::int32_t last_held = t0 + 4 * watch;
    EXPECT_EQ(bench.run_while(seen::nothing, t0 + watch + 16, last_held, 16, held),
              (change{-1, seen::nothing}));

    // Let go: the watch counts from the last frame with the key held.
    EXPECT_EQ(bench.alarm_after_quiet(last_held + 16, last_held + watch),
              (change{last_held + watch, seen::alarm}));
}

TEST(eb_device, below_the_watch_speed_it_never_alarms_and_counts_from_the_last_slow_frame) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    const eb_conditions slow{.speed_kmh = 14.9f};
    const std::int32_t last_slow = t0 + 5 * watch;
    EXPECT_EQ(bench.run_while(seen::nothing, t0 + 16, last_slow, 16, slow), (change{-1, seen::nothing}));

    const eb_conditions at_watch_speed{.speed_kmh = eb_device::watch_speed_kmh};
    EXPECT_EQ(bench.alarm_after_quiet(last_slow + 16, last_slow + watch, at_watch_speed),
              (change{last_slow + watch, seen::alarm}));
}

TEST(eb_device, slowing_down_during_the_alarm_ends_it) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);
    const eb_conditions standing{.speed_kmh = 0.0f};
    // Goes on to twice the alarm time, past the moment when an alarm still running inside would
    // have made its request.
    EXPECT_EQ(bench.run_while(seen::nothing, t0 + watch + 16, t0 + watch + 2 * alarm, 16, standing),
              (change{-1, seen::nothing}));
}

TEST(eb_device, unpowered_it_writes_nothing_and_watches_from_the_last_unpowered_frame) {
    for (const double supply : {0.0, 89.9}) {
        SCOPED_TRACE(::testing::Message() << "supply " << supply);
        eb_bench bench;
        bench.eb.rearm();
        const std::int32_t t0 = eb_bench::start_ms;
        ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);
        const eb_conditions cut{.supply = supply, .marked = true};
        const std::int32_t last_cut = t0 + 4 * watch;
        // A plain loop, because a marked frame that the device leaves alone reads as `unclear` to
        // run_while(). The alarm expected at last_cut + watch then shows that no watch time built
        // up in these frames.
        for (std::int32_t t = t0 + watch + 16; t <= last_cut; t += 16) {
            bench.frame(t, cut);
            ASSERT_TRUE(bench.untouched()) << "at " << t;
        }

        EXPECT_EQ(bench.alarm_after_quiet(last_cut + 16, last_cut + watch),
                  (change{last_cut + watch, seen::alarm}));
    }
}

TEST(eb_device, an_over_voltage_trip_keeps_it_watching_until_initialize) {
    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);
    // One frame of excess voltage ends the alarm and trips the supply. The frames after it are
    // back at nominal voltage, so their silence comes from the latched trip.
    EXPECT_EQ(bench.frame(t0 + watch + 16, {.supply = 125.5}), seen::nothing);
    EXPECT_EQ(bench.run_while(seen::nothing, t0 + watch + 32, t0 + 4 * watch, 16),
              (change{-1, seen::nothing}));

    // initialize() clears the trip but leaves the device idle, so rearm() is needed to start the
    // watch.
    bench.eb.initialize();
    bench.eb.rearm();
    EXPECT_EQ(bench.frame(t0 + 5 * watch), seen::alarm);
}

TEST(eb_device, stays_idle_after_initialize_until_the_first_rearm) {
    eb_bench built;  // never re-armed: construction leaves it as initialize does
    EXPECT_EQ(built.run_while(seen::nothing, eb_bench::start_ms, eb_bench::start_ms + 3 * watch, 16),
              (change{-1, seen::nothing}));

    eb_bench bench;
    bench.eb.rearm();
    const std::int32_t t0 = eb_bench::start_ms;
    ASSERT_EQ(bench.frame(t0 + watch), seen::alarm);
    // Called in mid-alarm: it ends the alarm and leaves no watch running, so 3 * watch at running
    // speed stays quiet.
    bench.eb.initialize();
    const std::int32_t action_ms = t0 + 4 * watch;
    EXPECT_EQ(bench.run_while(seen::nothing, t0 + watch + 16, action_ms, 16), (change{-1, seen::nothing}));
    bench.eb.rearm();
    EXPECT_EQ(bench.alarm_after_quiet(action_ms + 16, action_ms + watch),
              (change{action_ms + watch, seen::alarm}));
}

TEST(eb_device, a_clock_near_the_end_of_int32_never_alarms_early) {
    // The deadline late + watch lies past the int32 maximum. A 32-bit sum that wrapped would give
    // a negative time, seemingly long gone, and the alarm would sound at once.
    constexpr std::int32_t late = std::numeric_limits<std::int32_t>::max() - watch / 2;
    eb_bench bench;
    bench.frame(late);
    bench.eb.rearm();
    EXPECT_EQ(bench.run_while(seen::nothing, late + 1, std::numeric_limits<std::int32_t>::max(), 1000),
              (change{-1, seen::nothing}));
    // The steps of 1000 ms need not land on the last value the clock can show, so it gets its own
    // frame.
    EXPECT_EQ(bench.frame(std::numeric_limits<std::int32_t>::max()), seen::nothing);
}

}  // namespace
}  // namespace korin::testing
