// The frame's own work on the signal maps.
#include "train/signal_maps.h"

#include "vocabulary/signals.h"

namespace korin {

signal_maps::signal_maps() {
    insert_table(keys, key::table);
    insert_table(inputs, input::table);
    insert_table(switches, switches::table);
    insert_table(power_levels, power_level::table);
    insert_table(panel, panel::table);
    insert_table(sound, sound::table);
}

void signal_maps::start_frame() {
    reset_table(inputs, input::table);
    reset_table(switches, switches::table);
    for (const signal_def& s : power_level::table) power_levels.write(s.name, power_level::nominal);
    reset_table(panel, panel::table);
    reset_table(sound, sound::table);
}

namespace {
template <typename Rows>
void write_host_array(const signal_map& map, const Rows& rows, std::int32_t* array) {
    for (const host_array_row& row : rows) map.read_integer(row.signal.name, array[row.index]);
}
}  // namespace

void signal_maps::write_host_arrays(std::int32_t* panel_array, std::int32_t* sound_array) const {
    write_host_array(panel, panel::rows, panel_array);
    write_host_array(sound, sound::rows, sound_array);
}

host_handles signal_maps::handle_commands() const {
    host_handles handles{0, 0, 0, 0};
    inputs.read_integer(input::brake_notch.name, handles.brake);
    inputs.read_integer(input::power_notch.name, handles.power);
    inputs.read_integer(input::reverser_position.name, handles.reverser);
    return handles;
}

}  // namespace korin
