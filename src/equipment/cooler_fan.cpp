// Cooler fan.
#include "equipment/cooler_fan.h"

#include "vocabulary/signals.h"

namespace korin {

// Asks for the fan sound on the season flag alone, keeping no state.
void run_cooler_fan(bool cooler_season, signal_map& sound) {
    if (cooler_season) sound.write(sound::cooler_fan.name, sound_value::continuous);
}

}  // namespace korin
