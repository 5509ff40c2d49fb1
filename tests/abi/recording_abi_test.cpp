// A drive recorded where the host really loads the plug-in: a "recordings" folder beside the
// library, the library loaded in place through its exports, a busy drive, then Dispose. The
// load writes one whole recording there. With KORIN_RECORDING_OUT naming a folder, the test
// leaves the recording and the unit specification it read there, so that another library
// (korin.so on Linux, scripts/compare-recordings) can replay what this one recorded.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "equipment/eb_device.h"
#include "vocabulary/recording_format.h"
#include "vocabulary/unit_parameters.h"

namespace korin::testing {
namespace {

namespace fs = std::filesystem;

class recording_in_place : public host_fixture {
public:
    fs::path recordings() const { return copy.folder() / std::string(recording::folder_name); }

    // Moves the train for one frame at its speed.
    void move() {
        state.location_m += state.speed_kmh / 3.6 * frame_ms / 1000.0;
        frame();
    }

    void press(const signal_def& k) {
        plugin().KeyDown(key(k));
        move();
        plugin().KeyUp(key(k));
    }

    // Power up to speed_kmh, then run for duration_ms at it.
    void drive_to(float speed_kmh, std::int32_t duration_ms) {
        plugin().SetBrake(0);
        plugin().SetPower(vehicle_spec.power_notches);
        while (state.speed_kmh < speed_kmh) {
            state.speed_kmh += 0.5f;
            move();
        }
        plugin().SetPower(0);
        for (const std::int32_t end = now_ms + duration_ms; now_ms < end;) move();
    }

    // A short drive that calls every export: a station start, ATS-S and ATS-P beacons, the
    // ATS-P brake and its release, the vigilance device, horn and signal aspects.
    void busy_drive() {
        plugin().Load();
        plugin().GetPluginVersion();
        plugin().SetVehicleSpec(vehicle_spec);
        plugin().Initialize(0);
        plugin().DoorOpen();
        run_for(1000);
        plugin().DoorClose();
        plugin().SetReverser(1);
        pass_self_test();
        press(key::a1);
        plugin().SetSignal(4);
        plugin().HornBlow(1);
        drive_to(70.0f, 10000);
        plugin().SetBeaconData(host_beacon{0, 0, 100.0f, 0});  // ATS-S long-range, at stop
        move();
        press(key::s);
        plugin().SetBrake(vehicle_spec.brake_notches);
        press(key::a1);
        plugin().SetSignal(0);
        plugin().SetBeaconData(host_beacon{3, 0, 600.0f, 0});  // ATS-P stop signal ahead
        for (int i = 0; i < 1500 && panel_at(panel::ats_p_work_brake) == 0; ++i) move();
        while (state.speed_kmh > 0.0f) {
            state.speed_kmh = state.speed_kmh > 1.0f ? state.speed_kmh - 1.0f : 0.0f;
            move();
        }
        plugin().SetSignal(2);
        plugin().SetBeaconData(host_beacon{3, 2, 400.0f, 0});
        press(key::b1);
        plugin().HornBlow(2);
        // No driver action for long enough that the vigilance device sounds, then its reset.
        drive_to(50.0f, eb_device::watch_time_ms + eb_device::alarm_time_ms / 2);
        press(key::b2);
        plugin().SetBrake(vehicle_spec.brake_notches + 1);
        state.speed_kmh = 0.0f;
        run_for(2000);
        plugin().Dispose();
    }

    // Where the recordings are left for another library to replay; empty: nowhere.
    static fs::path recording_out() {
        const char* out = std::getenv("KORIN_RECORDING_OUT");
        if (out == nullptr || *out == '\0') return {};
        fs::create_directories(out);
        return out;
    }

    // The one recording of a drive, left as name.
    void keep_recording(const std::string& name) const {
        const std::vector<fs::path> made = files();
        ASSERT_EQ(made.size(), 1u);
        if (const fs::path folder = recording_out(); !folder.empty())
            fs::copy_file(made[0], folder / name, fs::copy_options::overwrite_existing);
    }

    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(recordings())) found.push_back(entry.path());
        return found;
    }
};

