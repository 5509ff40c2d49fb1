// The ATS-P unit through the train: the self-test after Initialize, brake application
// and release, bells and chime, the ATS modes with ATS-S and the turn-off preventer,
// and what each beacon sets.
#include "ats_p/ats_p2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ats_p/ats_p_processor.h"
#include "vocabulary/braking_pattern.h"
#include "vocabulary/beacons.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

constexpr std::int32_t silent = static_cast<std::int32_t>(sound_value::silent);
constexpr std::int32_t continuous = static_cast<std::int32_t>(sound_value::continuous);
constexpr std::int32_t play_once = static_cast<std::int32_t>(sound_value::play_once);
constexpr std::int32_t no_change = static_cast<std::int32_t>(sound_value::no_change);

class ats_p_test : public frame_fixture {
public:
    static constexpr std::int32_t brake_max = default_spec.brake_notches;
    static constexpr std::int32_t emergency = brake_max + 1;
    static constexpr std::int32_t emergency_shown = static_cast<std::int32_t>(ats_p2::emergency_indication);

protected:
    // Past the self-test, at speed, in the mode after Initialize; nothing in force.
    void start_supervising(float speed_kmh = 60.0f, const unit_specification& unit = {}) {
        start(default_spec, unit);
        pass_self_test();
        set_speed(speed_kmh);
        step();
    }

    void press(const signal_def& k) { train.key_down(key_number(k)); }
    void lift(const signal_def& k) { train.key_up(key_number(k)); }
    // A mode key held for one frame.
    void select_mode(const signal_def& k) {
        press(k);
        step();
        lift(k);
    }

    void pass(std::int32_t type, std::int32_t aspect, std::int32_t optional = 0, float distance_m = 600.0f) {
        train.set_beacon_data(host_beacon{type, aspect, distance_m, optional});
    }

    // The train runs on by metres during the next frame.
    void run_on(double metres) {
        state.location_m += metres;
        step();
    }

};

// ---------------------------------------------------------------------------------------
// Self-test.

TEST_F(ats_p_test, self_test_brakes_below_emergency_for_5000_ms_then_supervision_starts) {
    unit_specification unit;
    unit.p2_max_speed_kmh = 120.0;
    start(default_spec, unit);
    // Over the train's maximum speed, which only supervision would act on.
    set_speed(125.0f);
    train.set_power(3);
    const std::int32_t first = now_ms;
    step();
    EXPECT_EQ(handles.brake, emergency - 1);
    EXPECT_EQ(handles.power, 3) << "the self-test does not cut power";
    EXPECT_EQ(lamp(panel::ats_p_power), 1);
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 1);
    EXPECT_EQ(lamp(panel::ats_p_failure), 1);
    EXPECT_EQ(lamp(panel::brake_notch_indicator), brake_max);
    EXPECT_EQ(heard(sound::ats_p_bell), play_once);

    step();
    EXPECT_EQ(heard(sound::ats_p_bell), no_change) << "the power-up bell rings once";
    set_time(first + ats_p2::self_test_ms - 1);
    step();
    EXPECT_EQ(handles.brake, emergency - 1);
    EXPECT_EQ(lamp(panel::ats_p_failure), 1);

    // The frame that ends the self-test only shows the power lamp.
    set_time(first + ats_p2::self_test_ms);
    step();
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(handles.power, 3);
    EXPECT_EQ(lamp(panel::ats_p_power), 1);
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 0);
    EXPECT_EQ(lamp(panel::ats_p_failure), 0);
    EXPECT_EQ(lamp(panel::ats_p_incoming_pattern), 0);
    EXPECT_EQ(lamp(panel::brake_notch_indicator), 0);
    EXPECT_EQ(heard(sound::ats_p_bell), no_change);
    EXPECT_EQ(heard(sound::ats_p_chime), silent);

    step();
    EXPECT_EQ(handles.brake, emergency - 1) << "over the maximum speed";
    EXPECT_EQ(handles.power, 0);
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 1);
    EXPECT_EQ(lamp(panel::ats_p_failure), 0);
    EXPECT_EQ(heard(sound::ats_p_bell), play_once);
}

