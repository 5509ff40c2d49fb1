// The beacon log that korin writes beside itself ("log.txt"), read back run by run: each
// run's header and the beacons ATS-P received, with the line each came from. The reader
// streams, so a log of any length is read in one pass and in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/host_records.h"

namespace korin::sim {

// Raised for a file that cannot be read as a beacon log; the text names the file and the line.
class beacon_log_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No line the plug-in writes comes near it; a longer one is no beacon log's.
constexpr std::size_t beacon_log_longest_line = 4096;

struct logged_beacon {
    std::int32_t location_m = 0;  // the train's location when it passed, truncated
    host_beacon beacon{};
    std::int64_t line = 0;        // of the block's first line
};

struct logged_run {
    std::string header;  // the header line as written
    std::int64_t line = 0;
    std::vector<logged_beacon> beacons;  // in the order passed
    bool closed = false;                 // the plug-in was unloaded ("module unloaded.")
};

// What the reader finds, handed over as it reads.
class beacon_log_visitor {
public:
    virtual ~beacon_log_visitor() = default;
    virtual void on_run(std::string_view header, std::int64_t line) = 0;
    virtual void on_beacon(const logged_beacon& beacon) = 0;
    virtual void on_closing(std::int64_t line) = 0;
};

// Reads a log: LF, CR LF or CR line ends, any number of runs, the fields separated by
// blanks or tabs. source names the file in messages. Throws beacon_log_error.
void read_beacon_log(std::istream& in, const std::string& source, beacon_log_visitor& visitor);

// Every run of a log held in memory, for short logs and tests.
std::vector<logged_run> read_beacon_log(std::string_view text, const std::string& source);

}  // namespace korin::sim
