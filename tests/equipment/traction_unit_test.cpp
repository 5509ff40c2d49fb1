// A traction unit on its own: which command moves its line breaker and chopper and
// when, with the random spread drawn from a generator the test can replay; the unit
// lamp, the chopper and line-breaker sounds, the electric-brake lamp and the blower.
#include "equipment/traction_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/device_maps.h"
#include "equipment/pseudo_random.h"

namespace korin::testing {
namespace {

constexpr host_vehicle_spec vehicle_spec{8, 5, 2, 0, 0};
// One above the highest service notch: 5 + 1 = 6, so notch 5 is still electric braking.
constexpr std::int32_t emergency = vehicle_spec.brake_notches + 1;
// With a draw of 0 to 99 added, the chopper picks up 450 to 549 ms after its command; a spread
// drop-out based on off_base falls 200 to 299 ms after it.
constexpr std::int32_t on_base = 450;
constexpr std::int32_t off_base = 200;
// Above 1, so that a brake notch below it is not just "released".
constexpr std::int32_t brake_on_notch = 2;
constexpr float turn_off_kmh = 10.0f;
constexpr float running_kmh = 60.0f;
constexpr std::int32_t lead = traction_unit::line_breaker_lead_ms;
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr double once = sound_value::play_once;
constexpr double no_change = sound_value::no_change;
constexpr double continuous = sound_value::continuous;
constexpr double silent = sound_value::silent;

// The defaults are a train coasting forward: no power, no brake, running speed, no current. A case
// names just what differs.
struct commands {
    std::int32_t power = 0;
    std::int32_t brake = 0;
    std::int32_t reverser = 1;
    float speed_kmh = running_kmh;
    float current = 0.0f;
};

constexpr commands power_on{.power = 1};
constexpr commands coasting{};
constexpr commands neutral{.reverser = 0};

// One traction unit with its own maps and vehicle. frame() feeds in time and speed through the
// shared vehicle status, and the notches, reverser and supply through the maps, then runs update()
// once. The tests judge the relays by the lamp and the sounds that come out.
struct traction_bench {
    // Two benches given the same generator draw from one sequence. Without one, a bench makes its
    // own with the default seed, so its draws repeat from run to run.
    explicit traction_bench(const signal_def& name = panel::unit1,
                            std::shared_ptr<pseudo_random> shared = std::make_shared<pseudo_random>())
        : unit_name(name), random(std::move(shared)), unit(vehicle.status, random, on_base, off_base) {
        vehicle.status->electric_brake_off_speed_kmh = turn_off_kmh;
        unit.configure(on_base, off_base, brake_on_notch);
        // The clock is moved before reset(), because the blower's run-on counts from the time of
        // the reset.
        vehicle.advance(start_ms, running_kmh);
        unit.reset();
    }

    void frame(std::int32_t time_ms, const commands& c, double supply = power_level::nominal) {
        maps.start_frame();
        vehicle.advance(time_ms, c.speed_kmh);
        maps.inputs.write(input::power_notch.name, c.power);
        maps.inputs.write(input::brake_notch.name, c.brake);
        maps.inputs.write(input::reverser_position.name, c.reverser);
        // One name serves twice: it selects the unit's supply here and its lamp on the panel.
        maps.power_levels.write(unit_name.name, supply);
        unit.update(maps.inputs, maps.panel, maps.sound, maps.power_levels, c.current, unit_name.name);
        // The two sounds last a single frame, so the state has to be remembered between frames. It
        // follows frames run through this method; a direct call of update() leaves it stale.
        if (sound_of(sound::lb_turn_on) == once) line_breaker_heard_closed = true;
        if (sound_of(sound::lb_turn_off) == once) line_breaker_heard_closed = false;
    }

    // A first frame, then power until both relays have picked up; the time of the last frame.
    std::int32_t energise(std::int32_t from_ms) {
        frame(from_ms, neutral);
        frame(from_ms + 16, power_on);
        const std::int32_t up_ms = from_ms + 16 + on_base + 100;
        frame(up_ms, power_on);
        EXPECT_TRUE(line_breaker_closed());
        EXPECT_TRUE(chopper_running());
        return up_ms;
    }

