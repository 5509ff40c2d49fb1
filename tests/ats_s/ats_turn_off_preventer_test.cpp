// The ATS turn-off preventer: with the ATS-S supply cut, power is held at notch 2 and the
// ATS-S bell rings while the driver asks for more.
#include "ats_s/ats_turn_off_preventer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "support/device_maps.h"
#include "ats_s/ats_sw.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

constexpr std::int32_t limited_notch = ats_turn_off_preventer::highest_power_notch;

struct preventer_bench {
    // One frame: what the ATS-S supply is, what the earlier devices left on "power_notch".
    void frame(double ats_s_level, double command_before, double own_level = power_level::nominal) {
        maps.start_frame();
        maps.power_levels.write(power_level::ats_s_power.name, ats_s_level);
        maps.power_levels.write(power_level::ats_turn_off_preventer_power.name, own_level);
        maps.inputs.write(input::power_notch.name, command_before);
        preventer.elapse(maps.inputs, maps.sound, maps.power_levels);
    }

    double power_command() const { return device_maps::value(maps.inputs, input::power_notch); }
    double bell() const { return device_maps::value(maps.sound, sound::ats_s_bell); }

    test_vehicle vehicle{{8, 5, 2, 0, 0}};
    device_maps maps;
    ats_turn_off_preventer preventer{vehicle.status};
};

struct preventer_case {
    std::string name;
    std::int32_t driver_notch;
    double command_before;
    double ats_s_level;
    double command_after;
    bool bell;
};

std::ostream& operator<<(std::ostream& os, const preventer_case& c) { return os << c.name; }

class preventer_rules : public ::testing::TestWithParam<preventer_case> {};

TEST_P(preventer_rules, power_command_and_bell) {
    const preventer_case& c = GetParam();
    preventer_bench bench;
    bench.vehicle.status->set_power(c.driver_notch);
    bench.frame(c.ats_s_level, c.command_before);
    EXPECT_EQ(bench.power_command(), c.command_after);
    EXPECT_EQ(bench.bell(), c.bell ? sound_value::continuous : sound::ats_s_bell.default_value);
}

INSTANTIATE_TEST_SUITE_P(
    cases, preventer_rules,
    ::testing::Values(
        preventer_case{"cut_supply_notch_4_held_at_2", 4, 4.0, 0.0, limited_notch, true},
        preventer_case{"cut_supply_notch_3_held_at_2", 3, 3.0, 0.0, limited_notch, true},
        preventer_case{"cut_supply_notch_2_left_alone", 2, 2.0, 0.0, 2.0, false},
        preventer_case{"cut_supply_notch_0_left_alone", 0, 0.0, 0.0, 0.0, false},
        // The driver's handle decides, not the command: a notch cut by the brake still gets 2.
        preventer_case{"cut_supply_power_already_cut", 4, 0.0, 0.0, limited_notch, true},
        preventer_case{"supply_below_1_counts_as_cut", 4, 4.0, 0.9, limited_notch, true},
        preventer_case{"supply_of_1_is_not_cut", 4, 4.0, 1.0, 4.0, false},
        preventer_case{"nominal_supply", 5, 5.0, power_level::nominal, 5.0, false}),
    [](const auto& info) { return info.param.name; });

TEST(ats_turn_off_preventer, acts_only_on_its_own_supply) {
    preventer_bench bench;
    bench.vehicle.status->set_power(4);
    bench.frame(0.0, 4.0, 0.0);
    EXPECT_EQ(bench.power_command(), 4.0);
    EXPECT_EQ(bench.bell(), sound::ats_s_bell.default_value);

    // An over-voltage trips it until Initialize.
    bench.frame(0.0, 4.0, 125.5);
    bench.frame(0.0, 4.0);
    EXPECT_EQ(bench.power_command(), 4.0);
    bench.preventer.initialize();
    bench.frame(0.0, 4.0);
    EXPECT_EQ(bench.power_command(), limited_notch);
    EXPECT_EQ(bench.bell(), sound_value::continuous);
}

// The frame keeps the ATS-S supply at nominal in every mode here, so the host gets the
// driver's notch and a silent bell.
class preventer_frame_test : public frame_fixture {};

TEST_F(preventer_frame_test, supplied_ats_s_is_never_limited) {
    start();
    train.door_close();
    run_for(ats_sw::power_up_check_ms + frame_ms);
    for (const signal_def* mode_key : {&key::e, &key::f, &key::g}) {
        SCOPED_TRACE(std::string(mode_key->name.text()));
        train.key_down(key_number(*mode_key));
        step();
        train.key_up(key_number(*mode_key));
        train.set_power(4);
        step();
        EXPECT_EQ(handles.power, 4);
        EXPECT_EQ(sound[host_sound::ats_s_bell], static_cast<std::int32_t>(sound_value::silent));
    }
}

}  // namespace
}  // namespace korin::testing