// Two trains, one after the other, in one library: the second starts with the ATS-P latches
// the first left (its stop pattern), and its recording holds them.
TEST_F(recording_in_place, each_train_of_a_library_leaves_one_whole_recording_beside_it) {
    fs::create_directory(recordings());
    busy_drive();
    std::vector<fs::path> files = this->files();
    ASSERT_EQ(files.size(), 1u);
    const fs::path first = files[0];
    now_ms = 1000;
    state = {};
    fill_arrays();
    busy_drive();
    copy.unload();
    files = this->files();
    ASSERT_EQ(files.size(), 2u);
    const fs::path second = files[0] == first ? files[1] : files[0];
    files = {first, second};
    EXPECT_EQ(files[0].extension().string(), recording::file_suffix);
    std::ifstream in(files[0], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), recording::file_head_bytes + recording::block_trailer_bytes);
    EXPECT_EQ(bytes.substr(0, recording::magic.size()), std::string(recording::magic.begin(), recording::magic.end()));

    if (const fs::path folder = recording_out(); !folder.empty()) {
        fs::copy_file(first, folder / "in_place.krec", fs::copy_options::overwrite_existing);
        fs::copy_file(second, folder / "in_place_second_train.krec", fs::copy_options::overwrite_existing);
        const std::string cfg(unit_specification_file_name);
        fs::copy_file(copy.folder() / cfg, folder / cfg, fs::copy_options::overwrite_existing);
    }
}

// A host that delivers another unit specification later, with a clock that passes
// midnight; and one that drives without SetVehicleSpec at all. Each replays as it drove.
TEST_F(recording_in_place, a_host_that_changes_its_unit_specification_or_never_gives_one) {
    fs::create_directory(recordings());
    now_ms = 86400000 - 3000;
    plugin().Load();
    plugin().SetVehicleSpec(vehicle_spec);
    plugin().Initialize(0);
    plugin().DoorClose();
    plugin().SetReverser(1);
    pass_self_test();
    state.speed_kmh = 60.0f;
    for (int i = 0; i < 100; ++i) move();
    std::string slow(good_unit_specification);
    const std::size_t key = slow.find("#P2_MAX_SPEED");
    ASSERT_NE(key, std::string::npos);
    const std::size_t value = slow.find('\n', key) + 1;
    slow.replace(value, slow.find('\n', value) - value, "40.0");
    copy.write_unit_specification(slow);
    plugin().SetVehicleSpec(vehicle_spec);
    plugin().Initialize(0);
    // Past midnight the host's clock starts again from 0.
    for (int i = 0; i < 700; ++i) {
        if (now_ms >= 86400000) now_ms -= 86400000;
        move();
    }
    plugin().Dispose();
    keep_recording("in_place_unit_changed.krec");
    for (const fs::path& f : files()) fs::remove(f);

    now_ms = 1000;
    plugin().Load();
    plugin().Initialize(0);
    state.speed_kmh = 30.0f;
    run_for(3000);
    plugin().Dispose();
    copy.unload();
    keep_recording("in_place_no_vehicle_spec.krec");
}

#ifndef _WIN32
// A later unit specification the plug-in refuses: its general error ends the host (here a
// child process), and the recording says so instead of closing with a Dispose.
TEST_F(recording_in_place, a_general_error_ends_the_recording_as_what_it_is) {
    fs::create_directory(recordings());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plugin().Load();
        plugin().SetVehicleSpec(vehicle_spec);
        plugin().Initialize(0);
        run_for(50 * frame_ms);
        copy.write_unit_specification("not a unit specification\n");
        plugin().SetVehicleSpec(vehicle_spec);
        _exit(99);  // not reached: the general error ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 99);
    keep_recording("in_place_general_error.krec");
}
#endif

}  // namespace
}  // namespace korin::testing
