// Any bytes to the beacon log import, the first byte choosing the run: the log is read or
// refused with a beacon_log_error, never another exception, crash or hang; what the import
// keeps stays within its bounds, listing reads every log the import reads, and the scenario
// it writes reads back as a scenario with the same beacons, on the route, and runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "drive_briefly.h"
#include "sim/tools/beacon_log_import.h"
#include "sim/drive/scenario.h"

namespace {

[[noreturn]] void violated(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "invariant violated: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return korin::fuzz::place_unit_specification() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace korin::sim;
    import_options options;
    if (data[0] % 4 != 0) options.run = data[0] % 4;
    const std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::istringstream in(log);
    imported_route route;
    try {
        route = read_route(in, "log.txt", options);
    } catch (const beacon_log_error&) {
        return 0;
    }
    if (route.beacons.empty() || route.beacons.size() > import_most_beacons) violated("beacons kept out of bounds");
    if (route.notes_shown.size() > 110) violated("notes kept out of bounds");
    try {
        std::istringstream again(log);
        std::ostringstream listed;
        list_runs(again, "log.txt", listed);
    } catch (const beacon_log_error& e) {
        violated("a log the import reads is refused by --list:", e.what());
    }

    std::ostringstream text;
    write_scenario(route, "log.txt", options, text);
    scenario drive;
    try {
        drive = parse_scenario(text.str(), "imported.toml", {});
    } catch (const scenario_error& e) {
        violated("the imported scenario does not read back:", e.what());
    }
    if (drive.beacons.size() != route.beacons.size()) violated("beacons lost on the way back");
    if (!drive.end_m) violated("no end");
    for (const placed_beacon& b : drive.beacons)
        if (b.at_m <= drive.train.start_m || b.at_m >= *drive.end_m) violated("a beacon off the route");
    korin::fuzz::drive_briefly(std::move(drive));
    return 0;
}
