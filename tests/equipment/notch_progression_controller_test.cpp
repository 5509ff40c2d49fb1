// The driver's handle rules as the host sees them: changeover hold, door interlock,
// notch progression and the power cut under braking.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/notch_progression_controller.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

constexpr std::int32_t hold = notch_progression_controller::changeover_hold_ms;

class handle_rules_test : public frame_fixture {
protected:
    // Eight power notches, so that the driver can take notch 8 as well as be progressed to it.
    static constexpr host_vehicle_spec eight_notch_spec{8, 8, 2, 0, 0};

    // Started, doors closed and one frame run with the reverser untouched, so no hold is
    // pending and the power command follows the driver.
    void start_ready(const unit_specification& unit = {}) {
        start(eight_notch_spec, unit);
        // During its self-test ATS-P commands the brake; once that is passed, tests can compare
        // h.brake with the driver's notch.
        pass_self_test();
        train.door_close();
        // A reverser already moved in the first frame would leave a hold pending, so it starts at
        // neutral.
        train.set_reverser(0);
        train.set_power(0);
        train.set_brake(0);
        step();
    }

    // Runs one frame and returns its commands. The reverser stays where it was, so no changeover
    // hold starts.
    host_handles drive(std::int32_t power, std::int32_t brake, float speed_kmh) {
        train.set_power(power);
        train.set_brake(brake);
        set_speed(speed_kmh);
        return step();
    }
};

// ---------------------------------------------------------------------------------------
// Changeover hold and door interlock, as scripts of frames.

enum class doors { as_before, open, close };

// One frame: what the driver sets, then the commands expected back from that same frame. The door
// action and Initialize come before the handles are set.
struct frame_row {
    std::int32_t at_ms;  // from the start of the script
    std::int32_t reverser;
    std::int32_t power;
    std::int32_t want_reverser;
    std::int32_t want_power;
    doors door = doors::as_before;
    bool initialize_before = false;
};

struct script {
    std::string_view name;
    std::vector<frame_row> frames;
};

constexpr std::int32_t t0 = 10000;

