// The frame's own work on the signal maps: every name is found once, here, and the frame
// then runs over entries by position.
#include "train/signal_maps.h"

#include <stdexcept>
#include <string>

namespace korin {

namespace {
std::size_t position_of(const signal_map& map, signal_name name) {
    const std::size_t p = map.position(name);
    if (p == signal_map::npos) throw std::logic_error("no signal " + std::string(name.text()));
    return p;
}
}  // namespace

template <std::size_t n>
std::array<signal_maps::array_feed, n> signal_maps::feeds(const signal_map& map,
                                                          const std::array<host_array_row, n>& rows) {
    std::array<array_feed, n> result{};
    for (std::size_t i = 0; i < n; ++i) result[i] = {rows[i].index, position_of(map, rows[i].signal.name)};
    return result;
}

signal_maps::signal_maps() {
    insert_table(keys, key::table);
    insert_table(inputs, input::table);
    insert_table(switches, switches::table);
    insert_table(power_levels, power_level::table);
    insert_table(panel, panel::table);
    insert_table(sound, sound::table);
    panel_feeds_ = feeds(panel, panel::rows);
    sound_feeds_ = feeds(sound, sound::rows);
    brake_position_ = position_of(inputs, input::brake_notch.name);
    power_position_ = position_of(inputs, input::power_notch.name);
    reverser_position_ = position_of(inputs, input::reverser_position.name);
}

// The maps hold exactly their tables' names, so whole-map loops are the tables' resets.
void signal_maps::start_frame() {
    inputs.restore_defaults();
    switches.restore_defaults();
    power_levels.set_all(power_level::nominal);
    panel.restore_defaults();
    sound.restore_defaults();
}

void signal_maps::write_host_arrays(std::int32_t* panel_array, std::int32_t* sound_array) const {
    for (const array_feed& f : panel_feeds_) panel_array[f.index] = truncate_to_int32(panel.current_at(f.position));
    for (const array_feed& f : sound_feeds_) sound_array[f.index] = truncate_to_int32(sound.current_at(f.position));
}

host_handles signal_maps::handle_commands() const {
    return host_handles{truncate_to_int32(inputs.current_at(brake_position_)),
                        truncate_to_int32(inputs.current_at(power_position_)),
                        truncate_to_int32(inputs.current_at(reverser_position_)), 0};
}

}  // namespace korin
