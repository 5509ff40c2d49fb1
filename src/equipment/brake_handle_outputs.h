// The brake-handle outputs: notch indicator, handle sounds and the straight-air-pipe lamp.
#pragma once

#include <cstdint>

#include "vocabulary/signal_map.h"

namespace korin {

// Writes the driver's brake notch to the brake notch indicator.
void show_brake_notch(std::int32_t brake_notch, signal_map& panel);

// Plays the sound of the handle's move from previous_notch to notch, if any.
void play_brake_handle_sound(std::int32_t previous_notch, std::int32_t notch,
                             std::int32_t emergency_notch, signal_map& sound);

// Lit while a positive pressure holds exactly still from the previous frame.
void show_straight_air_pipe(float pressure, float previous_pressure, signal_map& panel);

}  // namespace korin
