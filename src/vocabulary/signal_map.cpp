// Signal map operations.
#include "vocabulary/signal_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korin {

std::int32_t truncate_to_int32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (value >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

void signal_map::insert(signal_name name, double value) {
    if (find(name) != nullptr) throw std::invalid_argument(std::string(name.text()));
    auto position = std::lower_bound(entries_.begin(), entries_.end(), name.text(),
                                     [](const entry& e, std::string_view n) { return e.name < n; });
    entries_.insert(position, entry{std::string(name.text()), name.hash(), value, value});
}

const signal_map::entry* signal_map::find(signal_name name) const {
    const std::string_view text = name.text();
    for (const entry& e : entries_) {
        if (e.hash == name.hash() && e.name.size() == text.size() && e.name == text) return &e;
    }
    return nullptr;
}

signal_map::entry* signal_map::find(signal_name name) {
    return const_cast<entry*>(static_cast<const signal_map*>(this)->find(name));
}

bool signal_map::write(signal_name name, double value) {
    entry* e = find(name);
    if (e == nullptr) return false;
    e->current = value;
    return true;
}

bool signal_map::reset(signal_name name) {
    entry* e = find(name);
    if (e == nullptr) return false;
    e->current = e->default_value;
    return true;
}

bool signal_map::read(signal_name name, double& destination) const {
    const entry* e = find(name);
    if (e == nullptr) return false;
    destination = e->current;
    return true;
}

bool signal_map::read_integer(signal_name name, std::int32_t& destination) const {
    const entry* e = find(name);
    if (e == nullptr) return false;
    destination = truncate_to_int32(e->current);
    return true;
}

}  // namespace korin
