// The few things the plug-in needs from the operating system. One implementation per
// platform; the build picks it.
#pragma once

#include <filesystem>

namespace korin::platform {

struct local_date_time {
    int year;
    int month;  // 1..12
    int day;    // 1..31
    int hour;   // 0..23
    int minute;
    int second;
    int weekday;  // 0 = Sunday
};

// Folder of the loaded plug-in, by its wide (UTF-16) name on Windows, so that any folder
// under any system code page is the plug-in's own; empty when unknown. The standard file
// streams, given such a path, open the file by that same wide name.
std::filesystem::path library_folder();

local_date_time local_now();

// Shows the error to the user ("error!!" and the text) and ends the process with exit code 0.
[[noreturn]] void fatal_error(const char* text);

// The process-wide locale "japanese", or the nearest installed one; otherwise unchanged.
void use_japanese_locale();

}  // namespace korin::platform
