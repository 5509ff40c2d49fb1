// The runner's track: the beacons and signal sections a train passes, forwards and after it
// reverses, against the frames' own locations, through a stand-in plug-in that records
// what the runner calls.
#include "sim/drive/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korin::sim {
namespace {

// What the stand-in plug-in was told, frame by frame. It commands the driver's handles.
struct calls {
    std::vector<double> frame_m;           // each Elapse's location
    std::vector<std::vector<int>> beacons;  // the beacons (by optional) handed over before each Elapse
    std::vector<int> aspect;                // the aspect last set, at each Elapse (-1: none yet)
    std::vector<int> pending;
    int current_aspect = -1;
    host_handles driver{};
};
calls told;

void KORIN_CALL nothing() {}
void KORIN_CALL nothing_int(std::int32_t) {}
std::int32_t KORIN_CALL version() { return 0x20000; }
void KORIN_CALL set_vehicle_spec(host_vehicle_spec) {}
host_handles KORIN_CALL elapse(host_vehicle_state s, std::int32_t*, std::int32_t*) {
    told.frame_m.push_back(s.location_m);
    told.beacons.push_back(told.pending);
    told.pending.clear();
    told.aspect.push_back(told.current_aspect);
    return told.driver;
}
void KORIN_CALL power(std::int32_t n) { told.driver.power = n; }
void KORIN_CALL brake(std::int32_t n) { told.driver.brake = n; }
void KORIN_CALL reverser(std::int32_t n) { told.driver.reverser = n; }
void KORIN_CALL signal(std::int32_t aspect) { told.current_aspect = aspect; }
void KORIN_CALL beacon(host_beacon b) { told.pending.push_back(b.optional); }

class recording_plugin : public plugin_loader {
public:
    recording_plugin() {
        told = {};
        Load = Dispose = DoorOpen = DoorClose = &nothing;
        GetPluginVersion = &version;
        SetVehicleSpec = &set_vehicle_spec;
        Initialize = KeyDown = KeyUp = HornBlow = &nothing_int;
        Elapse = &elapse;
        SetPower = &power;
        SetBrake = &brake;
        SetReverser = &reverser;
        SetSignal = &signal;
        SetBeaconData = &beacon;
    }
};

TEST(runner, hands_over_each_beacon_and_aspect_where_the_train_is_forwards_and_reversing) {
    // Out to about 645 m, back to about 60 m, out again past the end: every beacon is passed
    // three times. Beacons 3 and 4 share a place (file order kept), 8 lies before the start.
    std::string text = R"(
name = "there and back"
duration_s = 400
end_m = 900
[train]
unit_specification = "UNITSPEC1400\n"
start_m = 20
[[action]]
at_s = 1
reverser = 1
power = 2
[[action]]
at_m = 500
power = 0
brake = 8
[[action]]
speed_at_most_kmh = 0
reverser = -1
brake = 0
power = 5
[[action]]
after_s = 30
power = 0
brake = 8
[[action]]
speed_at_most_kmh = 0
reverser = 1
brake = 0
power = 5
)";
    const double beacon_m[] = {100, 250, 250.5, 400, 400, 30, 620, 700, 10};
    for (int i = 0; i < 9; ++i)
        text += "[[beacon]]\nat_m = " + std::to_string(beacon_m[i]) + "\ntype = 1\nsignal = 0\noptional = " +
                std::to_string(i) + "\n";
    const double section_m[] = {300, 50, 500, 300, 650};  // two at 300 m: the later in the file holds
    for (int i = 0; i < 5; ++i)
        text += "[[section]]\nfrom_m = " + std::to_string(section_m[i]) + "\naspect = " + std::to_string(i) + "\n";
    const scenario drive = parse_scenario(text, "there_and_back.toml", {});

    recording_plugin plugin;
    run_drive(drive, plugin);

    // Each frame's beacons, as a host passes them: forwards those in (previous, here] in
    // file order for one place, backwards those in [here, previous) the other way round.
    ASSERT_GT(told.frame_m.size(), 100u);
    std::size_t reversals = 0;
    double direction = 0;
    double lowest_after_out = 1e9, furthest = 0;
    for (std::size_t f = 1; f < told.frame_m.size(); ++f) {
        const double from = told.frame_m[f - 1], to = told.frame_m[f];
        std::vector<int> expected;
        if (to > from) {
            for (int i : {8, 5, 0, 1, 2, 3, 4, 6, 7})
                if (beacon_m[i] > from && beacon_m[i] <= to) expected.push_back(i);
        } else if (to < from) {
            for (int i : {7, 6, 4, 3, 2, 1, 0, 5, 8})
                if (beacon_m[i] >= to && beacon_m[i] < from) expected.push_back(i);
        }
        EXPECT_EQ(told.beacons[f], expected) << "frame " << f << " from " << from << " m to " << to << " m";
        if (to != from) {
            if ((to - from) * direction < 0) ++reversals;
            direction = to - from;
        }
        furthest = std::max(furthest, to);
        if (furthest > 600) lowest_after_out = std::min(lowest_after_out, to);
    }
    EXPECT_TRUE(told.beacons[0].empty());
    EXPECT_LT(lowest_after_out, 100.0);
    EXPECT_GT(told.frame_m.back(), 700.0);
    EXPECT_GE(reversals, 2u);

    // Each frame, the aspect of the last section begun where the train is; before the
    // first section the aspect stays as it was.
    int aspect = -1;
    bool left_every_section = false;
    for (std::size_t f = 0; f < told.frame_m.size(); ++f) {
        double from = -1e9;
        bool in_one = false;
        for (int i = 0; i < 5; ++i)
            if (section_m[i] <= told.frame_m[f] && section_m[i] >= from) aspect = i, from = section_m[i], in_one = true;
        if (!in_one && aspect != -1) left_every_section = true;
        EXPECT_EQ(told.aspect[f], aspect) << "frame " << f << " at " << told.frame_m[f] << " m";
    }
    EXPECT_TRUE(left_every_section);
}


// A train that starts on beacons leaves them behind in either direction: a beacon is passed
// on the way onto its place, never on the way off it.
TEST(runner, a_train_starting_on_a_beacon_does_not_pass_it) {
    for (const int reverser : {1, -1}) {
        std::string text = "name = \"off the beacons\"\nduration_s = 30\n[train]\nunit_specification = \"UNITSPEC1400\\n\"\n"
                           "start_m = 100\n[[action]]\nreverser = " +
                           std::to_string(reverser) + "\npower = 5\n";
        const double beacon_m[] = {90, 100, 100, 110};
        for (int i = 0; i < 4; ++i)
            text += "[[beacon]]\nat_m = " + std::to_string(beacon_m[i]) + "\ntype = 1\noptional = " + std::to_string(i) + "\n";
        recording_plugin plugin;
        run_drive(parse_scenario(text, "off.toml", {}), plugin);
        std::vector<int> passed;
        for (const auto& frame : told.beacons) passed.insert(passed.end(), frame.begin(), frame.end());
        EXPECT_EQ(passed, reverser > 0 ? std::vector<int>{3} : std::vector<int>{0}) << "reverser " << reverser;
    }
}

}  // namespace
}  // namespace korin::sim
