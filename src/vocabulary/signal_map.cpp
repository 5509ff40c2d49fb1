// Signal map: building the entries and their index, and finding a name by its text.
#include "vocabulary/signal_map.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace korin {

// Out of the int32 range or NaN: the rare case, kept out of the frame's code.
std::int32_t truncate_to_int32_saturated(double value) {
    // NaN fails every comparison and would otherwise come out as the maximum. Callers must have
    // ruled out values in range, since those would saturate too.
    if (std::isnan(value)) return 0;
    return value < 0.0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

void signal_map::insert(signal_name name, double value) {
    // Both checks come before any change, so a duplicate name or a full map throws with the
    // entries untouched.
    if (find(name) != npos) throw std::invalid_argument(std::string(name.text()));
    if (current_.size() >= shared) throw std::length_error("signal map full");
    const auto position = static_cast<std::uint32_t>(current_.size());
    // Must be read before push_back: a full vector reallocates, leaving every slot's pointer into
    // current_ dangling.
    const bool values_move = current_.size() == current_.capacity() && !current_.empty();
    current_.push_back(value);
    defaults_.push_back(value);
    name_texts_.append(name.text());
    name_ends_.push_back(static_cast<std::uint32_t>(name_texts_.size()));
    hashes_.push_back(name.hash());
    slot& s = index_[name.slot()];
    if (s.position == empty) {
        s.position = position;
        s.interned_text = name.interned() ? name.text().data() : nullptr;
    } else {
        // A second name falling on this slot makes it shared for good; both names are then found
        // by their text.
        s.position = shared;
        s.interned_text = nullptr;
    }
    // Only a move of the values re-points the other slots; a Load inserts some hundred names.
    if (values_move)
        point_slots();
    else
        point_slot(s);
}

signal_map::signal_map(const signal_map& other)
    : current_(other.current_), defaults_(other.defaults_), name_texts_(other.name_texts_), name_ends_(other.name_ends_), hashes_(other.hashes_),
      index_(other.index_) {
    // The copied slots still point into the other map's values, so they are aimed at this map's
    // own.
    point_slots();
}

signal_map& signal_map::operator=(const signal_map& other) {
    if (this != &other) {
        current_ = other.current_;
        defaults_ = other.defaults_;
        name_texts_ = other.name_texts_;
        name_ends_ = other.name_ends_;
        hashes_ = other.hashes_;
        index_ = other.index_;
        point_slots();
    }
    return *this;
}

void signal_map::reserve(std::size_t entries, std::size_t name_bytes) {
    // Growing past the capacity moves the values, as in insert; an empty map has no slot pointing
    // at any.
    const bool values_move = entries > current_.capacity() && !current_.empty();
    current_.reserve(entries);
    defaults_.reserve(entries);
    name_texts_.reserve(name_bytes);
    name_ends_.reserve(entries);
    hashes_.reserve(entries);
    if (values_move) point_slots();
}

void signal_map::point_slot(slot& s) {
    // The slot holds a pointer to the current value but a copy of the default; a position not
    // below shared gets null and 0.0.
    s.value = s.position < shared ? &current_[s.position] : nullptr;
    s.default_value = s.position < shared ? defaults_[s.position] : 0.0;
}

void signal_map::point_slots() {
    for (slot& s : index_) point_slot(s);
}

std::size_t signal_map::find_by_text(std::string_view text, std::uint32_t hash, std::uint32_t p) const {
    // The hash rules out most entries cheaply; the text decides, as different names can have equal
    // hashes.
    auto same = [&](std::size_t q) { return hashes_[q] == hash && name_at(q) == text; };
    // p must be an entry's position or shared, because it indexes hashes_ directly. An unshared
    // slot has one candidate; a shared one needs the scan of all entries below.
    if (p != shared) return same(p) ? p : npos;
    for (std::size_t q = 0; q < name_ends_.size(); ++q)
        if (same(q)) return q;
    return npos;
}

}  // namespace korin