TEST_F(ats_p_test, beacons_during_the_self_test_are_cleared_at_its_end) {
    start();
    set_speed(60.0f);
    step();
    pass(8, 1, 20);  // 20 km/h from here
    pass(4, 0);      // emergency brake
    pass(3, 0, 0);   // signal stop pattern, 10 km/h at 586 m: reached at 100 km/h
    EXPECT_TRUE(latches.stop_pattern_set) << "acted on in the self-test";
    run_for(ats_p2::self_test_ms);

    step();
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 0);
    select_mode(key::g);
    EXPECT_EQ(lamp(panel::ats_p), 0) << "not in charge";

    // The stop pattern latch of the library survives: the same type 3 beacon sets nothing.
    pass(3, 0, 0);
    set_speed(100.0f);
    step();
    EXPECT_EQ(handles.brake, 0);
    // The maximum speed is the train's again.
    set_speed(static_cast<float>(ats_p2::default_max_speed_kmh + 0.1));
    step();
    EXPECT_EQ(handles.brake, emergency - 1);
    set_speed(60.0f);
    step();
    ASSERT_EQ(handles.brake, 0);
    pass(8, 1, 20);
    step();
    EXPECT_EQ(handles.brake, emergency - 1);
}

TEST_F(ats_p_test, initialize_runs_the_self_test_again_and_lifts_the_brake_latches) {
    start_supervising();
    pass(4, 0);
    step();
    ASSERT_EQ(handles.brake, emergency);

    train.initialize();
    step();
    EXPECT_EQ(handles.brake, emergency - 1);
    EXPECT_EQ(lamp(panel::ats_p_failure), 1);
    EXPECT_EQ(heard(sound::ats_p_bell), play_once);
    run_for(ats_p2::self_test_ms + frame_ms);
    EXPECT_EQ(handles.brake, 0);
}

// ---------------------------------------------------------------------------------------
// Brake application and the notch indicator.

enum class demand { service, emergency };

struct application_case {
    std::string name;
    demand kind;
    std::int32_t driver_brake;
    std::int32_t host_brake;
    std::int32_t indicator;
};

std::ostream& operator<<(std::ostream& os, const application_case& c) { return os << c.name; }

class brake_application : public ats_p_test, public ::testing::WithParamInterface<application_case> {};

TEST_P(brake_application, raises_the_brake_cuts_power_and_shows_the_notch) {
    const application_case& c = GetParam();
    start_supervising(60.0f);
    train.set_power(3);
    train.set_brake(c.driver_brake);
    step();
    if (c.kind == demand::service)
        pass(8, 1, 45);  // 45 km/h from here
    else
        pass(4, 0);
    step();
    EXPECT_EQ(handles.brake, c.host_brake);
    EXPECT_EQ(handles.power, 0);
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 1);
    EXPECT_EQ(lamp(panel::brake_notch_indicator), c.indicator);
    EXPECT_EQ(lamp(panel::ats_p_incoming_pattern), 1);
    EXPECT_EQ(heard(sound::ats_p_chime), continuous);
    EXPECT_EQ(heard(sound::ats_p_bell), play_once);
}