// Rows give time, reverser, power, then the reverser and power commands wanted. A move is
// remembered until power is taken; from then both commands stay 0 for the hold, and a further move
// restarts it. In the second script the reverser is at 1 from the start and power comes at 16: the
// frame at 16 + hold - 1 still gives 0 and 0, the one at 16 + hold gives 1 and 2.
const script scripts[] = {
    {"reverser moved without power stays neutral, then power taken holds both for the changeover",
     {{0, 0, 0, 0, 0, doors::close},
      {100, 1, 0, 0, 0},
      {20000, 1, 0, 0, 0},  // no power: held however long
      {30000, 1, 1, 0, 0},  // power taken at 30000
      {30016, 1, 1, 0, 0},
      {30000 + hold - 1, 1, 1, 0, 0},
      {30000 + hold, 1, 1, 1, 1},
      {30000 + hold + 16, 1, 1, 1, 1},
      {32000, 1, 0, 1, 0},
      {32016, 1, 3, 1, 3}}},  // power taken again without a move: no new hold

    {"reverser set before the first frame counts as moved",
     {{0, 1, 0, 0, 0, doors::close}, {16, 1, 2, 0, 0}, {16 + hold - 1, 1, 2, 0, 0},
      {16 + hold, 1, 2, 1, 2}}},

    {"reverser moved with power already taken holds both from that frame",
     {{0, 0, 2, 0, 2, doors::close},
      {1000, 1, 2, 0, 0},
      {1000 + hold - 1, 1, 2, 0, 0},
      {1000 + hold, 1, 2, 1, 2}}},

    {"moving the reverser during the hold restarts it from the last move",
     {{0, 0, 2, 0, 2, doors::close},
      {1000, 1, 2, 0, 0},
      {1500, 0, 2, 0, 0},
      {2000, -1, 2, 0, 0},
      {1000 + hold, -1, 2, 0, 0},  // first deadline passed, still held
      {2000 + hold - 1, -1, 2, 0, 0},
      {2000 + hold, -1, 2, -1, 2}}},

    {"reverser moved and put back before power still holds when power is taken",
     {{0, 0, 0, 0, 0, doors::close},
      {100, 1, 0, 0, 0},
      {200, 0, 0, 0, 0},
      {300, 0, 4, 0, 0},
      {300 + hold - 1, 0, 4, 0, 0},
      {300 + hold, 0, 4, 0, 4}}},

    {"power shut off and retaken during the hold does not move its end",
     {{0, 0, 0, 0, 0, doors::close},
      {16, 1, 0, 0, 0},
      {100, 1, 1, 0, 0},
      {600, 1, 0, 0, 0},
      {1000, 1, 4, 0, 0},
      {100 + hold - 1, 1, 4, 0, 0},
      {100 + hold, 1, 4, 1, 4}}},

    {"unchanged reverser never holds",
     {{0, 0, 0, 0, 0, doors::close}, {16, 0, 5, 0, 5}, {32, 0, 0, 0, 0}, {48, 0, 8, 0, 8}}},

    {"before the first door close the reverser command is neutral whatever the driver does",
     {{0, 1, 0, 0, 0},
      {16, 1, 3, 0, 0},  // the hold still runs on the driver's reverser
      {16 + hold, 1, 3, 0, 3},
      {5000, -1, 0, 0, 0},
      {5016, 0, 0, 0, 0},
      {6000, 0, 2, 0, 0},
      {6000 + hold, 0, 2, 0, 2},
      {9000, 1, 2, 0, 0},
      {9000 + hold, 1, 2, 0, 2},
      {12000, 1, 2, 1, 2, doors::close}}},  // closing the doors is no reverser move

    {"opening the doors neutralises the reverser at once, power unaffected",
     {{0, 1, 0, 0, 0, doors::close},
      {16, 1, 1, 0, 0},
      {16 + hold, 1, 1, 1, 1},
      {2000, 1, 1, 0, 1, doors::open},
      {2016, 1, 1, 0, 1},
      {2032, 1, 1, 1, 1, doors::close}}},

    {"initialize ends a running hold",
     {{0, 0, 0, 0, 0, doors::close}, {16, 1, 2, 0, 0}, {100, 1, 2, 1, 2, doors::as_before, true}}},

    {"initialize forgets a move not yet taken under power",
     {{0, 0, 0, 0, 0, doors::close},
      {16, 1, 0, 0, 0},
      {100, 1, 0, 1, 0, doors::as_before, true},
      {116, 1, 4, 1, 4}}},

    {"initialize keeps the last reverser, so a change across it counts as a move",
     {{0, 0, 0, 0, 0, doors::close},
      {16, 1, 2, 0, 0},
      {16 + hold, 1, 2, 1, 2},
      {5000, -1, 2, 0, 0, doors::as_before, true},
      {5000 + hold - 1, -1, 2, 0, 0},
      {5000 + hold, -1, 2, -1, 2}}},
};

class changeover_and_door_test : public handle_rules_test,
                                 public ::testing::WithParamInterface<script> {};

TEST_P(changeover_and_door_test, commands_follow_script) {
    // Plain start() and not start_ready(): the scripts themselves decide when the doors first
    // close and what the first frame holds.
    start(eight_notch_spec);
    for (const frame_row& f : GetParam().frames) {
        SCOPED_TRACE(::testing::Message() << "frame at +" << f.at_ms << " ms");
        if (f.door == doors::open) train.door_open();
        if (f.door == doors::close) train.door_close();
        // Comes before set_reverser(), so that a row can initialize and move the reverser in one
        // frame; the last script needs this order to show that such a move is still noticed.
        if (f.initialize_before) train.initialize();
        train.set_reverser(f.reverser);
        train.set_power(f.power);
        set_time(t0 + f.at_ms);
        const host_handles h = step();
        // The brake command is ATS-P's during its self-test after each Initialize.
        EXPECT_EQ(h.reverser, f.want_reverser);
        EXPECT_EQ(h.power, f.want_power);
    }
}

