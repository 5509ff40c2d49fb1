// The child side of the fatal-error tests: a host that starts the train and, if the
// plug-in lets it, reports that it went on.
#include "support/fatal_child.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sim/host/plugin_loader.h"

namespace korin::testing {

bool is_fatal_child(int argc, char** argv) { return argc >= 3 && std::strcmp(argv[1], fatal_child_flag) == 0; }

void run_as_fatal_child(char** argv) { start_host_then_exit(child_library_argument(argv)); }

void start_host_then_exit(const std::filesystem::path& library_path) {
    sim::plugin_loader plugin(library_path);
    plugin.Load();
    plugin.SetVehicleSpec(host_vehicle_spec{8, 5, 2, 0, 0});
    plugin.Initialize(0);
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    host_vehicle_state moving{};
    moving.location_m = 100.0;
    moving.speed_kmh = 40.0f;
    moving.time_ms = 1000;
    plugin.Elapse(moving, panel.data(), sound.data());
    plugin.SetBeaconData(host_beacon{3, 1, 600.0f, 0});
    plugin.Dispose();
    std::exit(child_went_on);
}

}  // namespace korin::testing
