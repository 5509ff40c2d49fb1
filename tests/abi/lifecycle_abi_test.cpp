// The library's life as the host drives it: version, calls out of order, Dispose,
// separate state per loaded copy, and the errors that end the host process.
#include <string>

#include "abi/host_fixture.h"
#include "support/fatal_child.h"

namespace korin::testing {
namespace {

using lifecycle = host_fixture;

TEST_F(lifecycle, version_is_known_before_load) {
    EXPECT_EQ(plugin().GetPluginVersion(), 0x00020000);
    EXPECT_EQ(plugin().GetPluginVersion(), plugin_version);
}

// Every call but Load before Load, and every call after Dispose, does nothing: Elapse
// gives all-zero handles and leaves both arrays as the host filled them.
void expect_inert(host_fixture& host, sim::plugin_loader& p) {
    p.SetVehicleSpec(host_fixture::vehicle_spec);
    p.Initialize(0);
    p.SetPower(3);
    p.SetBrake(4);
    p.SetReverser(1);
    p.KeyDown(0);
    p.KeyUp(0);
    p.HornBlow(1);
    p.DoorOpen();
    p.DoorClose();
    p.SetSignal(0);
    p.SetBeaconData(host_beacon{0, 0, 100.0f, 0});
    host.fill_arrays();
    host.state.time_ms = host.now_ms;
    const host_handles h = p.Elapse(host.state, host.panel.data(), host.sound.data());
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.power, 0);
    EXPECT_EQ(h.reverser, 0);
    EXPECT_EQ(h.constant_speed, 0);
    for (std::size_t i = 0; i < host.panel.size(); ++i) ASSERT_EQ(host.panel[i], host_filler) << "panel " << i;
    for (std::size_t i = 0; i < host.sound.size(); ++i) ASSERT_EQ(host.sound[i], host_filler) << "sound " << i;
}

TEST_F(lifecycle, calls_before_load_do_nothing_even_without_a_unit_specification) {
    copy.remove_unit_specification();  // SetVehicleSpec must not even look for it
    expect_inert(*this, plugin());
    copy.write_unit_specification(good_unit_specification);
    start();
    pass_self_test();
    plugin().DoorClose();
    plugin().SetBrake(3);
    EXPECT_EQ(frame().brake, 3);
    plugin().Dispose();
}

TEST_F(lifecycle, dispose_twice_destroys_once_and_later_calls_do_nothing) {
    start();
    frame();
    plugin().Dispose();
    plugin().Dispose();
    expect_inert(*this, plugin());
}

TEST_F(lifecycle, dispose_without_load_does_nothing) {
    plugin().Dispose();
    start();
    pass_self_test();
    plugin().SetBrake(2);
    EXPECT_EQ(frame().brake, 2);
    plugin().Dispose();
}

TEST_F(lifecycle, each_loaded_copy_has_its_own_train) {
    plugin_copy other;
    start();
    pass_self_test();
    plugin().SetBrake(5);
    frame();
    // The second copy has not been loaded by the host: it must not see the first's train.
    expect_inert(*this, other.plugin());
    other.plugin().Load();
    other.plugin().SetVehicleSpec(vehicle_spec);
    other.plugin().Initialize(0);
    other.plugin().SetBrake(1);
    EXPECT_EQ(frame().brake, 5);
    other.plugin().Dispose();
    EXPECT_EQ(frame().brake, 5);
    plugin().Dispose();
}

TEST_F(lifecycle, unloading_leaves_nothing_for_the_next_load) {
    start();
    plugin().SetBrake(5);
    frame();
    copy.unload();  // without Dispose, as a crashing host would
    expect_inert(*this, plugin());
}

struct bad_file_case {
    const char* name;
    const char* text;  // null: no file at all
};

class fatal_error : public ::testing::TestWithParam<bad_file_case> {};

TEST_P(fatal_error, bad_unit_specification_ends_the_process_with_the_general_error) {
    plugin_copy copy;
    if (GetParam().text == nullptr)
        copy.remove_unit_specification();
    else
        copy.write_unit_specification(GetParam().text);
    const fatal_outcome outcome = run_fatal_child(copy.library_path());
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.message, "error!!: occured general error..");
}

INSTANTIATE_TEST_SUITE_P(
    files, fatal_error,
    ::testing::Values(bad_file_case{"missing", nullptr},
                      bad_file_case{"no_header", "#EB\n1\n"},
                      bad_file_case{"no_timings", "UNITSPEC1400\nsome text\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(fatal_child, a_good_file_lets_the_host_go_on) {
    plugin_copy copy;
    const fatal_outcome outcome = run_fatal_child(copy.library_path());
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_code, child_went_on);
    EXPECT_EQ(outcome.message, "");
}

}  // namespace
}  // namespace korin::testing