INSTANTIATE_TEST_SUITE_P(scripts, changeover_and_door_test, ::testing::ValuesIn(scripts),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold just letters, digits and underscores, so other
                             // characters become underscores: "initialize ends a running hold"
                             // turns into initialize_ends_a_running_hold. Two scripts whose names
                             // differ in punctuation alone would clash.
                             for (char c : info.param.name)
                                 name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

// ---------------------------------------------------------------------------------------
// Notch progression.

unit_specification progression_unit() {
    unit_specification unit;
    // Entry i is the notch speed of power notch i + 1: 10 km/h for notch 1 up to 70 km/h for notch
    // 7. Notch 8 has no entry, being the one progressed to.
    unit.p_timing_kmh = {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0};
    unit.electric_brake_on_notch = 9;  // keep the power cut out of the way
    return unit;
}

struct progression_case {
    std::int32_t notch;
    float speed_kmh;
    std::int32_t want_power;
};

// Below its notch speed a power notch is commanded as 8, from that speed on as itself. nextafter()
// gives the largest float under the limit, so 10.0f and its neighbour show that the comparison is
// strict. Notch 3 has 30 km/h: 29.9 backwards gives 8, while 30 and 45 give 3.
TEST_F(handle_rules_test, progression_runs_on_notch_8_below_the_notch_speed_only) {
    start_ready(progression_unit());
    const progression_case cases[] = {
        {1, std::nextafter(10.0f, 0.0f), 8},
        {1, 10.0f, 1},
        {2, 19.9f, 8},
        {2, 20.0f, 2},
        {3, std::nextafter(30.0f, 0.0f), 8},
        {3, 30.0f, 3},
        {3, 45.0f, 3},
        {4, 0.0f, 8},
        {5, 49.9f, 8},
        {6, 60.0f, 6},
        {7, 69.9f, 8},
        {7, 70.0f, 7},
        {3, -29.9f, 8},  // running backwards: the absolute speed counts
        {3, -30.0f, 3},
        {0, 0.0f, 0},
        {8, 0.0f, 8},
        {8, 100.0f, 8},
    };
    // The cases share one train, so a frame's result must come from its own notch and speed and
    // carry nothing over from the case before.
    for (const progression_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "notch " << c.notch << " at " << c.speed_kmh << " km/h");
        const host_handles h = drive(c.notch, 0, c.speed_kmh);
        EXPECT_EQ(h.power, c.want_power);
        EXPECT_EQ(h.brake, 0);
    }
}

// A notch speed of 0 switches progression off for that notch: the comparison is strict, and no
// absolute speed, not even standstill, is below 0.
TEST_F(handle_rules_test, progression_never_acts_with_all_speeds_zero) {
    start_ready();
    for (std::int32_t notch = 0; notch <= 8; ++notch) {
        SCOPED_TRACE(notch);
        EXPECT_EQ(drive(notch, 0, 0.0f).power, notch);
    }
}

// ---------------------------------------------------------------------------------------
// Power cut under braking.

struct power_cut_case {
    std::int32_t on_notch;
    std::int32_t brake;
    std::int32_t power;
    float speed_kmh;
    std::int32_t want_power;
};