INSTANTIATE_TEST_SUITE_P(
    ats_p, brake_application,
    ::testing::Values(application_case{"service_handle_released", demand::service, 0, ats_p_test::brake_max,
                                       ats_p_test::brake_max},
                      application_case{"service_handle_at_3", demand::service, 3, ats_p_test::brake_max,
                                       ats_p_test::brake_max},
                      application_case{"service_handle_in_emergency", demand::service, ats_p_test::emergency,
                                       ats_p_test::emergency, ats_p_test::emergency_shown},
                      application_case{"emergency_handle_released", demand::emergency, 0,
                                       ats_p_test::emergency, ats_p_test::emergency_shown},
                      application_case{"emergency_handle_at_3", demand::emergency, 3, ats_p_test::emergency,
                                       ats_p_test::emergency_shown}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Release with "B1".

enum class latch { pattern_brake, emergency_brake, rollback };

struct release_case {
    std::string name;
    latch latched;
    std::int32_t brake;
    std::int32_t power;
    bool releases;
};

std::ostream& operator<<(std::ostream& os, const release_case& c) { return os << c.name; }

class brake_release : public ats_p_test, public ::testing::WithParamInterface<release_case> {};

TEST_P(brake_release, b1_releases_with_power_off_at_the_right_notch) {
    const release_case& c = GetParam();
    // Power is not cut under braking here, so the power notch reaches the unit.
    unit_specification no_power_cut;
    no_power_cut.electric_brake_on_notch = emergency + 1;
    std::int32_t latched_brake = emergency;
    switch (c.latched) {
        case latch::pattern_brake:
            // The signal stop pattern permits 99.9 km/h here; slower, it is not hit again.
            start_supervising(100.0f, no_power_cut);
            pass(3, 0, 0, 600.0f);
            step();
            set_speed(50.0f);
            latched_brake = emergency - 1;
            break;
        case latch::emergency_brake:
            start_supervising(50.0f, no_power_cut);
            pass(4, 0);
            break;
        case latch::rollback:
            start_supervising(0.0f, no_power_cut);
            train.set_reverser(1);
            set_speed(-7.0f);
            step();
            set_speed(0.0f);
            break;
    }
    step();
    ASSERT_EQ(handles.brake, latched_brake);

    train.set_brake(c.brake);
    train.set_power(c.power);
    press(key::b1);
    step();
    EXPECT_EQ(lamp(panel::ats_p_work_brake), 1) << "this frame's demand was already taken";

    lift(key::b1);
    train.set_brake(0);
    train.set_power(0);
    step();
    EXPECT_EQ(lamp(panel::ats_p_work_brake), c.releases ? 0 : 1);
    EXPECT_EQ(handles.brake, c.releases ? 0 : latched_brake);
    EXPECT_EQ(heard(sound::ats_p_bell), c.releases ? play_once : no_change);
}

INSTANTIATE_TEST_SUITE_P(
    ats_p, brake_release,
    ::testing::Values(
        release_case{"pattern_brake_at_brake_max", latch::pattern_brake, ats_p_test::brake_max, 0, true},
        release_case{"pattern_brake_in_emergency", latch::pattern_brake, ats_p_test::emergency, 0, true},
        release_case{"pattern_brake_with_power", latch::pattern_brake, ats_p_test::brake_max, 1, false},
        release_case{"pattern_brake_at_notch_5", latch::pattern_brake, 5, 0, false},
        release_case{"emergency_brake_at_brake_max", latch::emergency_brake, ats_p_test::brake_max, 0, false},
        release_case{"emergency_brake_in_emergency", latch::emergency_brake, ats_p_test::emergency, 0, true},
        release_case{"emergency_brake_with_power", latch::emergency_brake, ats_p_test::emergency, 1, false},
        release_case{"rollback_at_brake_max", latch::rollback, ats_p_test::brake_max, 0, false},
        release_case{"rollback_in_emergency", latch::rollback, ats_p_test::emergency, 0, true}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Bell and chime.

TEST_F(ats_p_test, bell_rings_once_per_approach_start_and_end_and_per_brake_application) {
    const struct {
        float speed_kmh;
        std::int32_t bell;
        std::int32_t chime;
        std::int32_t brake;
    } frames[] = {
        {30.0f, no_change, silent, 0},
        {42.0f, play_once, continuous, 0},  // approach begins
        {42.0f, no_change, continuous, 0},
        {43.0f, no_change, continuous, 0},
        {30.0f, play_once, silent, 0},  // approach ends
        {30.0f, no_change, silent, 0},
        {50.0f, play_once, continuous, brake_max},  // approach and brake: one bell
        {50.0f, no_change, continuous, brake_max},
        {42.0f, no_change, continuous, brake_max},  // latched above 40 km/h
        {39.0f, play_once, silent, 0},              // brake released and approach ended: one bell
        {42.0f, play_once, continuous, 0},
        {50.0f, play_once, continuous, brake_max},  // the brake within an approach
    };
    start_supervising(30.0f);
    pass(8, 1, 45);  // 45 km/h from here
    for (const auto& f : frames) {
        set_speed(f.speed_kmh);
        step();
        SCOPED_TRACE("frame at " + std::to_string(f.speed_kmh) + " km/h");
        EXPECT_EQ(heard(sound::ats_p_bell), f.bell);
        EXPECT_EQ(heard(sound::ats_p_chime), f.chime);
        EXPECT_EQ(lamp(panel::ats_p_incoming_pattern), f.chime == continuous ? 1 : 0);
        EXPECT_EQ(handles.brake, f.brake);
        EXPECT_EQ(lamp(panel::ats_p_release_brake), 0);
    }
}

// ---------------------------------------------------------------------------------------
// ATS modes.

TEST_F(ats_p_test, mode_0_limits_the_train_to_30_and_unpowers_ats_s_and_eb) {
    unit_specification with_eb;
    with_eb.eb_equipped = true;
    start_supervising(20.0f, with_eb);
    select_mode(key::e);
    const double limit = ats_p2::mode_0_limit_kmh;
    const struct {
        double speed_kmh;
        std::int32_t brake;
    } frames[] = {
        {limit, 0},
        {limit + 1.0, emergency - 1},
        {limit - 2.0, emergency - 1},
        {limit - ats_p_pattern::release_margin_kmh + 0.1, emergency - 1},
        {limit - ats_p_pattern::release_margin_kmh, 0},
        {limit - 1.0, 0},
    };
    for (const auto& f : frames) {
        set_speed(static_cast<float>(f.speed_kmh));
        step();
        SCOPED_TRACE("at " + std::to_string(f.speed_kmh) + " km/h");
        EXPECT_EQ(handles.brake, f.brake);
        EXPECT_EQ(handles.power, 0);
        EXPECT_EQ(lamp(panel::ats_s_power), 0);
        EXPECT_EQ(lamp(panel::ats_p), 0);
    }

    EXPECT_FALSE(eb_alarms()) << "the EB device is unpowered";
    EXPECT_EQ(handles.brake, 0);

    // ATS-S is off: its immediate brake beacon is not acted on.
    pass(1, 0);
    run_for(1000);
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(lamp(panel::ats_s_work), 0);

    // Back in mode 1 the same beacon brakes.
    select_mode(key::f);
    pass(1, 0);
    step();
    EXPECT_EQ(handles.brake, emergency);
    EXPECT_TRUE(eb_alarms()) << "the EB device is powered again";
}

TEST_F(ats_p_test, mode_0_brings_in_the_turn_off_preventer_once_the_self_test_is_over) {
    start();
    set_speed(20.0f);
    train.set_power(4);
    select_mode(key::e);
    // In the self-test ATS-S keeps its supply, so power is not held.
    run_for(1000);
    EXPECT_EQ(handles.power, 4);
    EXPECT_EQ(handles.brake, emergency - 1);

    run_for(ats_p2::self_test_ms);
    const struct {
        std::int32_t driver;
        std::int32_t host;
        std::int32_t bell;
    } notches[] = {{4, 2, continuous}, {5, 2, continuous}, {2, 2, silent}, {1, 1, silent}};
    for (const auto& n : notches) {
        train.set_power(n.driver);
        step();
        SCOPED_TRACE("driver's notch " + std::to_string(n.driver));
        EXPECT_EQ(handles.brake, 0);
        EXPECT_EQ(handles.power, n.host);
        EXPECT_EQ(heard(sound::ats_s_bell), n.bell);
    }
}

struct mode_case {
    std::string name;
    signal_def mode_key;
    std::vector<host_beacon> beacons;
    bool in_charge;  // ATS-P lamp lit and ATS-S asleep
};

std::ostream& operator<<(std::ostream& os, const mode_case& c) { return os << c.name; }

class ats_modes : public ats_p_test, public ::testing::WithParamInterface<mode_case> {};

TEST_P(ats_modes, engaged_ats_p_takes_over_from_ats_s_only_in_mode_2) {
    const mode_case& c = GetParam();
    start_supervising(60.0f);
    select_mode(c.mode_key);
    for (const host_beacon& b : c.beacons) train.set_beacon_data(b);
    step();
    EXPECT_EQ(lamp(panel::ats_p), c.in_charge ? 1 : 0);
    EXPECT_EQ(lamp(panel::ats_s_power), c.in_charge ? 0 : 1);

    // An ATS-S stop-signal warning.
    pass(0, 0);
    step();
    EXPECT_EQ(lamp(panel::ats_s_work), c.in_charge ? 0 : 1);
    EXPECT_EQ(heard(sound::ats_s_bell), c.in_charge ? silent : continuous);
    EXPECT_EQ(handles.brake, 0);
}

const host_beacon engage{25, 0, 0.0f, 1};
const host_beacon disengage{25, 0, 0.0f, 2};

INSTANTIATE_TEST_SUITE_P(
    ats_p, ats_modes,
    ::testing::Values(mode_case{"mode_2_engaged", key::g, {engage}, true},
                      mode_case{"mode_2_engaged_by_a_pattern", key::g, {{8, 1, 0.0f, 90}}, true},
                      mode_case{"mode_2_not_engaged", key::g, {}, false},
                      mode_case{"mode_2_disengaged", key::g, {engage, disengage}, false},
                      mode_case{"mode_1_engaged", key::f, {engage}, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Beacons, as the driver finds them: at which speed the brake comes, and whether ATS-P
// takes charge ("ats_p" lit in ATS mode 2).

// What an ATS-P pattern towards target_kmh at distance_m permits where it is set.
double permitted_where_set(double target_kmh, double distance_m) {
    braking_pattern pattern(ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s, no_limit_speed, 0.0,
                            0.0, false);
    pattern.set_target(target_kmh, distance_m);
    return pattern.pattern_speed(0.0);
}

enum class brake_kind { service, emergency };

// How far above or below a permitted speed the train runs to show it.
constexpr double probe_step_kmh = 0.01;

// What is in force after some beacons: no brake at quiet_kmh (none: the brake comes at
// any speed), the brake at braking_kmh.
struct in_force {
    std::string name;
    std::vector<host_beacon> beacons;
    std::optional<double> quiet_kmh;
    double braking_kmh;
    brake_kind brake;
    bool engaged;
    // Later beacons that end it.
    std::vector<host_beacon> ended_by;
    bool backwards = false;  // a frame run against the reverser first
};

std::ostream& operator<<(std::ostream& os, const in_force& f) { return os << f.name; }

const host_beacon end_all{25, 0, 0.0f, 0};
const host_beacon end_stop_pattern{25, 0, 0.0f, 2};

class beacon_test : public ats_p_test {
protected:
    // A train of a freshly loaded library, supervising in ATS mode 2, passes the beacons.
    void pass_on_a_fresh_train(const in_force& f) {
        latches = ats_p_latches{};
        start_supervising(1.0f);
        select_mode(key::g);
        train.set_reverser(1);
        for (const host_beacon& b : f.beacons) train.set_beacon_data(b);
        if (f.backwards) {
            set_speed(-7.0f);
            step();
            set_speed(1.0f);
        }
    }

    std::int32_t brake_of(brake_kind k) const { return k == brake_kind::emergency ? emergency : emergency - 1; }

    // Two frames where the train stands on the track: one at the quiet speed, one at the
    // braking speed; in_charge is the "ats_p" lamp of both.
    void expect_probe(const in_force& f, bool still_in_force, bool in_charge) {
        if (f.quiet_kmh) {
            set_speed(static_cast<float>(*f.quiet_kmh));
            step();
            EXPECT_EQ(handles.brake, 0) << "at " << *f.quiet_kmh << " km/h";
            EXPECT_EQ(lamp(panel::ats_p), in_charge ? 1 : 0);
        }
        set_speed(static_cast<float>(f.braking_kmh));
        step();
        EXPECT_EQ(handles.brake, still_in_force ? brake_of(f.brake) : 0) << "at " << f.braking_kmh << " km/h";
        EXPECT_EQ(lamp(panel::ats_p), in_charge ? 1 : 0);
    }
};

// The train's maximum speed, which only type 25 with optional 0 lifts (to 380 km/h).
in_force nothing_set(std::string name, std::vector<host_beacon> beacons) {
    return {std::move(name),
            std::move(beacons),
            ats_p2::default_max_speed_kmh,
            ats_p2::default_max_speed_kmh + probe_step_kmh,
            brake_kind::service,
            false,
            {end_all}};
}

// A speed pattern towards target_kmh at length_m, by a beacon of type.
in_force speed_pattern(std::string name, std::int32_t type, std::int32_t optional, double target_kmh,
                       double length_m, std::int32_t end_type) {
    const double permitted = permitted_where_set(target_kmh, length_m);
    return {std::move(name),
            {{type, 1, 600.0f, optional}},
            permitted - probe_step_kmh,
            permitted + probe_step_kmh,
            brake_kind::service,
            true,
            {{end_type, 1, 600.0f, 0}, end_all}};
}

const in_force what_beacons_set[] = {
    nothing_set("nothing", {}),
    // The signal stop pattern: 10 km/h at 14 m short of the signal.
    {"type_3_signal_stop_pattern",
     {{3, 0, 600.0f, 0}},
     permitted_where_set(beacon::signal_stop_target_kmh, 600.0 - beacon::signal_stop_short_m) - probe_step_kmh,
     permitted_where_set(beacon::signal_stop_target_kmh, 600.0 - beacon::signal_stop_short_m) + probe_step_kmh,
     brake_kind::service,
     true,
     {end_all, end_stop_pattern}},
    {"type_4_at_stop_emergency_brake", {{4, 0, 600.0f, 0}}, std::nullopt, 1.0, brake_kind::emergency, true, {}},
    {"type_5_at_stop_stop_section",
     {{5, 0, 100.0f, 0}},
     beacon::stop_section_limit_kmh,
     beacon::stop_section_limit_kmh + probe_step_kmh,
     brake_kind::emergency,
     true,
     {end_all}},
    speed_pattern("type_6_speed_pattern_3", 6, 250065, 65.0, 250.0, 16),
    speed_pattern("type_8_speed_pattern_1", 8, 250065, 65.0, 250.0, 18),
    speed_pattern("type_9_speed_pattern_2", 9, 250065, 65.0, 250.0, 19),
    speed_pattern("type_10_speed_pattern_4", 10, 250065, 65.0, 250.0, 20),
    // The encoded speed pattern: distance x 1000 + speed, both with the sign of optional.
    speed_pattern("type_8_45_at_0_m", 8, 45, 45.0, 0.0, 18),
    speed_pattern("type_8_0_at_1_m", 8, 1000, 0.0, 1.0, 18),
    speed_pattern("type_8_300_at_999_m", 8, 999300, 300.0, 999.0, 18),
    {"type_8_negative_brakes_at_any_speed",
     {{8, 1, 600.0f, -250065}},
     std::nullopt,
     1.0,
     brake_kind::service,
     true,
     {{18, 1, 600.0f, 0}, end_all}},
    {"type_11_fixed_limit",
     {{11, 1, 600.0f, 0}},
     beacon::fixed_limit_kmh,
     beacon::fixed_limit_kmh + probe_step_kmh,
     brake_kind::service,
     true,
     {{21, 1, 600.0f, 0}, end_all}},
    {"type_12_stop_point",
     {{12, 1, 600.0f, 300}},
     permitted_where_set(beacon::stop_point_target_kmh, 300.0) - probe_step_kmh,
     permitted_where_set(beacon::stop_point_target_kmh, 300.0) + probe_step_kmh,
     brake_kind::service,
     true,
     {end_all}},
    {"rollback", {}, std::nullopt, 1.0, brake_kind::emergency, false, {}, true},
    {"type_4_at_proceed_only_engages", {{4, 1, 600.0f, 0}}, ats_p2::default_max_speed_kmh,
     ats_p2::default_max_speed_kmh + probe_step_kmh, brake_kind::service, true, {end_all}},
    {"type_5_at_proceed_only_engages", {{5, 2, 100.0f, 0}}, ats_p2::default_max_speed_kmh,
     ats_p2::default_max_speed_kmh + probe_step_kmh, brake_kind::service, true, {end_all}},
    {"type_25_1_engages", {{25, 1, 0.0f, 1}}, ats_p2::default_max_speed_kmh,
     ats_p2::default_max_speed_kmh + probe_step_kmh, brake_kind::service, true, {end_all}},
    {"type_25_3_engages", {{25, 1, 0.0f, 3}}, ats_p2::default_max_speed_kmh,
     ats_p2::default_max_speed_kmh + probe_step_kmh, brake_kind::service, true, {end_all}},
    nothing_set("type_7_does_nothing", {{7, 0, 600.0f, 250065}}),
    nothing_set("type_13_does_nothing", {{13, 0, 600.0f, 300}}),
    nothing_set("ats_s_type_0_does_nothing", {{0, 0, 600.0f, 0}}),
    nothing_set("type_30_does_nothing", {{30, 0, 600.0f, 0}}),
    nothing_set("type_25_other_does_nothing", {{25, 0, 0.0f, 4}}),
    nothing_set("ending_types_set_nothing",
                {{16, 1, 600.0f, 0}, {18, 1, 600.0f, 0}, {19, 1, 600.0f, 0}, {20, 1, 600.0f, 0}, {21, 1, 600.0f, 0}}),
};

// Every beacon that may end something, and beacons that end nothing.
const host_beacon later_beacons[] = {{16, 1, 600.0f, 0}, {18, 1, 600.0f, 0}, {19, 1, 600.0f, 0},
                                     {20, 1, 600.0f, 0}, {21, 1, 600.0f, 0}, end_all,
                                     {25, 0, 0.0f, 1},   end_stop_pattern,   {25, 0, 0.0f, 3},
                                     {25, 0, 0.0f, 4},   {25, 0, 0.0f, 7},   {7, 0, 600.0f, 250065},
                                     {13, 0, 600.0f, 300}, {0, 1, 600.0f, 0}, {30, 0, 600.0f, 0}};

bool same_beacon(const host_beacon& a, const host_beacon& b) {
    return a.type == b.type && a.signal == b.signal && a.distance_m == b.distance_m && a.optional == b.optional;
}

class beacon_actions : public beacon_test, public ::testing::WithParamInterface<in_force> {};

TEST_P(beacon_actions, each_type_sets_its_own_pattern) {
    const in_force& f = GetParam();
    pass_on_a_fresh_train(f);
    expect_probe(f, true, f.engaged);
}

// Types 25 with optional 0 or 2 leave ATS-P out of charge, 1 and 3 in charge; the others
// leave it as it was.
TEST_P(beacon_actions, each_later_type_ends_only_its_own_part) {
    const in_force& f = GetParam();
    for (const host_beacon& later : later_beacons) {
        SCOPED_TRACE("then type " + std::to_string(later.type) + " optional " + std::to_string(later.optional));
        pass_on_a_fresh_train(f);
        train.set_beacon_data(later);
        bool ends = false;
        for (const host_beacon& b : f.ended_by) ends = ends || same_beacon(b, later);
        bool in_charge = f.engaged;
        if (later.type == 25 && (later.optional == 0 || later.optional == 2)) in_charge = false;
        if (later.type == 25 && (later.optional == 1 || later.optional == 3)) in_charge = true;
        expect_probe(f, !ends, in_charge);
    }
}

INSTANTIATE_TEST_SUITE_P(ats_p, beacon_actions, ::testing::ValuesIn(what_beacons_set),
                         [](const auto& info) { return info.param.name; });

// Type 3 at the signal: optional 1 / 9 / other, stop aspect or not, with the library's
// stop pattern latch set or not before.
struct type_3_case {
    std::int32_t optional;
    std::int32_t signal;
    bool set_before;
    bool arms;
    bool set_after;
    bool clears_brake;  // the pattern brake
};

std::ostream& operator<<(std::ostream& os, const type_3_case& c) {
    return os << "optional " << c.optional << " signal " << c.signal << " set before " << c.set_before;
}

class type_3_rules : public beacon_test, public ::testing::WithParamInterface<type_3_case> {};

TEST_P(type_3_rules, signal_stop_pattern) {
    const type_3_case& c = GetParam();
    // A stop pattern in force further on, reached at 130 km/h: the pattern brake holds.
    const double further_on = permitted_where_set(beacon::signal_stop_target_kmh, 1000.0 - beacon::signal_stop_short_m);
    start_supervising(static_cast<float>(further_on + probe_step_kmh));
    pass(3, 0, 9, 1000.0f);
    step();
    ASSERT_EQ(handles.brake, emergency - 1);
    latches.stop_pattern_set = c.set_before;

    pass(3, c.signal, c.optional, 600.0f);
    EXPECT_EQ(latches.stop_pattern_set, c.set_after);
    // At 50 km/h no pattern is reached: a brake is the pattern brake's.
    set_speed(50.0f);
    step();
    EXPECT_EQ(handles.brake, c.clears_brake ? 0 : emergency - 1);

    // Released by the driver, the train runs just over what a pattern armed here permits.
    train.set_brake(brake_max);
    press(key::b1);
    step();
    lift(key::b1);
    train.set_brake(0);
    set_speed(static_cast<float>(
        permitted_where_set(beacon::signal_stop_target_kmh, 600.0 - beacon::signal_stop_short_m) + probe_step_kmh));
    step();
    EXPECT_EQ(handles.brake, c.arms ? emergency - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ats_p, type_3_rules,
    ::testing::Values(
        // optional 1: a proceed aspect takes back the latch only.
        type_3_case{1, 2, true, false, false, false}, type_3_case{1, 2, false, false, false, false},
        type_3_case{1, 0, true, true, true, false}, type_3_case{1, 0, false, true, true, false},
        type_3_case{1, -1, false, true, true, false},
        // optional 9: arms unless already armed, whatever the aspect.
        type_3_case{9, 5, false, true, true, false}, type_3_case{9, 0, true, false, true, false},
        // any other: arms at stop, and lifts a pattern brake.
        type_3_case{0, 0, false, true, true, true}, type_3_case{0, 3, false, false, false, true},
        type_3_case{0, 0, true, false, true, false}, type_3_case{0, 3, true, false, true, false},
        type_3_case{7, 0, false, true, true, true}));

// 65 km/h at 250 m permits about 81.4 km/h after 100 m and 70.1 km/h after 200 m.
TEST_F(ats_p_test, speed_pattern_follows_the_train_along_the_track) {
    start_supervising(80.0f);
    pass(8, 1, 250065);
    run_on(100.0);
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(lamp(panel::ats_p_incoming_pattern), 1);
    run_on(100.0);
    EXPECT_EQ(handles.brake, emergency - 1);
}

TEST_F(ats_p_test, stop_section_runs_50_m_past_the_beacon_distance) {
    const struct {
        double run_m;
        std::int32_t brake;
    } cases[] = {{150.0, emergency}, {150.5, 0}};
    for (const auto& c : cases) {
        start_supervising(10.0f);
        pass(5, 0, 0, 100.0f);
        run_on(c.run_m);
        set_speed(15.5f);
        step();
        EXPECT_EQ(handles.brake, c.brake) << "after " << c.run_m << " m";
    }
}

TEST_F(ats_p_test, beacon_at_a_stand_is_dropped) {
    const struct {
        float speed_kmh;
        bool acted_on;
    } cases[] = {{0.0f, false}, {-0.0f, false}, {0.1f, true}, {-0.1f, true}, {0.001f, true}};
    for (const auto& c : cases) {
        start_supervising(c.speed_kmh);
        select_mode(key::g);
        pass(4, 0);
        step();
        EXPECT_EQ(handles.brake, c.acted_on ? emergency : 0) << "at " << c.speed_kmh << " km/h";
        EXPECT_EQ(lamp(panel::ats_p), c.acted_on ? 1 : 0) << "in charge at " << c.speed_kmh << " km/h";
    }
}

}  // namespace
}  // namespace korin::testing
