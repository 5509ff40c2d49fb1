// A map from signal name to {current, default}: the only channel between devices.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/signal_name.h"

namespace korin {

// Converts a signal value for the host: truncation toward zero. Values the host's
// int32 cannot hold saturate, and NaN gives 0, instead of being undefined.
std::int32_t truncate_to_int32_saturated(double value);
inline std::int32_t truncate_to_int32(double value) {
    // One comparison: below 2^31 in size every value truncates to an int32.
    if (std::fabs(value) < 2147483648.0) [[likely]]
        return static_cast<std::int32_t>(value);
    return truncate_to_int32_saturated(value);
}

// A device takes the maps it uses in one order, whatever it does with them: inputs,
// switches, panel, sound, power levels, keys; anything else after them.
class signal_map {
public:
    // No entry at this position.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Entries are only ever added here, while the train is built. A name that is
    // already present throws std::invalid_argument carrying the name.
    void insert(signal_name name, double value);
    // Room for this many entries in all and their names' text, so that the inserts up to
    // it move nothing.
    void reserve(std::size_t entries, std::size_t name_bytes);
    std::size_t name_bytes() const { return name_texts_.size(); }

    // The four frame operations: an absent name does nothing and gives false.
    bool write(signal_name name, double value) {
        return on_entry(name, [value](double& v, double) { v = value; });
    }
    bool reset(signal_name name) {
        return on_entry(name, [](double& v, double default_value) { v = default_value; });
    }
    bool read(signal_name name, double& destination) const {
        return on_entry(name, [&destination](double v, double) { destination = v; });
    }
    bool read_integer(signal_name name, std::int32_t& destination) const {
        return on_entry(name, [&destination](double v, double) { destination = truncate_to_int32(v); });
    }

    // The frame's own work over all entries at once: every one back to its default, or
    // every one set to one value.
    void restore_defaults() {
        std::copy(defaults_.begin(), defaults_.end(), current_.begin());
    }
    // The same for a map expected to hold n entries: then a copy of fixed length, which
    // the compiler lays out in place.
    template <std::size_t n>
    void restore_defaults_of() {
        if (current_.size() == n) [[likely]]
            std::memcpy(current_.data(), defaults_.data(), n * sizeof(double));
        else
            restore_defaults();
    }
    void set_all(double value) {
        for (double& v : current_) v = value;
    }

    // Where a name's entry lies, for reading it by position in every frame; npos when
    // absent. Positions stay valid as long as nothing is inserted.
    std::size_t position(signal_name name) const { return find(name); }
    double current_at(std::size_t position) const { return current_[position]; }

    std::size_t size() const { return current_.size(); }

    signal_map() = default;
    // A copy's index points into its own entries.
    signal_map(const signal_map& other);
    signal_map& operator=(const signal_map& other);

private:
    // One slot of the index. interned_text is the text of the entry's name where that
    // was an interned name and the entry has the slot alone; else null.
    // value is the entry's current value, and default_value its default, wherever the
    // slot has one entry alone.
    struct slot {
        const char* interned_text = nullptr;
        double* value = nullptr;
        double default_value = 0.0;
        std::uint32_t position = empty;
    };
    static constexpr std::uint32_t empty = 0xffffffffu;
    static constexpr std::uint32_t shared = 0xfffffffeu;

    // An interned name is found with one comparison of its address; every other name,
    // and an interned one where several names share the slot, by its hash and text.
    std::size_t find(signal_name name) const {
        const slot& s = index_[name.slot()];
        if (name.interned() && s.interned_text == name.text().data()) [[likely]]
            return s.position;
        if (s.position == empty) return npos;
        return find_by_text(name.text(), name.hash(), s.position);
    }
    // position is the slot's: one entry's or shared.
    std::size_t find_by_text(std::string_view text, std::uint32_t hash, std::uint32_t position) const;
    // Applies op to the entry's current value and its default, found as find does; false
    // when absent. An interned name with a slot of its own reaches both from the slot.
    template <class operation>
    bool on_entry(signal_name name, operation&& op) const {
        const slot& s = index_[name.slot()];
        if (name.interned() && s.interned_text == name.text().data()) [[likely]] {
            op(*s.value, s.default_value);
            return true;
        }
        if (s.position == empty) return false;
        const std::size_t p = find_by_text(name.text(), name.hash(), s.position);
        if (p == npos) return false;
        // The values are the map's own; a const map hands them out only for reading.
        op(const_cast<double&>(current_[p]), defaults_[p]);
        return true;
    }
    // Points a slot of one entry at that entry's value and default (a shared slot at none).
    void point_slot(slot& s);
    // Every slot so, after the values moved.
    void point_slots();

    // The text of the entry at a position.
    std::string_view name_at(std::size_t position) const {
        const std::uint32_t start = position == 0 ? 0 : name_ends_[position - 1];
        return std::string_view(name_texts_).substr(start, name_ends_[position] - start);
    }

    // By position: the value, the value at the start of every frame, where the name ends
    // in name_texts_ (all names one after another, one allocation for the lot), its hash.
    std::vector<double> current_;
    std::vector<double> defaults_;
    std::string name_texts_;
    std::vector<std::uint32_t> name_ends_;
    std::vector<std::uint32_t> hashes_;
    std::array<slot, 256> index_{};
};

}  // namespace korin
