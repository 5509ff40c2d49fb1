// Temporary plug-in copies for the tests that drive the built library.
#include "support/plugin_copy.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "vocabulary/unit_parameters.h"

namespace korin::testing {

const std::string_view good_unit_specification =
    "UNITSPEC1400\n"
    "#ELECTRICBRAKE_TURN_OFF_SPEED\n5.0\n"
    "#P2_MAX_SPEED\n120.0\n"
    "#EB\n1\n"
    "#P1_TIMING\n0\n#P2_TIMING\n0\n#P3_TIMING\n0\n#P4_TIMING\n0\n"
    "#P5_TIMING\n0\n#P6_TIMING\n0\n#P7_TIMING\n0\n"
    "#ELECTRICBRAKE_TURN_ON_NOTCH\n1\n"
    "#LB_ON_BASETIME\n400\n"
    "#LB_OFF_BASETIME\n200\n";

std::filesystem::path built_plugin() {
    const char* path = std::getenv("KORIN_PLUGIN");
    // A variable that is set but empty counts as not set.
    if (path == nullptr || *path == '\0') throw std::runtime_error("KORIN_PLUGIN is not set");
    return path;
}

namespace {
std::filesystem::path new_folder() {
    // The counter separates folders made in one process, even within one clock tick, where the
    // names end in -0 and -1; the stamp helps to separate processes that share the temporary
    // folder.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto folder = std::filesystem::temp_directory_path() /
                      ("korin-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // create_directory returns false when the folder already exists, so the loop tries the
        // next counter value and does not share a folder.
        if (std::filesystem::create_directory(folder)) return folder;
    }
    throw std::runtime_error("cannot make a temporary folder");
}
}  // namespace

plugin_copy::plugin_copy(std::string_view unit_specification) : folder_(new_folder()) {
    const auto source = built_plugin();
    std::filesystem::copy_file(source, folder_ / source.filename());
    write_unit_specification(unit_specification);
}

plugin_copy::~plugin_copy() {
    // The library is unloaded first, because Windows does not delete a file that is still loaded.
    // The error_code overload then keeps a failed removal from throwing out of the destructor.
    loader_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path plugin_copy::library_path() const { return folder_ / built_plugin().filename(); }

void plugin_copy::write_unit_specification(std::string_view text) const {
    // Binary mode keeps the line ends as given on Windows too, and opening the file replaces an
    // earlier specification.
    std::ofstream file(folder_ / std::string(unit_specification_file_name), std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void plugin_copy::remove_unit_specification() const {
    std::filesystem::remove(folder_ / std::string(unit_specification_file_name));
}

sim::plugin_loader& plugin_copy::plugin() {
    // Loading waits for the first call, so a test can still change or remove the specification
    // beforehand. The reference is valid only until unload().
    if (!loader_) loader_ = std::make_unique<sim::plugin_loader>(library_path());
    return *loader_;
}

}  // namespace korin::testing
