// The frame cycle through train_system: defaults, host arrays, handle commands.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "ats_s/ats_sw.h"
#include "support/device_maps.h"
#include "support/frame_fixture.h"

namespace korin::testing {
namespace {

class frame_test : public frame_fixture {
protected:
    static constexpr std::int32_t emergency_notch = default_spec.brake_notches + 1;

    // Past the ATS-S power-up check, its chime reset by "A1": the next frame is quiet.
    void quieten() {
        run_for(ats_sw::power_up_check_ms + frame_ms);
        train.key_down(1);
        step();
        train.key_up(1);
        step();
    }
};

TEST_F(frame_test, driver_positions_reach_host_when_doors_closed) {
    start();
    pass_self_test();
    train.door_close();
    train.set_power(3);
    train.set_brake(0);
    const host_handles h = step();
    EXPECT_EQ(h.power, 3);
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.constant_speed, 0);
}

// The host's commands are the driver's handles as the devices leave them at the end of
// the frame.
TEST_F(frame_test, host_commands_are_the_handles_after_all_devices) {
    start();
    pass_self_test();
    train.door_close();
    // Forward, past the changeover hold that taking power after the move starts.
    train.set_reverser(1);
    train.set_power(1);
    step();
    run_for(notch_progression_controller::changeover_hold_ms + frame_ms);
    struct driver {
        std::int32_t brake;
        std::int32_t power;
        std::int32_t reverser;
        host_handles expected;
    };
    const driver frames[] = {
        {emergency_notch, 2, 1, {emergency_notch, 0, 1, 0}},  // power cut under braking
        {0, 3, 1, {0, 3, 1, 0}},
        {1, 0, 1, {1, 0, 1, 0}},
        {1, 0, 0, {1, 0, 0, 0}},
    };
    for (const driver& d : frames) {
        train.set_brake(d.brake);
        train.set_power(d.power);
        train.set_reverser(d.reverser);
        const host_handles h = step();
        EXPECT_EQ(h.brake, d.expected.brake);
        EXPECT_EQ(h.power, d.expected.power);
        EXPECT_EQ(h.reverser, d.expected.reverser);
        EXPECT_EQ(h.constant_speed, 0);
    }
}

// A later device's command holds only in the frames it writes it: ATS-S braking, then released.
TEST_F(frame_test, device_command_lasts_only_while_written) {
    start();
    pass_self_test();
    train.door_close();
    set_speed(30.0f);
    run_for(ats_sw::power_up_check_ms + frame_ms);  // past the ATS-S power-up check
    train.set_brake(2);
    train.set_beacon_data(host_beacon{1, 0, 0.0f, 0});  // stop-signal brake at the stop aspect
    EXPECT_EQ(step().brake, emergency_notch);

    train.set_brake(emergency_notch);
    train.key_down(3);  // "B1" releases with the handle in the emergency notch
    step();
    train.key_up(3);
    train.set_brake(2);
    EXPECT_EQ(step().brake, 2);
}

// What the present devices keep showing in a frame in which nothing happens.
const std::map<std::string_view, double> quiet_panel{
    {panel::ats_s_power.name.text(), 1.0},  // ATS-S awake
    {panel::ats_mode.name.text(), 1.0},     // mode 1 after Initialize
    {panel::ats_p_power.name.text(), 1.0},  // ATS-P powered, past its self-test
    {panel::tilt_controlled.name.text(), 1.0},  // tilt controlled after Initialize
};

TEST_F(frame_test, quiet_frame_writes_defaults_at_listed_indices_only) {
    start();
    pass_self_test();
    quieten();
    // Past the blower's run-on, which Initialize starts from the clock it last saw.
    set_time(now_ms + traction_unit::blower_run_on_ms);
    step();
    panel.fill(untouched);
    sound.fill(untouched);
    step();

    std::array<bool, 1024> panel_listed{};
    for (const host_array_row& row : panel::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        panel_listed[i] = true;
        const auto lit = quiet_panel.find(row.signal.name.text());
        const double expected = lit != quiet_panel.end() ? lit->second : row.signal.default_value;
        EXPECT_EQ(panel[i], static_cast<std::int32_t>(expected)) << "panel " << i;
    }
    std::array<bool, 1024> sound_listed{};
    for (const host_array_row& row : sound::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        sound_listed[i] = true;
        EXPECT_EQ(sound[i], static_cast<std::int32_t>(row.signal.default_value)) << "sound " << i;
    }
    for (std::size_t i = 0; i < panel.size(); ++i) {
        if (!panel_listed[i]) {
            EXPECT_EQ(panel[i], untouched) << "panel " << i;
        }
        if (!sound_listed[i]) {
            EXPECT_EQ(sound[i], untouched) << "sound " << i;
        }
    }
    EXPECT_EQ(std::count(panel_listed.begin(), panel_listed.end(), true), 29);
    EXPECT_EQ(std::count(sound_listed.begin(), sound_listed.end(), true), 20);
}

// The ATS-S chime, which alternates after the power-up check, strikes its one-shot sounds
// in single frames: the frame after a strike is back at "no change".
TEST_F(frame_test, one_shot_sound_lasts_one_frame) {
    start();
    const std::size_t left = 21;
    const std::size_t right = 22;
    int strikes = 0;
    bool struck_before = false;
    for (int frame = 0; frame < 200; ++frame) {
        step();
        const bool struck = sound[left] == 1 || sound[right] == 1;
        if (struck_before) {
            EXPECT_EQ(sound[left], 2) << "frame " << frame;
            EXPECT_EQ(sound[right], 2) << "frame " << frame;
        }
        strikes += struck ? 1 : 0;
        struck_before = struck;
    }
    EXPECT_GE(strikes, 2);
}

// Each listed index carries its own map signal, every signal given a value of its own;
// no other index is written. (The device tests read the arrays in the frame they wrote.)
TEST(signal_maps, host_arrays_carry_each_listed_signal_at_its_index) {
    signal_maps maps;
    double next = 1.0;
    for (const signal_def& s : panel::table) maps.panel.write(s.name, next++);
    for (const signal_def& s : sound::table) maps.sound.write(s.name, next++);
    std::array<std::int32_t, 1024> panel_array{};
    std::array<std::int32_t, 1024> sound_array{};
    panel_array.fill(untouched);
    sound_array.fill(untouched);
    maps.write_host_arrays(panel_array.data(), sound_array.data());

    const auto expect_rows = [](const auto& rows, const signal_map& map, const std::array<std::int32_t, 1024>& array,
                                const char* what) {
        std::array<bool, 1024> listed{};
        for (const host_array_row& row : rows) {
            const auto i = static_cast<std::size_t>(row.index);
            EXPECT_EQ(array[i], truncate_to_int32(device_maps::value(map, row.signal))) << what << " " << i;
            listed[i] = true;
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (!listed[i]) {
                EXPECT_EQ(array[i], untouched) << what << " " << i;
            }
        }
    };
    expect_rows(panel::rows, maps.panel, panel_array, "panel");
    expect_rows(sound::rows, maps.sound, sound_array, "sound");
}

// The mode keys through the frame: the panel shows the last mode and the driver's notch.
TEST_F(frame_test, mode_keys_show_in_the_same_frame) {
    start();
    pass_self_test();
    train.set_brake(4);
    const struct {
        std::int32_t key;
        std::int32_t mode;
    } presses[] = {{10, 2}, {8, 0}, {9, 1}};  // "G", "E", "F"
    for (const auto& p : presses) {
        train.key_down(p.key);
        step();
        train.key_up(p.key);
        EXPECT_EQ(panel[34], p.mode) << "key " << p.key;
        EXPECT_EQ(panel[30], 4);  // the driver's brake notch
    }
}

std::vector<std::int32_t> panel_indices_of(std::string_view name) {
    std::vector<std::int32_t> indices;
    for (const host_array_row& row : panel::rows)
        if (row.signal.name.text() == name) indices.push_back(row.index);
    return indices;
}

// The traction unit lamps that feed two indices, and the indices the host keeps.
TEST(panel_rows, units_feed_their_indices) {
    EXPECT_EQ(panel_indices_of("unit1"), (std::vector<std::int32_t>{41, 51}));
    EXPECT_EQ(panel_indices_of("unit2"), (std::vector<std::int32_t>{52}));
    EXPECT_EQ(panel_indices_of("unit3"), (std::vector<std::int32_t>{43, 53}));
    EXPECT_EQ(panel_indices_of("unit4"), (std::vector<std::int32_t>{42, 54}));
    EXPECT_EQ(panel_indices_of("unit5"), (std::vector<std::int32_t>{55}));
    EXPECT_EQ(panel_indices_of("unit6"), (std::vector<std::int32_t>{56}));
    for (const host_array_row& row : panel::rows) {
        EXPECT_NE(row.index, 8);
        EXPECT_NE(row.index, 9);
    }
    for (const host_array_row& row : sound::rows) EXPECT_NE(row.index, 5);
}

class cooler_frame : public frame_fixture, public ::testing::WithParamInterface<bool> {
protected:
    cooler_frame() : frame_fixture(GetParam()) {}
};

TEST_P(cooler_frame, fan_sound_in_every_frame_of_the_season) {
    start();
    const std::int32_t expected = GetParam() ? -1 : -10000;
    for (int frame = 0; frame < 20; ++frame) {
        step();
        EXPECT_EQ(sound[200], expected) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(season, cooler_frame, ::testing::Bool());

// Every supply nominal again at the start of each frame, whatever the last frame left.
TEST(signal_maps, frame_start_brings_every_supply_to_nominal) {
    signal_maps maps;
    for (const signal_def& s : power_level::table) maps.power_levels.write(s.name, 0.0);
    maps.start_frame();
    for (const signal_def& s : power_level::table)
        EXPECT_EQ(device_maps::value(maps.power_levels, s), power_level::nominal) << s.name.text();
}

class supply_frame : public frame_fixture, public ::testing::WithParamInterface<bool> {};

TEST_P(supply_frame, eb_follows_equipment) {
    unit_specification unit;
    unit.eb_equipped = GetParam();
    start(default_spec, unit);
    EXPECT_EQ(eb_alarms(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(eb_equipped, supply_frame, ::testing::Bool());

// Only a unit specification without the EB device changes the flag, and only to false.
TEST_F(frame_test, eb_once_unequipped_stays_unequipped) {
    train.initialize();
    EXPECT_TRUE(eb_alarms()) << "equipped before any SetVehicleSpec";
    unit_specification with_eb;
    with_eb.eb_equipped = true;
    unit_specification without_eb;
    without_eb.eb_equipped = false;
    start(default_spec, with_eb);
    EXPECT_TRUE(eb_alarms());
    start(default_spec, without_eb);
    EXPECT_FALSE(eb_alarms());
    start(default_spec, with_eb);
    EXPECT_FALSE(eb_alarms());
}

TEST_F(frame_test, vehicle_spec_sets_limits_and_turn_off_speed) {
    unit_specification unit;
    unit.electric_brake_off_speed_kmh = 7.5f;
    start(host_vehicle_spec{6, 4, 3, 0, 0}, unit);
    const handle_positions& h = train.status().handles;
    EXPECT_EQ(h.brake_max, 6);
    EXPECT_EQ(h.emergency_notch, 7);
    EXPECT_EQ(h.power_max, 4);
    EXPECT_EQ(h.ats_notch, 3);
    EXPECT_EQ(train.status().electric_brake_off_speed_kmh, 7.5f);
}

TEST_F(frame_test, power_before_vehicle_spec_clamps_to_zero) {
    train.set_power(3);
    EXPECT_EQ(train.status().handles.power, 0);
    train.set_power(-1);
    EXPECT_EQ(train.status().handles.power, -1);
}

struct handle_event {
    bool brake;  // otherwise power
    std::int32_t requested;
    std::int32_t stored;
};

TEST_F(frame_test, handle_events_store_within_notch_limits) {
    start();  // 5 power notches, 8 service brake notches, emergency 9
    const handle_event events[] = {
        {false, 9, 5}, {false, 5, 5}, {false, -1, -1}, {false, 2, 2},
        {true, 9, 9},  {true, 10, 8}, {true, 3, 3},    {true, -1, -1},
    };
    for (const handle_event& e : events) {
        if (e.brake)
            train.set_brake(e.requested);
        else
            train.set_power(e.requested);
        const handle_positions& h = train.status().handles;
        EXPECT_EQ(e.brake ? h.brake : h.power, e.stored)
            << (e.brake ? "brake " : "power ") << e.requested;
    }
    for (std::int32_t r : {-1, 1, 0, 5}) {
        train.set_reverser(r);
        EXPECT_EQ(train.status().handles.reverser, r);
    }
}

TEST_F(frame_test, vehicle_status_keeps_previous_frame) {
    start();
    set_time(5000);
    state.location_m = 250.0;
    set_speed(-12.5f);
    step();
    const vehicle_status& v = train.status();
    EXPECT_EQ(v.time_ms.current, 5000);
    EXPECT_EQ(v.time_ms.previous, 0);
    EXPECT_EQ(v.speed_kmh.current, -12.5f);
    EXPECT_EQ(v.speed_kmh.current_abs, 12.5f);
    EXPECT_EQ(v.speed_kmh.previous_abs, 0.0f);

    state.location_m = 249.9;
    set_speed(-11.0f);
    step();
    EXPECT_EQ(v.time_ms.current, 5000 + frame_ms);
    EXPECT_EQ(v.time_ms.previous, 5000);
    EXPECT_EQ(v.location_m.current, 249.9);
    EXPECT_EQ(v.location_m.previous, 250.0);
    EXPECT_EQ(v.speed_kmh.previous, -12.5f);
    EXPECT_EQ(v.speed_kmh.previous_abs, 12.5f);
}

TEST_F(frame_test, doors_open_until_door_close) {
    EXPECT_FALSE(train.status().door_closed);
    start();
    step();
    EXPECT_FALSE(train.status().door_closed);
    train.door_close();
    EXPECT_TRUE(train.status().door_closed);
    train.door_open();
    EXPECT_FALSE(train.status().door_closed);
}

// Initialize restarts the devices only: the train's state and the held keys stay as they were.
TEST_F(frame_test, initialize_keeps_status_and_maps_and_returns_to_mode_1) {
    start();
    train.door_close();
    train.set_brake(4);
    train.set_reverser(-1);
    set_speed(20.0f);
    train.key_down(10);  // "G": mode 2
    step();
    ASSERT_EQ(lamp(panel::ats_mode), 2);
    const vehicle_status before = train.status();

    train.initialize();
    const vehicle_status& after = train.status();
    EXPECT_EQ(after.time_ms.current, before.time_ms.current);
    EXPECT_EQ(after.time_ms.previous, before.time_ms.previous);
    EXPECT_EQ(after.speed_kmh.current, before.speed_kmh.current);
    EXPECT_EQ(after.handles.brake, 4);
    EXPECT_EQ(after.handles.reverser, -1);
    EXPECT_EQ(after.handles.emergency_notch, emergency_notch);
    EXPECT_TRUE(after.door_closed);
    EXPECT_EQ(value(train.key_signals(), key::g), key::held);

    train.key_up(10);
    step();
    EXPECT_EQ(panel[34], 1);
}

}  // namespace
}  // namespace korin::testing
