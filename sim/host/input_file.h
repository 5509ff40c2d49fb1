// The files korin-sim reads: regular files only, never beyond a bound, so that a device,
// a FIFO or a folder given by mistake is named instead of read without end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korin::sim {

// Raised for an input that cannot be read; the text names the file and the cause.
class input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised for an input beyond korin-sim's own bound: a limit of korin-sim's, not of the plug-in.
class input_too_large : public input_error {
public:
    using input_error::input_error;
};

// The largest files korin-sim reads whole; an imported route of the most beacons stays far
// below the scenario bound. The plug-in reads a unit specification of any size: korin-sim's
// bound only keeps a file that would not fit in memory from being read.
constexpr std::uintmax_t largest_scenario_bytes = 64u << 20;
constexpr std::uintmax_t largest_unit_specification_bytes = 64u << 20;

// Throws input_error unless path is a regular file (a link to one included) that can be
// opened; what names the input in the message ("the scenario"). The file is opened binary.
std::ifstream open_input(const std::filesystem::path& path, std::string_view what);

// The whole file, refused with input_error when it is larger than largest_bytes.
std::string read_input(const std::filesystem::path& path, std::string_view what, std::uintmax_t largest_bytes);

}  // namespace korin::sim
