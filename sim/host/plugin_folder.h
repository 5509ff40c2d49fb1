// A private copy of the plug-in in a temporary folder of its own, with the drive's
// unit_specification.cfg (and log.txt or the recordings folder, if asked for) beside it,
// as a vehicle author installs it.
#pragma once

#include <filesystem>
#include <string_view>

namespace korin::sim {

class plugin_folder {
public:
    // Throws std::runtime_error, naming the path, when the plug-in is not there or cannot be copied.
    plugin_folder(const std::filesystem::path& plugin, std::string_view unit_specification, bool log_present,
                  bool recordings_present = false);
    // Removes the folder; the copy must be unloaded by then.
    ~plugin_folder();
    plugin_folder(const plugin_folder&) = delete;
    plugin_folder& operator=(const plugin_folder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path library() const { return library_; }
    std::filesystem::path log_file() const;
    std::filesystem::path recordings() const;
    // The one recording the plug-in made; throws std::runtime_error when there is not one.
    std::filesystem::path recording_file() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path library_;
};

}  // namespace korin::sim
