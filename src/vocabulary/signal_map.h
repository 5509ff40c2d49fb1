// A map from signal name to {current, default}: the only channel between devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/signal_name.h"

namespace korin {

// Converts a signal value for the host: truncation toward zero. Values the host's
// int32 cannot hold saturate, and NaN gives 0, instead of being undefined.
std::int32_t truncate_to_int32(double value);

class signal_map {
public:
    // Entries are only ever added here, while the train is built. A name that is
    // already present throws std::invalid_argument carrying the name.
    void insert(signal_name name, double value);

    // The four frame operations: an absent name does nothing and gives false.
    bool write(signal_name name, double value);
    bool reset(signal_name name);
    bool read(signal_name name, double& destination) const;
    bool read_integer(signal_name name, std::int32_t& destination) const;

    std::size_t size() const { return entries_.size(); }

private:
    struct entry {
        std::string name;
        std::uint32_t hash;
        double current;
        double default_value;
    };

    const entry* find(signal_name name) const;
    entry* find(signal_name name);

    // Kept in name order; lookups scan the hashes of at most a few dozen entries.
    std::vector<entry> entries_;
};

}  // namespace korin