// From the turn-on notch up the power command becomes 0; below it, progression and the driver's
// notch stand. With turn-on notch 3 and power 4 at 30 km/h, the speed is below notch 4's 40, so
// brake 2 gives 8 and brake 3 gives 0. Emergency is 9 here, one above the eight brake notches.
TEST_F(handle_rules_test, power_cut_from_the_turn_on_notch_up) {
    const power_cut_case cases[] = {
        {3, 3, 4, 50.0f, 0},
        {3, 2, 4, 50.0f, 4},
        {3, 9, 4, 50.0f, 0},   // emergency
        {3, 3, 4, 30.0f, 0},   // progressed notch 8 is cut as well
        {3, 2, 4, 30.0f, 8},
        {3, 8, 8, 50.0f, 0},
        {3, 0, 8, 50.0f, 8},
        {5, 4, 2, 50.0f, 2},
        {5, 5, 2, 50.0f, 0},
    };
    for (const power_cut_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn-on notch " << c.on_notch << ", brake " << c.brake
                                          << ", power " << c.power << " at " << c.speed_kmh);
        // The turn-on notch reaches the train with its vehicle specification, so a new one means
        // another start.
        unit_specification unit = progression_unit();
        unit.electric_brake_on_notch = c.on_notch;
        start_ready(unit);
        const host_handles h = drive(c.power, c.brake, c.speed_kmh);
        EXPECT_EQ(h.power, c.want_power);
        EXPECT_EQ(h.brake, c.brake);  // the brake command is the driver's
    }
}

// The turn-on notch of a record left at its defaults.
TEST_F(handle_rules_test, default_turn_on_notch_cuts_power_at_notch_1) {
    start_ready();
    // The notch speeds are at their defaults too, so notch 5 at standstill is not progressed and
    // the second call gives back 5.
    EXPECT_EQ(drive(5, 1, 0.0f).power, 0);
    EXPECT_EQ(drive(5, 0, 0.0f).power, 5);
}

TEST_F(handle_rules_test, initialize_keeps_the_configuration) {
    unit_specification unit;
    unit.p_timing_kmh = {10.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    unit.electric_brake_on_notch = 3;
    start_ready(unit);
    // The configuration is already delivered here and must survive: notch 1 is still progressed
    // under 10 km/h, and power is still cut from brake notch 3, not from the default 1.
    train.initialize();
    EXPECT_EQ(drive(1, 0, 5.0f).power, 8);
    EXPECT_EQ(drive(1, 2, 5.0f).power, 8);
    EXPECT_EQ(drive(1, 3, 5.0f).power, 0);
    EXPECT_EQ(drive(2, 0, 5.0f).power, 2);
}

// ---------------------------------------------------------------------------------------
// SetVehicleSpec hands the file's values to the train.

TEST_F(handle_rules_test, vehicle_spec_delivers_the_unit_values) {
    unit_specification unit;
    unit.electric_brake_off_speed_kmh = 12.5f;
    unit.eb_equipped = true;
    unit.p_timing_kmh = {0.0, 0.0, 20.0, 0.0, 0.0, 0.0, 0.0};
    unit.electric_brake_on_notch = 4;
    start_ready(unit);

    EXPECT_EQ(train.status().electric_brake_off_speed_kmh, 12.5f);
    // Notch 3 has 20 km/h and the turn-on notch is 4: 19.9 gives 8, 20 gives 3, brake 3 leaves the
    // power and brake 4 cuts it.
    EXPECT_EQ(drive(3, 0, 19.9f).power, 8);
    EXPECT_EQ(drive(3, 0, 20.0f).power, 3);
    EXPECT_EQ(drive(3, 3, 20.0f).power, 3);
    EXPECT_EQ(drive(3, 4, 20.0f).power, 0);
    EXPECT_TRUE(eb_alarms());

    // A later vehicle specification replaces the values; once not equipped, the EB device stays unpowered.
    unit_specification other;
    other.electric_brake_off_speed_kmh = 3.0f;
    other.eb_equipped = false;
    // The same train gets a second record with default notch speeds and turn-on notch: notch 3 at
    // 5 km/h now stays 3, and brake notch 1 already cuts it.
    start_ready(other);
    EXPECT_EQ(train.status().electric_brake_off_speed_kmh, 3.0f);
    EXPECT_EQ(drive(3, 0, 5.0f).power, 3);
    EXPECT_EQ(drive(3, 1, 5.0f).power, 0);
    EXPECT_FALSE(eb_alarms()) << "the EB device is unpowered";

    // Unlike the values above, the equipment flag does not come back with the first record.
    start_ready(unit);
    EXPECT_FALSE(eb_alarms()) << "once unequipped, unequipped for good";
}

}  // namespace
}  // namespace korin::testing
