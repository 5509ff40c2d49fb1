// The plug-in linked into a fuzzer, handed to korin-sim's runner as a loaded one, and the
// unit specification beside "the library" (the fuzzer itself) that SetVehicleSpec reads.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "sim/host/plugin_loader.h"
#include "train/exports.h"
#include "train/library_state.h"
#include "train/train_system.h"
#include "vocabulary/unit_parameters.h"

namespace korin::fuzz {

// Every fuzzer that drives the plug-in writes this one text, so that workers and targets
// running side by side never fight over the file.
constexpr std::string_view unit_specification_text =
    "UNITSPEC1400\n#ELECTRICBRAKE_TURN_OFF_SPEED\n5.0\n#P2_MAX_SPEED\n120.0\n#EB\n1\n"
    "#P1_TIMING\n10\n#P2_TIMING\n20\n#P3_TIMING\n30\n#P4_TIMING\n40\n#P5_TIMING\n50\n"
    "#P6_TIMING\n60\n#P7_TIMING\n70\n#ELECTRICBRAKE_TURN_ON_NOTCH\n2\n"
    "#LB_ON_BASETIME\n400\n#LB_OFF_BASETIME\n200\n";

// A missing or refused file would end the process at SetVehicleSpec. It is replaced only
// when it differs, and then atomically by a rename. False when it cannot be written.
inline bool place_unit_specification() {
    const std::string path = (platform::library_folder() / unit_specification_file_name).string();
    std::ifstream existing(path, std::ios::binary);
    const std::string current((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
    if (current == unit_specification_text) return true;
    const std::string temporary = path + "." + std::to_string(getpid());
    std::ofstream(temporary, std::ios::binary) << unit_specification_text;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

class linked_plugin : public sim::plugin_loader {
public:
    linked_plugin() {
        // Each drive starts as a freshly loaded library would.
        library_state::set_current_system(nullptr);
#define KORIN_LINK(name, result, parameters) name = &::name;
        KORIN_HOST_FUNCTIONS(KORIN_LINK)
#undef KORIN_LINK
    }
};

}  // namespace korin::fuzz
