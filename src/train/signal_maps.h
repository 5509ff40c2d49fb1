// The train's six signal maps, filled with the vocabulary, with the frame's own work on
// them: the resets at frame start, the host's arrays and the handle commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vocabulary/host_records.h"
#include "vocabulary/signal_map.h"
#include "vocabulary/signals.h"

namespace korin {

struct signal_maps {
    signal_maps();  // every name of every table, at its default

    // Defaults back and every supply nominal; the keys are untouched.
    void start_frame();
    // The listed panel and sound entries into the host's arrays, panel first.
    void write_host_arrays(std::int32_t* panel_array, std::int32_t* sound_array) const;
    // The commands the host applies, from the inputs map.
    host_handles handle_commands() const;

    // Destroyed in the reverse of this order, keys first, as the host's Dispose expects.
    signal_map inputs;
    signal_map switches;
    signal_map panel;
    signal_map sound;
    signal_map power_levels;
    signal_map keys;

private:
    std::size_t brake_position_;
    std::size_t power_position_;
    std::size_t reverser_position_;
};

}  // namespace korin
