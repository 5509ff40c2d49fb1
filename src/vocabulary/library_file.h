// Where the plug-in's own files are: beside the library, by the host's path rule.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace korin {

// The host's path buffer: folder, separator, file name and terminating zero, counted in
// UTF-16 units (characters, as Windows counts them), whatever the system code page.
constexpr std::size_t library_path_limit = 260;

// A path's length as Windows counts it: UTF-16 units (on Linux its UTF-8 counted so).
std::size_t utf16_units(const std::filesystem::path& file);

// folder / name, or an empty path when the folder is unknown or the whole name with its
// terminator exceeds library_path_limit.
std::filesystem::path library_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace korin
