// The temporary plug-in folder.
#include "sim/host/plugin_folder.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "sim/text/number_text.h"
#include "platform/path_text.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/text/system_reason.h"
#include "vocabulary/recording_format.h"
#include "vocabulary/unit_parameters.h"

namespace korin::sim {

namespace {

// Gives a plug-in a temporary folder of its own, holding a copy of the library, its unit
// specification and, if asked for, an empty log and a recordings folder. The constructor builds
// all of it or throws, and the destructor removes the folder with whatever was written there. A
// recording therefore has to be fetched while the object lives.
std::filesystem::path new_folder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) throw std::runtime_error(say(message::plugin_no_temporary_folder, {system_reason(error)}));
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto folder = base / ("korin-sim-" + decimal(stamp) + "-" + decimal(attempt));
        // True only for a folder made by this very call. A name already in use gives false, and
        // the next attempt number is tried, so an existing folder is never taken over.
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error(say(message::plugin_cannot_make_folder, {platform::path_text(base)}));
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Catches a failed open as well, since writing to a stream that did not open leaves it failed.
    if (!file) throw std::runtime_error(say(message::cannot_write, {platform::path_text(path)}));
}

}  // namespace

plugin_folder::plugin_folder(const std::filesystem::path& plugin, std::string_view unit_specification,
                             bool log_present, bool recordings_present) {
    std::error_code error;
    // Checked before the folder is made, so a wrong path leaves nothing to clean up.
    if (!std::filesystem::is_regular_file(plugin, error))
        throw std::runtime_error(say(message::plugin_not_found, {quoted_path(plugin)}));
    folder_ = new_folder();
    try {
        library_ = folder_ / plugin.filename();
        std::filesystem::copy_file(plugin, library_, error);
        if (error) throw std::runtime_error(say(message::plugin_cannot_copy, {platform::path_text(plugin), system_reason(error)}));
        write_file(folder_ / std::string(unit_specification_file_name), unit_specification);
        if (log_present) write_file(log_file(), "");
        if (recordings_present) std::filesystem::create_directory(recordings());
    } catch (...) {
        // The destructor does not run when a constructor throws, so the half-filled folder is
        // removed here. Passing error keeps a failed removal from replacing the exception being
        // passed on.
        std::filesystem::remove_all(folder_, error);
        throw;
    }
}

// Windows does not delete the file of a loaded library, so the copy should be unloaded before this
// runs.
plugin_folder::~plugin_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path plugin_folder::log_file() const { return folder_ / "log.txt"; }

std::filesystem::path plugin_folder::recordings() const { return folder_ / std::string(recording::folder_name); }

std::filesystem::path plugin_folder::recording_file() const {
    std::error_code error;
    std::vector<std::filesystem::path> made;
    // If the folder cannot be opened the loop runs zero times and error keeps the reason for the
    // message below. The suffix is compared with its leading dot, as extension returns it.
    for (const auto& entry : std::filesystem::directory_iterator(recordings(), error))
        if (entry.path().extension() == std::string(recording::file_suffix)) made.push_back(entry.path());
    if (made.size() != 1)
        throw std::runtime_error(say(message::plugin_recordings_not_one,
                                     {decimal(made.size()),
                                      error ? system_reason(error) : say(message::plugin_built_with_recorder)}));
    return made.front();
}

}  // namespace korin::sim
