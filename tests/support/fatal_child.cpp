// The child side of the fatal-error tests: a host that starts the train and, if the
// plug-in lets it, reports that it went on.
#include "support/fatal_child.h"

#include <cstdlib>
#include <cstring>

#include "sim/host/plugin_loader.h"

namespace korin::testing {

bool is_fatal_child(int argc, char** argv) { return argc >= 3 && std::strcmp(argv[1], fatal_child_flag) == 0; }

void run_as_fatal_child(char** argv) { start_host_then_exit(argv[2]); }

void start_host_then_exit(const char* library_path) {
    sim::plugin_loader plugin(library_path);
    plugin.Load();
    plugin.SetVehicleSpec(host_vehicle_spec{8, 5, 2, 0, 0});
    std::exit(child_went_on);
}

}  // namespace korin::testing