    // As the driver hears it: the sound of its closing, then of its opening.
    bool line_breaker_closed() const { return line_breaker_heard_closed; }
    // The lamp and the chopper sound must agree.
    bool chopper_running() const {
        const double lamp = device_maps::value(maps.panel, unit_name);
        const double sound = device_maps::value(maps.sound, sound::chopper);
        EXPECT_TRUE((lamp == 1.0 && sound == continuous) || (lamp == 0.0 && sound == silent))
            << "lamp " << lamp << ", chopper sound " << sound;
        return lamp == 1.0;
    }
    double sound_of(const signal_def& s) const { return device_maps::value(maps.sound, s); }
    double electric_brake_lamp() const { return device_maps::value(maps.panel, panel::electric_brake); }

    static constexpr std::int32_t start_ms = 1000;
    test_vehicle vehicle{vehicle_spec};
    device_maps maps;
    // A reference, so the signal passed in must outlive the bench.
    const signal_def& unit_name;
    // Declared before unit, which is built from this member after `shared` has been moved into it.
    // In the other order the unit would be handed a pointer not yet constructed.
    std::shared_ptr<pseudo_random> random;
    traction_unit unit;
    bool line_breaker_heard_closed = false;
};

// ---------------------------------------------------------------------------------------
// Which command moves which relay, and when.

// A relay's move after the command: at the command's time + fixed_ms, + a draw if spread.
struct relay_move {
    bool happens;
    std::int32_t fixed_ms;
    bool spread;
};
// Gives a due time of -1 in the test below, the same value as a relay that was not seen to move.
constexpr relay_move stays{false, 0, false};

struct relay_case {
    std::string name;
    commands command;
    bool energised_before;
    relay_move chopper;
    relay_move line_breaker;
    // Draws made in the command frame, counting those whose result moves nothing: coasting with
    // both relays open still takes one.
    int draws;
};

std::ostream& operator<<(std::ostream& os, const relay_case& c) { return os << c.name; }

class relay_commands : public ::testing::TestWithParam<relay_case> {};

// Gives one command to a unit with both relays closed or both open, then checks how far the
// generator advanced and in which millisecond the relays moved. The expected times come from a
// copy of the generator taken just before the command.
TEST_P(relay_commands, move_at_their_times_with_the_draws_made) {
    const relay_case& c = GetParam();
    traction_bench bench;
    std::int32_t t = traction_bench::start_ms;
    if (c.energised_before) {
        t = bench.energise(t);
    } else {
        bench.frame(t, neutral);
    }
    const std::int32_t command_ms = t + 16;

    // Replay the draws this frame must make, in order: the chopper's first.
    pseudo_random replay = *bench.random;
    // With a draw of 27, a spread move with fixed_ms 450 is due 477 ms after the command. A move
    // without spread takes no draw, so it must not advance the copy.
    auto due = [&](const relay_move& m) {
        return m.happens ? command_ms + m.fixed_ms + (m.spread ? replay.next_below_100() : 0) : -1;
    };
    // Two separate statements in this order, since the order of the calls decides which relay gets
    // the first draw.
    const std::int32_t chopper_due = due(c.chopper);
    const std::int32_t line_breaker_due = due(c.line_breaker);

    // A second copy, moved on by the expected number of draws. Comparing whole generators catches
    // a draw too many as well as one too few, whether or not it had an effect.
    pseudo_random after_command = *bench.random;
    for (int i = 0; i < c.draws; ++i) after_command.next_below_100();
    bench.frame(command_ms, c.command);
    EXPECT_EQ(*bench.random, after_command) << "draws made by the command frame";

    // Then the same command every millisecond; later draws cannot move a pending time.
    std::int32_t chopper_moved = -1;
    std::int32_t line_breaker_moved = -1;
    // The frame at command_ms has already run, so the first pass just looks at it; a move without
    // delay, such as an emergency draw of 0, is seen there. The loop goes on to 750 ms after the
    // command, beyond the latest pick-up at 549 and the latest spread drop-out at 299.
    for (std::int32_t now = command_ms;; ++now) {
        if (now != command_ms) bench.frame(now, c.command);
        if (chopper_moved == -1 && bench.chopper_running() != c.energised_before) chopper_moved = now;
        if (line_breaker_moved == -1 && bench.line_breaker_closed() != c.energised_before)
            line_breaker_moved = now;
        if (now > command_ms + on_base + off_base + 100) break;
    }
    EXPECT_EQ(chopper_moved, chopper_due);
    EXPECT_EQ(line_breaker_moved, line_breaker_due);
}

// The cases give the chopper's move first, then the line breaker's. They also settle which command
// wins: neutral beats power notch 3, power together with the electric-brake notch leaves the
// relays as they are, and so does a negative power notch even with the emergency brake. Below the
// turn-off speed both relays drop with a draw of their own, while at exactly 10 km/h braking still
// picks them up.
INSTANTIATE_TEST_SUITE_P(
    cases, relay_commands,
    ::testing::Values(
        // Reverser to neutral.
        relay_case{"neutral_drops_both_after_the_neutral_delay",
                   {.power = 3, .reverser = 0},
                   true,
                   {true, traction_unit::neutral_drop_out_ms, false},
                   {true, traction_unit::neutral_drop_out_ms, false},
                   0},
        relay_case{
            "neutral_keeps_released_ones_released", {.power = 3, .reverser = 0}, false, stays, stays, 0},
        // No power, brake below the electric-brake notch.
        relay_case{"coasting_drops_line_breaker_at_base_chopper_after_spread",
                   {.brake = brake_on_notch - 1},
                   true,
                   {true, off_base, true},
                   {true, off_base, false},
                   1},
        relay_case{"coasting_still_draws_when_released", coasting, false, stays, stays, 1},
        // Emergency brake.
        relay_case{"emergency_drops_both_after_a_spread_each",
                   {.brake = emergency},
                   true,
                   {true, 0, true},
                   {true, 0, true},
                   2},
        // Electric braking.
        relay_case{"electric_brake_picks_up_as_for_power",
                   {.brake = brake_on_notch},
                   false,
                   {true, on_base, true},
                   {true, on_base - lead, false},
                   1},
        relay_case{"at_the_turn_off_speed_still_electric_braking",
                   {.brake = emergency - 1, .speed_kmh = turn_off_kmh},
                   false,
                   {true, on_base, true},
                   {true, on_base - lead, false},
                   1},
        relay_case{"running_backwards_counts_by_the_speed_alone",
                   {.brake = 4, .speed_kmh = -running_kmh},
                   false,
                   {true, on_base, true},
                   {true, on_base - lead, false},
                   1},
        // Electric brake fading out below the turn-off speed.
        relay_case{"below_turn_off_speed_drops_both_after_base_and_spread",
                   {.brake = 4, .speed_kmh = 9.9f},
                   true,
                   {true, off_base, true},
                   {true, off_base, true},
                   2},
        // Power.
        relay_case{"power_picks_up_line_breaker_first",
                   {.power = 3, .brake = brake_on_notch - 1},
                   false,
                   {true, on_base, true},
                   {true, on_base - lead, false},
                   1},
        relay_case{"power_in_reverse_likewise",
                   {.power = 1, .reverser = -1},
                   false,
                   {true, on_base, true},
                   {true, on_base - lead, false},
                   1},
        // Power with the electric brake called for.
        relay_case{
            "power_and_brake_keep_them_closed", {.power = 3, .brake = brake_on_notch}, true, stays, stays, 0},
        relay_case{
            "power_and_brake_keep_them_open", {.power = 3, .brake = brake_on_notch}, false, stays, stays, 0},
        // A negative power notch.
        relay_case{"negative_power_keeps_them_closed", {.power = -1}, true, stays, stays, 0},
        relay_case{
            "negative_power_keeps_them_open", {.power = -1, .brake = emergency}, false, stays, stays, 0}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Timing and sounds of one closing and opening.

TEST(traction_unit, pick_up_and_drop_out_follow_the_base_times) {
    struct base_times {
        std::int32_t on_ms;
        std::int32_t off_ms;
    };
    // The pairs try the edges of max(0, on - lead): lead + 1 closes the line breaker 1 ms after
    // the command, lead and 0 close it in the command frame itself. An off time of 0 likewise
    // opens it in the command frame.
    for (const base_times base :
         {base_times{on_base, off_base}, base_times{lead + 1, 1}, base_times{lead, 0}, base_times{0, 700}}) {
        SCOPED_TRACE(::testing::Message() << "base times " << base.on_ms << " / " << base.off_ms);
        traction_bench bench;
        bench.unit.configure(base.on_ms, base.off_ms, brake_on_notch);
        bench.frame(traction_bench::start_ms, neutral);

        const std::int32_t on_ms = traction_bench::start_ms + 16;
        // Copied after the neutral frame and before the power command, so its next value is the
        // one the command will draw.
        pseudo_random replay = *bench.random;
        const std::int32_t chopper_on = on_ms + base.on_ms + replay.next_below_100();
        const std::int32_t line_breaker_on = on_ms + std::max(0, base.on_ms - lead);
        std::int32_t now = on_ms;
        for (; now < line_breaker_on; ++now) {
            bench.frame(now, power_on);
            ASSERT_FALSE(bench.line_breaker_closed()) << "at " << now;
            ASSERT_EQ(bench.sound_of(sound::lb_turn_on), no_change);
        }
        bench.frame(now, power_on);
        EXPECT_TRUE(bench.line_breaker_closed());
        EXPECT_EQ(bench.sound_of(sound::lb_turn_on), once);
        for (++now; now < chopper_on; ++now) {
            bench.frame(now, power_on);
            ASSERT_FALSE(bench.chopper_running()) << "at " << now;
            ASSERT_EQ(bench.sound_of(sound::lb_turn_on), no_change) << "rang again at " << now;
        }
        bench.frame(now, power_on);
        EXPECT_TRUE(bench.chopper_running());

        const std::int32_t off_ms = now + 16;
        // Taken anew, as the powered frames since the last copy may have drawn as well.
        replay = *bench.random;
        const std::int32_t chopper_off = off_ms + base.off_ms + replay.next_below_100();
        // No draw for this one: the line breaker opens at the base time and the chopper up to 99
        // ms after it.
        const std::int32_t line_breaker_off = off_ms + base.off_ms;
        for (now = off_ms; now < line_breaker_off; ++now) {
            bench.frame(now, coasting);
            ASSERT_TRUE(bench.line_breaker_closed()) << "at " << now;
            ASSERT_EQ(bench.sound_of(sound::lb_turn_off), no_change);
        }
        bench.frame(now, coasting);
        EXPECT_FALSE(bench.line_breaker_closed());
        EXPECT_EQ(bench.sound_of(sound::lb_turn_off), once);
        for (++now; now < chopper_off; ++now) {
            bench.frame(now, coasting);
            ASSERT_TRUE(bench.chopper_running()) << "at " << now;
            ASSERT_EQ(bench.sound_of(sound::lb_turn_off), no_change) << "rang again at " << now;
        }
        bench.frame(now, coasting);
        EXPECT_FALSE(bench.chopper_running());
    }
}

TEST(traction_unit, line_breaker_pick_up_is_never_before_the_clock_start) {
    traction_bench bench;
    // A pick-up at command_ms + on_base - lead would fall before time 0, so the line breaker is
    // held back until then. The chopper, due between -550 and -451, runs without it in the
    // meantime.
    const std::int32_t command_ms = -1000;
    bench.frame(command_ms - 16, neutral);
    pseudo_random replay = *bench.random;
    const std::int32_t chopper_on = command_ms + on_base + replay.next_below_100();
    for (std::int32_t now = command_ms; now < 0; ++now) {
        bench.frame(now, power_on);
        ASSERT_FALSE(bench.line_breaker_closed()) << "at " << now;
        // The chopper has no such floor.
        ASSERT_EQ(bench.chopper_running(), now >= chopper_on) << "at " << now;
    }
    bench.frame(0, power_on);
    EXPECT_TRUE(bench.line_breaker_closed());
}

TEST(traction_unit, line_breaker_opening_rings_in_the_first_frame_and_then_once_per_opening) {
    // The first frame after construction or a reset rings the opening, whether or not a closing
    // was heard before. The frames after it stay silent, because the line breaker does not close
    // in between.
    for (const bool after_reset : {false, true}) {
        SCOPED_TRACE(after_reset ? "after a reset while closed" : "after construction");
        traction_bench bench;
        std::int32_t t = traction_bench::start_ms;
        if (after_reset) {
            t = bench.energise(t) + 16;
            bench.unit.reset();
        }
        bench.frame(t, neutral);
        EXPECT_EQ(bench.sound_of(sound::lb_turn_off), once);
        EXPECT_EQ(bench.sound_of(sound::lb_turn_on), no_change);
        for (const commands& c : {neutral, coasting, commands{.brake = emergency}}) {
            t += 16;
            bench.frame(t, c);
            EXPECT_EQ(bench.sound_of(sound::lb_turn_off), no_change) << "at " << t;
        }
    }
}

TEST(traction_unit, repeated_power_does_not_postpone_the_pick_up) {
    traction_bench bench;
    bench.frame(traction_bench::start_ms, neutral);
    const std::int32_t on_ms = traction_bench::start_ms + 16;
    pseudo_random replay = *bench.random;
    const std::int32_t chopper_on = on_ms + on_base + replay.next_below_100();
    std::int32_t line_breaker_seen = -1;
    std::int32_t chopper_seen = -1;
    // These frames keep repeating the power command. If a repeat set the times anew, the pick-up
    // would keep moving away and neither relay would be seen to close.
    for (std::int32_t now = on_ms; now <= chopper_on + 16; now += 1) {
        bench.frame(now, power_on);
        if (line_breaker_seen == -1 && bench.line_breaker_closed()) line_breaker_seen = now;
        if (chopper_seen == -1 && bench.chopper_running()) chopper_seen = now;
    }
    EXPECT_EQ(line_breaker_seen, on_ms + on_base - lead);
    EXPECT_EQ(chopper_seen, chopper_on);
}

TEST(traction_unit, power_withdrawn_during_the_pick_up_delay_never_closes_anything) {
    traction_bench bench;
    bench.frame(traction_bench::start_ms, neutral);
    const std::int32_t on_ms = traction_bench::start_ms + 16;
    bench.frame(on_ms, power_on);
    // Coasting cancels the pending pick-up. The frames run on to about 1350 ms after the command,
    // well beyond the 549 at which the chopper would have closed at the latest.
    for (std::int32_t now = on_ms + 100; now <= on_ms + 3 * on_base; now += 16) {
        bench.frame(now, coasting);
        ASSERT_FALSE(bench.line_breaker_closed()) << "at " << now;
        ASSERT_FALSE(bench.chopper_running()) << "at " << now;
        ASSERT_EQ(bench.sound_of(sound::lb_turn_on), no_change) << "at " << now;
        ASSERT_EQ(bench.sound_of(sound::lb_turn_off), no_change) << "at " << now;
    }
}

TEST(traction_unit, units_draw_from_the_shared_generator_in_their_order) {
    auto shared = std::make_shared<pseudo_random>();
    traction_bench first(panel::unit1, shared);
    traction_bench second(panel::unit2, shared);
    first.frame(traction_bench::start_ms, neutral);
    second.frame(traction_bench::start_ms, neutral);

    const std::int32_t on_ms = traction_bench::start_ms + 16;
    pseudo_random replay = *shared;
    // The unit updated first takes the first draw. With draws of 27 and 85 the first chopper would
    // run 477 ms and the second 535 ms after the command; updating them in the other order would
    // swap the times.
    const std::int32_t first_on = on_ms + on_base + replay.next_below_100();
    const std::int32_t second_on = on_ms + on_base + replay.next_below_100();
    first.frame(on_ms, power_on);
    second.frame(on_ms, power_on);
    for (std::int32_t now = on_ms + 1; now <= on_ms + on_base + 100; ++now) {
        first.frame(now, power_on);
        second.frame(now, power_on);
        ASSERT_EQ(first.chopper_running(), now >= first_on) << "at " << now;
        ASSERT_EQ(second.chopper_running(), now >= second_on) << "at " << now;
    }
}

// ---------------------------------------------------------------------------------------
// The electric-brake lamp.

struct lamp_case {
    std::string name;
    commands command;
    bool energised_before;
    double lamp;  // once the command has been given for one frame
};

std::ostream& operator<<(std::ostream& os, const lamp_case& c) { return os << c.name; }

class electric_brake_lamp : public ::testing::TestWithParam<lamp_case> {};

// The lamp needs three things together: a brake notch in the electric range, the chopper running,
// and a current at or below the regenerating one.
TEST_P(electric_brake_lamp, lit_while_regenerating_with_the_chopper_running) {
    const lamp_case& c = GetParam();
    traction_bench bench;
    std::int32_t t = traction_bench::start_ms;
    if (c.energised_before) {
        t = bench.energise(t);
    } else {
        bench.frame(t, neutral);
    }
    // One frame is enough, and it keeps the fading case valid: the chopper drops no sooner than
    // 200 ms after that command, so it is still running here.
    bench.frame(t + 16, c.command);
    EXPECT_EQ(bench.electric_brake_lamp(), c.lamp);
}

// The limit is negative, so 5 times this value lies further below it and still lights the lamp,
// while -99.9 does not reach it.
constexpr float regenerating = static_cast<float>(traction_unit::regenerating_current);

INSTANTIATE_TEST_SUITE_P(
    cases, electric_brake_lamp,
    ::testing::Values(lamp_case{"braking_at_the_regenerating_current",
                                {.brake = brake_on_notch, .current = regenerating},
                                true,
                                1.0},
                      lamp_case{
                          "braking_well_below_it", {.brake = 4, .current = 5 * regenerating}, true, 1.0},
                      lamp_case{"braking_with_a_weaker_current", {.brake = 4, .current = -99.9f}, true, 0.0},
                      lamp_case{"braking_before_the_chopper_has_picked_up",
                                {.brake = 4, .current = 5 * regenerating},
                                false,
                                0.0},
                      lamp_case{"fading_out_while_the_chopper_still_runs",
                                {.brake = 4, .speed_kmh = 5.0f, .current = regenerating},
                                true,
                                1.0},
                      lamp_case{"regenerating_current_under_power_is_no_electric_brake",
                                {.power = 2, .current = regenerating},
                                true,
                                0.0},
                      lamp_case{"emergency_brake_is_no_electric_brake",
                                {.brake = emergency, .current = regenerating},
                                true,
                                0.0}),
    [](const auto& info) { return info.param.name; });

TEST(traction_unit, electric_brake_lamp_goes_out_when_the_chopper_drops) {
    traction_bench bench;
    const std::int32_t up_ms = bench.energise(traction_bench::start_ms);
    // Brake notch 4 at 5 km/h, below the turn-off speed of 10: the chopper drops 200 to 299 ms
    // after the first of these frames, and the lamp must go out in the very same frame.
    const commands fading{.brake = 4, .speed_kmh = 5.0f, .current = regenerating};
    std::int32_t now = up_ms + 16;
    // The last pass is 299 ms after the first, the latest drop-out there is, so the chopper must
    // be off after the loop.
    for (; now < up_ms + 16 + off_base + 100; ++now) {
        bench.frame(now, fading);
        ASSERT_EQ(bench.electric_brake_lamp(), bench.chopper_running() ? 1.0 : 0.0) << "at " << now;
    }
    EXPECT_FALSE(bench.chopper_running());
}

// ---------------------------------------------------------------------------------------
// The unit's supply.

TEST(traction_unit, unpowered_it_writes_nothing_and_draws_nothing) {
    for (const double supply : {0.0, 89.9, 120.5}) {
        SCOPED_TRACE(::testing::Message() << "supply " << supply);
        traction_bench bench;
        const std::int32_t up_ms = bench.energise(traction_bench::start_ms);
        // Gives a powered unit plenty to write: the driver's reverser would start the blower, the
        // neutral command below would drop both relays, and the current is a regenerating one.
        bench.vehicle.status->set_reverser(1);
        const pseudo_random before = *bench.random;
        const double mark = 7.0;
        for (std::int32_t now = up_ms + 16; now < up_ms + 1000; now += 16) {
            // Written out instead of using frame(), because the marks have to go in between
            // start_frame() and update().
            bench.maps.start_frame();
            for (const signal_def* s : {&panel::unit1, &panel::electric_brake})
                bench.maps.panel.write(s->name, mark);
            for (const signal_def* s : {&sound::chopper, &sound::lb_turn_on, &sound::lb_turn_off,
                                        &sound::bm_on, &sound::bm_off, &sound::bm_loop})
                bench.maps.sound.write(s->name, mark);
            bench.vehicle.advance(now, running_kmh);
            bench.maps.inputs.write(input::reverser_position.name, 0.0);
            bench.maps.power_levels.write(power_level::unit1.name, supply);
            bench.unit.update(bench.maps.inputs, bench.maps.panel, bench.maps.sound, bench.maps.power_levels,
                              regenerating, power_level::unit1.name);
            for (const signal_def* s : {&panel::unit1, &panel::electric_brake})
                ASSERT_EQ(device_maps::value(bench.maps.panel, *s), mark) << s->name.text() << " at " << now;
            for (const signal_def* s : {&sound::chopper, &sound::lb_turn_on, &sound::lb_turn_off,
                                        &sound::bm_on, &sound::bm_off, &sound::bm_loop})
                ASSERT_EQ(device_maps::value(bench.maps.sound, *s), mark) << s->name.text() << " at " << now;
        }
        // An unpowered unit must not use up draws, or other units sharing the generator would get
        // different delays.
        EXPECT_EQ(*bench.random, before);
    }
}

TEST(traction_unit, an_over_voltage_trip_lasts_until_reset) {
    traction_bench bench;
    bench.frame(traction_bench::start_ms, neutral, traction_unit::supply_upper);
    EXPECT_EQ(bench.sound_of(sound::lb_turn_off), once);  // at the upper limit it still works
    // 0.5 over the limit trips the unit. The next frame is back at nominal voltage and still shows
    // no action.
    bench.frame(traction_bench::start_ms + 16, power_on, traction_unit::supply_upper + 0.5);
    bench.frame(traction_bench::start_ms + 1000, power_on);
    EXPECT_EQ(bench.sound_of(sound::lb_turn_on), no_change);
    EXPECT_EQ(device_maps::value(bench.maps.sound, sound::chopper), silent);  // the frame's default

    bench.unit.reset();
    // Supply at the lower limit itself is enough to work, and the opening rings again as in the
    // first frame after a reset.
    bench.frame(traction_bench::start_ms + 1016, power_on, traction_unit::supply_lower);
    EXPECT_EQ(bench.sound_of(sound::lb_turn_off), once);
    // on_base after the command is late enough for the line breaker, due lead ms sooner; the
    // chopper may still be waiting out its draw.
    bench.frame(traction_bench::start_ms + 1016 + on_base, power_on);
    EXPECT_TRUE(bench.line_breaker_closed());
}

// ---------------------------------------------------------------------------------------
// The blower, on the first unit only.

struct blower_frame {
    std::int32_t at_ms;
    std::int32_t reverser;  // the driver's; the command stays neutral throughout
    double bm_on;
    double bm_off;
    double bm_loop;
};

struct blower_bench : traction_bench {
    using traction_bench::traction_bench;

    // With writes false the same frames are run, but the sounds must stay at the values the frame
    // began with.
    void run(const std::vector<blower_frame>& script, bool writes = true) {
        for (const blower_frame& f : script) {
            // The blower follows the driver's reverser in the vehicle status; the relays follow
            // the reverser command in the inputs, which stays neutral here, so they remain open.
            vehicle.status->set_reverser(f.reverser);
            frame(f.at_ms, neutral);
            SCOPED_TRACE(::testing::Message() << "at " << f.at_ms << ", reverser " << f.reverser);
            EXPECT_EQ(sound_of(sound::bm_on), writes ? f.bm_on : no_change);
            EXPECT_EQ(sound_of(sound::bm_off), writes ? f.bm_off : no_change);
            EXPECT_EQ(sound_of(sound::bm_loop), writes ? f.bm_loop : silent);
        }
    }
};

constexpr std::int32_t loop_after = traction_unit::blower_loop_after_ms;
constexpr std::int32_t run_on = traction_unit::blower_run_on_ms;

// Starts well after the run-on of the reset at start_ms.
std::vector<blower_frame> blower_timeline() {
    constexpr std::int32_t t1 = traction_bench::start_ms + run_on + 10000;
    constexpr std::int32_t t2 = t1 + 60000;
    constexpr std::int32_t t3 = t2 + run_on + 20000;
    constexpr std::int32_t t4 = t3 + 10000;
    // The reverser leaves neutral at t4 + 100000 for 16 ms, and the run-on starts again from t5.
    // The rows below stay in time order as long as run_on is at least 100016 ms.
    constexpr std::int32_t t5 = t4 + 100016;
    return {
        {t1 - 16, 0, no_change, no_change, silent},
        {t1, 1, once, no_change, silent},
        {t1 + 16, 1, no_change, no_change, silent},
        {t1 + loop_after, 1, no_change, no_change, silent},
        {t1 + loop_after + 1, 1, no_change, no_change, continuous},
        {t2 - 16, -1, no_change, no_change, continuous},  // through reverse: still engaged
        {t2, 0, no_change, no_change, continuous},
        {t2 + run_on, 0, no_change, no_change, continuous},
        {t2 + run_on + 1, 0, no_change, once, silent},
        {t2 + run_on + 17, 0, no_change, no_change, silent},
        // Started again, then back out of neutral within the run-on: no new start.
        {t3, 1, once, no_change, silent},
        {t3 + loop_after + 1, 1, no_change, no_change, continuous},
        {t4, 0, no_change, no_change, continuous},
        {t4 + 100000, 1, no_change, no_change, continuous},
        {t5, 0, no_change, no_change, continuous},
        {t4 + run_on + 1, 0, no_change, no_change, continuous},  // counts from the last neutral
        {t5 + run_on, 0, no_change, no_change, continuous},
        {t5 + run_on + 1, 0, no_change, once, silent},
    };
}

TEST(traction_unit, blower_starts_loops_and_runs_on_after_neutral) {
    blower_bench bench;
    bench.run(blower_timeline());
}

TEST(traction_unit, only_unit1_drives_the_blower) {
    for (const signal_def* name : {&panel::unit2, &panel::unit6}) {
        SCOPED_TRACE(std::string(name->name.text()));
        blower_bench bench(*name);
        bench.run(blower_timeline(), false);
    }
}

TEST(traction_unit, reset_in_neutral_loops_the_blower_from_the_reset_time_without_on_or_off) {
    blower_bench bench;
    constexpr std::int32_t t1 = 50000;
    bench.run({{t1, 1, once, no_change, silent}, {t1 + 30000, 0, no_change, no_change, continuous}});
    constexpr std::int32_t reset_ms = t1 + 30016;
    // The reset takes its time from the vehicle clock, so the clock goes to reset_ms first.
    bench.vehicle.advance(reset_ms, running_kmh);
    bench.unit.reset();
    // After a reset in neutral the blower is treated as running on from reset_ms: silent until
    // loop_after has passed, looping up to run_on, then silent without the off sound.
    bench.run({
        {reset_ms + 16, 0, no_change, no_change, silent},
        {reset_ms + loop_after, 0, no_change, no_change, silent},
        {reset_ms + loop_after + 1, 0, no_change, no_change, continuous},
        {reset_ms + run_on, 0, no_change, no_change, continuous},
        {reset_ms + run_on + 1, 0, no_change, no_change, silent},
        {reset_ms + 2 * run_on, 0, no_change, no_change, silent},
    });
}

TEST(traction_unit, reset_before_the_first_frame_counts_the_blower_from_time_0) {
    // Built without the bench, whose constructor already moves the clock; here reset() comes
    // before the first advance().
    test_vehicle vehicle{vehicle_spec};
    device_maps maps;
    traction_unit unit{vehicle.status, std::make_shared<pseudo_random>(), on_base, off_base};
    unit.reset();
    // Counted from 0, the run-on is over at the first of these times, so the blower must be silent
    // and give no off sound for it.
    for (const std::int32_t now : {run_on + 1000, run_on + 1016, 2 * run_on}) {
        maps.start_frame();
        vehicle.advance(now, running_kmh);
        unit.update(maps.inputs, maps.panel, maps.sound, maps.power_levels, 0.0f, panel::unit1.name);
        EXPECT_EQ(device_maps::value(maps.sound, sound::bm_loop), silent) << "at " << now;
        EXPECT_EQ(device_maps::value(maps.sound, sound::bm_on), no_change) << "at " << now;
        EXPECT_EQ(device_maps::value(maps.sound, sound::bm_off), no_change) << "at " << now;
    }
}

// ---------------------------------------------------------------------------------------
// The end of the host's clock.

TEST(traction_unit, times_past_the_end_of_the_clock_are_never_reached) {
    blower_bench bench;
    constexpr std::int32_t engaged_ms = int32_max - 10000;
    // The run-on from here ends beyond the int32 maximum. A sum that wrapped would look like a
    // time long past and stop the blower at once.
    constexpr std::int32_t neutral_ms = int32_max - 5000;
    bench.run({
        {engaged_ms, 1, once, no_change, silent},
        {engaged_ms + loop_after + 1, 1, no_change, no_change, continuous},
        {neutral_ms, 0, no_change, no_change, continuous},
        {int32_max, 0, no_change, no_change, continuous},  // still running on
    });

    // Power taken less than the pick-up delay before the end: nothing ever closes.
    traction_bench relays;
    relays.frame(int32_max - 200, neutral);
    // Power comes 100 ms before the end and the chopper would be due at least 450 ms after it,
    // past the last time the clock can show. A due time that wrapped would close it at once.
    for (const std::int32_t now : {int32_max - 100, int32_max - 50, int32_max - 1, int32_max}) {
        relays.frame(now, power_on);
        EXPECT_FALSE(relays.line_breaker_closed()) << "at " << now;
        EXPECT_FALSE(relays.chopper_running()) << "at " << now;
    }
}

}  // namespace
}  // namespace korin::testing
