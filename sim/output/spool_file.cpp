// Scratch files of the outputs.
#include "sim/output/spool_file.h"

#include <chrono>
#include <system_error>

#include "sim/text/number_text.h"

namespace korin::sim {

spool_file::spool_file(std::filesystem::path path) : path_(std::move(path)) {
    if (!path_.empty()) file_.open(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    // A path that is empty or would not open is forgotten here, so remove() later leaves whatever
    // lies there alone.
    if (!file_.is_open()) path_.clear();
}

void spool_file::remove() {
    if (path_.empty()) return;
    // The file is closed first because some platforms will not delete an open one; the emptied
    // path then makes the destructor's call after an explicit remove() do nothing.
    file_.close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    path_.clear();
}

std::filesystem::path spool_file::in_temporary_folder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return {};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return folder / ("korin-sim." + decimal(stamp) + ".spool");
}

}  // namespace korin::sim
