// The optional ATS-P beacon log: appended to "log.txt" beside the plug-in when the route
// author has put one there before the train is loaded; otherwise nothing is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "vocabulary/host_records.h"
#include "platform/platform.h"

namespace korin {

class debug_log {
public:
    static constexpr std::string_view file_name = "log.txt";

    // directory: the plug-in's folder; an empty one means the folder is unknown and nothing
    // is logged, and so does one whose log file's name does not fit the host's path rule.
    // loaded_at is the local time written in the header.
    debug_log(const std::filesystem::path& directory, const platform::local_date_time& loaded_at);
    ~debug_log();
    debug_log(const debug_log&) = delete;
    debug_log& operator=(const debug_log&) = delete;

    // Composes the beacon's block whole, then appends it; location_m is truncated.
    void write_beacon(const host_beacon& beacon, double location_m);


    // The header line's text, without its line ends.
    static std::string header(const platform::local_date_time& loaded_at);
    // The 24 characters of the local date and time, as "Wed Jan 02 02:03:55 1980".
    static std::string date_time_text(const platform::local_date_time& t);

private:
    std::ofstream file_;
    bool enabled_ = false;
};

}  // namespace korin
