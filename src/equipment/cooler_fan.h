// The cooler fan sound, running through the cooler season.
#pragma once

#include "vocabulary/signal_map.h"

namespace korin {

// Out of season nothing is written and the fan stays at its silent default.
void run_cooler_fan(bool cooler_season, signal_map& sound);

}  // namespace korin
