// The size of the recording of a drive, by the kind of host: one that mostly stands, one
// always moving, one whose pressures and current change every frame, one that hands fresh
// arrays every frame. Drives the train as the exports do (Load, SetVehicleSpec with the
// unit specification's bytes, Initialize, the frames, Dispose) and prints the bytes an
// hour; fails when a kind takes more than its bound. With a file named, the recording is
// kept there (korin-sim replay reads it as one made by korin.so).
//   korin_recording_size UNIT_SPECIFICATION HOURS MAX_MB_PER_HOUR [KIND FILE.krec]
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/recorded_train.h"
#include "train/train_system.h"
#include "vocabulary/unit_parameters.h"

namespace {

namespace fs = std::filesystem;
using namespace korin;

constexpr host_vehicle_spec vehicle{8, 5, 2, 0, 0};
constexpr std::int32_t frame_ms = 16;
constexpr std::string_view kinds[] = {"standing", "moving", "noisy", "fresh_arrays"};

// A host's noise: a fixed sequence, the same on every machine.
struct noise {
    std::uint32_t state = 12345u;
    float next() {  // -0.5 to 0.5
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
};

// One drive of hours by a host of that kind; returns the recording's bytes, kept in file.
std::uintmax_t drive(std::string_view kind, const std::string& unit_text, double hours, const fs::path& folder) {
    const auto unit = parse_unit_specification(unit_text);
    if (!unit.parsed) {
        std::fprintf(stderr, "the unit specification is refused\n");
        std::exit(2);
    }
    testing::recorded_train recorded(folder);
    recorded.set_off(vehicle, unit_text, *unit.parsed);
    train_system& train = recorded.train();
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    host_vehicle_state state{};
    noise n;
    const bool moves = kind != "standing";
    const auto frames = static_cast<std::int64_t>(hours * 3600.0 * 1000.0 / frame_ms);
    for (std::int64_t i = 0; i < frames; ++i) {
        state.time_ms = static_cast<std::int32_t>((i * frame_ms) % 86400000);
        if (moves) {
            // Between 40 and 75 km/h, over and over.
            state.speed_kmh = 57.5f + 17.5f * static_cast<float>(std::sin(static_cast<double>(i) / 3000.0));
            state.location_m += state.speed_kmh / 3.6 * frame_ms / 1000.0;
        } else if (i % 20000 < 2000) {
            state.speed_kmh = static_cast<float>(i % 2000) / 40.0f;
            state.location_m += state.speed_kmh / 3.6 * frame_ms / 1000.0;
        } else {
            state.speed_kmh = 0.0f;
        }
        if (kind == "noisy") {
            state.bc_pressure = 150.0f + n.next();
            state.pressure_2 = 800.0f + n.next();
            state.pressure_3 = 490.0f + n.next();
            state.pressure_4 = 490.0f + n.next();
            state.sap_pressure = 150.0f + n.next();
            state.current = 200.0f + 5.0f * n.next();
        }
        if (i % 3000 == 0) train.set_power(i % 6000 == 0 ? 3 : 0);
        if (kind == "fresh_arrays") {
            panel.fill(0);
            sound.fill(0);
        }
        train.elapse(state, panel.data(), sound.data());
    }
    const fs::path file = recorded.finish();
    return file.empty() ? 0 : fs::file_size(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: korin_recording_size UNIT_SPECIFICATION HOURS MAX_MB_PER_HOUR [KIND FILE.krec]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const double hours = std::atof(argv[2]);
    const double max_mb = std::atof(argv[3]);
    const fs::path work = fs::temp_directory_path() / ("korin-recording-size-" + std::to_string(std::rand()));
    int status = 0;
    for (std::string_view kind : kinds) {
        if (argc == 6 && kind != argv[4]) continue;
        const fs::path folder = work / std::string(kind);
        const double mb_per_hour = static_cast<double>(drive(kind, text.str(), hours, folder)) / 1e6 / hours;
        std::printf("%-13s %6.2f MB an hour (%.1f bytes a frame)\n", std::string(kind).c_str(), mb_per_hour,
                    mb_per_hour * 1e6 / (3600.0 * 1000.0 / frame_ms));
        if (mb_per_hour > max_mb) {
            std::printf("FAIL: %s over %.1f MB an hour\n", std::string(kind).c_str(), max_mb);
            status = 1;
        }
        if (argc == 6)
            for (const auto& entry : fs::directory_iterator(folder)) fs::copy_file(entry.path(), argv[5], fs::copy_options::overwrite_existing);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
