// The unit specification beside the library, as the host's SetVehicleSpec reads it.
#include <string>

#include "abi/host_fixture.h"

namespace korin::testing {
namespace {

class unit_specification_abi : public host_fixture {
public:
    // Doors closed, reverser forward and the changeover hold served, so power reaches the host.
    void ready_to_run() {
        start();
        plugin().DoorClose();
        plugin().SetReverser(1);
        plugin().SetPower(1);
        run_for(1500 + frame_ms);
    }
};

TEST_F(unit_specification_abi, timings_and_power_cut_notch_come_from_the_file) {
    copy.write_unit_specification(
        "UNITSPEC1400\r\n"
        "#P1_TIMING\r\n30.0\r\n#P2_TIMING\r\n0\r\n#P3_TIMING\r\n0\r\n#P4_TIMING\r\n0\r\n"
        "#P5_TIMING\r\n0\r\n#P6_TIMING\r\n0\r\n#P7_TIMING\r\n0\r\n"
        "#ELECTRICBRAKE_TURN_ON_NOTCH\r\n3\r\n");
    state.speed_kmh = 10.0f;
    ready_to_run();

    // Below the first notch's speed the command runs on notch 8.
    EXPECT_EQ(frame().power, 8);
    state.speed_kmh = 30.0f;
    EXPECT_EQ(frame().power, 1);

    // Power is cut from brake notch 3, not from the default notch 1.
    plugin().SetPower(4);
    plugin().SetBrake(2);
    EXPECT_EQ(frame().power, 4);
    plugin().SetBrake(3);
    EXPECT_EQ(frame().power, 0);
    plugin().Dispose();
}

TEST_F(unit_specification_abi, the_file_is_read_again_at_every_vehicle_spec) {
    ready_to_run();
    plugin().SetBrake(1);
    EXPECT_EQ(frame().power, 0);  // default power-cut notch 1

    std::string text(good_unit_specification);
    const std::string key = "#ELECTRICBRAKE_TURN_ON_NOTCH\n1\n";
    text.replace(text.find(key), key.size(), "#ELECTRICBRAKE_TURN_ON_NOTCH\n5\n");
    copy.write_unit_specification(text);
    plugin().SetVehicleSpec(vehicle_spec);
    EXPECT_EQ(frame().power, 1);
    plugin().Dispose();
}

}  // namespace
}  // namespace korin::testing
