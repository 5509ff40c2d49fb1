// ATS-P as the host and a route author see it: beacons through SetBeaconData, the brake
// towards a stop pattern and its release, and the beacon log beside the library.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "abi/host_fixture.h"

namespace korin::testing {
namespace {

// Plays the host to the built plug-in: beacons go in between frames, and the handles, lamps,
// sounds and log.txt show what ATS-P made of them. Frames carry the set speed and location into
// the plug-in, so a test changes those first and sends the beacon or reads the result afterwards.
// The log tests call Dispose before they read the file, since the closing line is part of what
// they expect.
constexpr std::int32_t brake_max = host_fixture::vehicle_spec.brake_notches;

class ats_p_abi : public host_fixture {
public:

    // Runs at the set speed, moving the train, until ATS-P brakes or limit_m is run.
    bool run_until_braked(double limit_m) {
        // Measured from where the train is at the call, so send the beacon just before.
        const double end = state.location_m + limit_m;
        while (state.location_m < end) {
            // km/h over 3.6 is m/s: at 60 km/h a frame of 100 ms would cover 1.67 m. The speed
            // must be above zero, or the loop has no way to reach its end.
            state.location_m += state.speed_kmh / 3.6 * frame_ms / 1000.0;
            frame();
            if (panel_at(panel::ats_p_work_brake) == 1) return true;
        }
        return false;
    }

    std::filesystem::path log_path() const { return copy.folder() / "log.txt"; }

    // A missing or empty log gives no lines. The carriage return is stripped so that one expected
    // list serves both kinds of line end.
    std::vector<std::string> log_lines() const {
        std::ifstream file(log_path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(text, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ats_p_abi, brakes_towards_a_stop_pattern_and_releases_with_b1) {
    running_at(60.0f);
    ASSERT_EQ(frame().brake, 0);
    plugin().SetBeaconData(host_beacon{3, 0, 600.0f, 0});  // stop signal 600 m ahead
    // The limit equals the beacon's distance, so the brake has to come before the signal is
    // reached.
    ASSERT_TRUE(run_until_braked(600.0));
    EXPECT_EQ(handles.brake, emergency_notch - 1);
    EXPECT_EQ(handles.power, 0);
    EXPECT_EQ(panel_at(panel::ats_p_incoming_pattern), 1);
    EXPECT_EQ(sound_at(sound::ats_p_chime), sound_value::continuous);

    // The brake holds, slowed or not, until the driver releases it.
    state.speed_kmh = 5.0f;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(frame().brake, emergency_notch - 1);

    // With the handle at brake_max the output looks the same braked or released, so the lamp shows
    // the release first and the handle output is checked only after SetBrake(0).
    plugin().SetBrake(brake_max);
    plugin().KeyDown(key(key::b1));
    frame();
    plugin().KeyUp(key(key::b1));
    frame();
    EXPECT_EQ(panel_at(panel::ats_p_work_brake), 0);
    plugin().SetBrake(0);
    EXPECT_EQ(frame().brake, 0);
    plugin().Dispose();
}

TEST_F(ats_p_abi, a_beacon_during_the_self_test_is_cleared_by_its_end) {
    start();
    plugin().DoorClose();
    state.speed_kmh = 40.0f;
    frame();
    plugin().SetBeaconData(host_beacon{11, 0, 0.0f, 0});  // 20 km/h fixed limit
    pass_self_test();
    // At 40 km/h a limit of 20 that survived the self-test would brake within this second.
    run_for(1000);
    EXPECT_EQ(handles.brake, 0);
    EXPECT_EQ(panel_at(panel::ats_p_work_brake), 0);

    plugin().SetBeaconData(host_beacon{11, 0, 0.0f, 0});  // now it stays
    frame();
    EXPECT_EQ(handles.brake, emergency_notch - 1);
    plugin().Dispose();
}

TEST_F(ats_p_abi, without_log_txt_nothing_is_written) {
    running_at(50.0f);
    plugin().SetBeaconData(host_beacon{8, 0, 0.0f, 250065});
    frame();
    plugin().Dispose();
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(ats_p_abi, log_txt_collects_every_beacon_the_unit_acts_on) {
    // The empty file is what turns logging on; the test above sends the same beacon type without
    // it.
    std::ofstream(log_path()).close();
    running_at(50.0f);
    // Logged as 234: the fraction is dropped, where rounding would give 235. The frame hands the
    // location over before the beacon.
    state.location_m = 234.9;
    frame();
    plugin().SetBeaconData(host_beacon{8, 1, 600.0f, 250065});
    state.speed_kmh = 0.0f;  // dropped at a stand: no block
    frame();
    plugin().SetBeaconData(host_beacon{9, 0, 12.25f, 45});
    plugin().Dispose();

    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].rfind("------------ korin.dll version : 1.10.07.0114.2353 today is ", 0), 0u) << lines[0];
    // The date changes with each run, so only its width of 24 characters is checked.
    EXPECT_EQ(lines[0].size(), std::string("------------ korin.dll version : 1.10.07.0114.2353 today is ").size() + 24);
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    const std::vector<std::string> want{"",
                                        "---- called : ats_p2::do_passed_beacon location : 234",
                                        "\ttype : 8",
                                        "\tsignal : 1",
                                        "\tdistance : 600",
                                        "\toptional : 250065",
                                        "",
                                        "------------ module unloaded."};
    EXPECT_EQ(rest, want);

    // Line ends are the platform's own.
    std::ifstream raw(log_path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
#if defined(_WIN32)
    EXPECT_NE(text.find("\r\n"), std::string::npos);
#else
    EXPECT_EQ(text.find('\r'), std::string::npos);
#endif

    // A second run appends its own header; the first run stays.
    copy.unload();
    running_at(50.0f);
    plugin().Dispose();
    const std::vector<std::string> again = log_lines();
    // Nine lines from the first run plus header, blank and closing line; no beacon was passed in
    // the second.
    ASSERT_EQ(again.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 9), lines);
    EXPECT_EQ(again[9].rfind("------------ korin.dll", 0), 0u);
    EXPECT_EQ(again[10], "");
    EXPECT_EQ(again[11], "------------ module unloaded.");
}

TEST_F(ats_p_abi, a_log_txt_that_cannot_be_written_changes_nothing) {
    // A folder of that name exists but cannot be opened for writing as a file.
    std::filesystem::create_directory(log_path());
    running_at(60.0f);
    plugin().SetBeaconData(host_beacon{11, 0, 0.0f, 0});
    EXPECT_EQ(frame().brake, emergency_notch - 1);
    plugin().Dispose();
    EXPECT_TRUE(std::filesystem::is_directory(log_path()));
}

}  // namespace
}  // namespace korin::testing
