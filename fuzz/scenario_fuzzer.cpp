// Any bytes to the scenario reader: a scenario or a scenario_error, never another exception,
// crash or hang; what it accepts keeps its promises (sections and beacons in order of
// location, the drive within a day) and runs through the plug-in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "drive_briefly.h"
#include "sim/drive/scenario.h"

namespace {

// A folder of its own, empty, for the relative paths a scenario names.
std::filesystem::path base_folder;

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/korin-fuzz-scenario-XXXXXX";
    if (mkdtemp(name) == nullptr) return 1;
    base_folder = name;
    return korin::fuzz::place_unit_specification() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korin::sim::scenario drive;
    try {
        drive = korin::sim::parse_scenario(text, "fuzz.toml", base_folder);
    } catch (const korin::sim::scenario_error&) {
        return 0;
    }
    const auto by_place = [](const auto& a, const auto& b) {
        if constexpr (requires { a.from_m; })
            return a.from_m < b.from_m;
        else
            return a.at_m < b.at_m;
    };
    if (!std::is_sorted(drive.sections.begin(), drive.sections.end(), by_place)) violated("sections out of order");
    if (!std::is_sorted(drive.beacons.begin(), drive.beacons.end(), by_place)) violated("beacons out of order");
    if (drive.duration_ms <= 0 || drive.duration_ms > 86400000) violated("the drive is not within a day");
    if (drive.frame_ms <= 0) violated("no frame length");
    korin::fuzz::drive_briefly(std::move(drive));
    return 0;
}
