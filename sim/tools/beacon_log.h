// The beacon log that korin writes beside itself ("log.txt"), read back run by run: each
// run's header and the beacons ATS-P received, with the line each came from.
#pragma once

#include <cstdint>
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

struct logged_beacon {
    std::int32_t location_m = 0;  // the train's location when it passed, truncated
    host_beacon beacon{};
    int line = 0;                 // of the block's first line
};

struct logged_run {
    std::string header;  // the header line as written
    int line = 0;
    std::vector<logged_beacon> beacons;  // in the order passed
    bool closed = false;                 // the plug-in was unloaded ("module unloaded.")
};

// Reads the text of a log: LF or CR LF line ends, any number of runs. source names the
// file in messages.
std::vector<logged_run> read_beacon_log(std::string_view text, const std::string& source);

}  // namespace korin::sim
