// The brake-cylinder gauge: the pressure in steps of 3.
#pragma once

#include "vocabulary/signal_map.h"

namespace korin {

// bc_pressure in the host's unit.
void show_brake_cylinder_pressure(float bc_pressure, signal_map& panel);

}  // namespace korin
