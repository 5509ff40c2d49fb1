// The frame's own work on the signal maps: every name is found once, here, and the frame
// then runs over entries by position.
#include "train/signal_maps.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace korin {

namespace {
std::size_t position_of(const signal_map& map, signal_name name) {
    const std::size_t p = map.position(name);
    if (p == signal_map::npos) throw std::logic_error("no signal " + std::string(name.text()));
    return p;
}

// Where the map holds each row's signal: its place in the map's table, as the maps are
// filled table by table in order. Known here, the array writes are a fixed run.
template <std::size_t m, std::size_t n>
constexpr std::array<std::size_t, n> table_positions(const std::array<signal_def, m>& table,
                                                     const std::array<host_array_row, n>& rows) {
    std::array<std::size_t, n> result{};
    for (std::size_t i = 0; i < n; ++i) {
        result[i] = m;
        for (std::size_t j = 0; j < m; ++j)
            if (table[j].name.text() == rows[i].signal.name.text()) result[i] = j;
    }
    return result;
}
constexpr auto panel_positions = table_positions(panel::table, panel::rows);
constexpr auto sound_positions = table_positions(sound::table, sound::rows);

// The rows' names alone: the tables themselves, with their meanings, stay out of the plug-in.
template <std::size_t n, std::size_t... i>
constexpr std::array<signal_name, n> names_of(const std::array<host_array_row, n>& rows, std::index_sequence<i...>) {
    return {rows[i].signal.name...};
}
constexpr auto panel_row_names = names_of(panel::rows, std::make_index_sequence<panel::rows.size()>());
constexpr auto sound_row_names = names_of(sound::rows, std::make_index_sequence<sound::rows.size()>());

template <std::size_t n>
void check_positions(const signal_map& map, const std::array<signal_name, n>& names,
                     const std::array<std::size_t, n>& positions) {
    for (std::size_t i = 0; i < n; ++i)
        if (position_of(map, names[i]) != positions[i])
            throw std::logic_error("signal out of its table's order " + std::string(names[i].text()));
}

constexpr auto key_entries = entries_of(key::table);
constexpr auto input_entries = entries_of(input::table);
constexpr auto switch_entries = entries_of(switches::table);
constexpr auto power_level_entries = entries_of(power_level::table);
constexpr auto panel_entries = entries_of(panel::table);
constexpr auto sound_entries = entries_of(sound::table);
constexpr signal_name brake_command = input::brake_notch.name;
constexpr signal_name power_command = input::power_notch.name;
constexpr signal_name reverser_command = input::reverser_position.name;

template <const auto& rows, const auto& positions, std::size_t... i>
void write_rows(const signal_map& map, std::int32_t* array, std::index_sequence<i...>) {
    ((array[rows[i].index] = truncate_to_int32(map.current_at(positions[i]))), ...);
}
}  // namespace

signal_maps::signal_maps() {
    insert_table(keys, key_entries);
    insert_table(inputs, input_entries);
    insert_table(switches, switch_entries);
    insert_table(power_levels, power_level_entries);
    insert_table(panel, panel_entries);
    insert_table(sound, sound_entries);
    check_positions(panel, panel_row_names, panel_positions);
    check_positions(sound, sound_row_names, sound_positions);
    brake_position_ = position_of(inputs, brake_command);
    power_position_ = position_of(inputs, power_command);
    reverser_position_ = position_of(inputs, reverser_command);
}

// The maps hold exactly their tables' names, so whole-map loops are the tables' resets.
void signal_maps::start_frame() {
    inputs.restore_defaults_of<input::table.size()>();
    switches.restore_defaults_of<switches::table.size()>();
    power_levels.set_all(power_level::nominal);
    panel.restore_defaults_of<panel::table.size()>();
    sound.restore_defaults_of<sound::table.size()>();
}

void signal_maps::write_host_arrays(std::int32_t* panel_array, std::int32_t* sound_array) const {
    write_rows<panel::rows, panel_positions>(panel, panel_array, std::make_index_sequence<panel::rows.size()>());
    write_rows<sound::rows, sound_positions>(sound, sound_array, std::make_index_sequence<sound::rows.size()>());
}

host_handles signal_maps::handle_commands() const {
    return host_handles{truncate_to_int32(inputs.current_at(brake_position_)),
                        truncate_to_int32(inputs.current_at(power_position_)),
                        truncate_to_int32(inputs.current_at(reverser_position_)), 0};
}

}  // namespace korin
