// A fresh copy of the built plug-in in a folder of its own, so each test loads a library
// whose state starts new, with its own "unit_specification.cfg" beside it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sim/host/plugin_loader.h"

namespace korin::testing {

// A unit specification that every key of the file sets, with the EB device equipped.
extern const std::string_view good_unit_specification;

// The built plug-in, from the KORIN_PLUGIN environment variable that the test set-up gives.
std::filesystem::path built_plugin();

class plugin_copy {
public:
    // Copies the plug-in and writes unit_specification (if not null) beside it.
    explicit plugin_copy(std::string_view unit_specification = good_unit_specification);
    ~plugin_copy();
    plugin_copy(const plugin_copy&) = delete;
    plugin_copy& operator=(const plugin_copy&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path library_path() const;
    void write_unit_specification(std::string_view text) const;
    void remove_unit_specification() const;

    // Loads the copy (once) and gives its sixteen functions.
    sim::plugin_loader& plugin();
    // Unloads the copy; a later plugin() loads it afresh.
    void unload() { loader_.reset(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<sim::plugin_loader> loader_;
};

}  // namespace korin::testing
