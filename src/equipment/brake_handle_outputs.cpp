// Brake-handle outputs.
#include "equipment/brake_handle_outputs.h"

#include "vocabulary/signals.h"

namespace korin {

// Turns the brake handle and the straight-air pressure into panel and sound signals. The functions
// keep no state: the caller passes the previous notch or pressure with the new one, and must save
// the new one afterwards for its next call.
void show_brake_notch(std::int32_t brake_notch, signal_map& panel) {
    panel.write(panel::brake_notch_indicator.name, brake_notch);
}

void play_brake_handle_sound(std::int32_t previous_notch, std::int32_t notch,
                             std::int32_t emergency_notch, signal_map& sound) {
    const std::int32_t p = previous_notch;
    const std::int32_t b = notch;
    const std::int32_t e = emergency_notch;
    // With emergency at 8: 8 to 3 gives the EB sound, 5 to 3 and 5 to 0 the service sound, 1 to 0
    // the off sound; 3 to 5 or no move falls to the last branch.
    if (p == e && b < e) {
        sound.write(sound::brake_eb_to_service.name, sound_value::play_once);
    } else if (p < e && b > 0 && b < p) {
        sound.write(sound::brake_service.name, sound_value::play_once);
    } else if (p < 2 && b == 0 && b < p) {
        sound.write(sound::brake_service_to_off.name, sound_value::play_once);
    } else if (p < e && b == 0 && b < p) {
        sound.write(sound::brake_service.name, sound_value::play_once);
    } else {
        sound.write(sound::brake_service.name, sound_value::no_change);
        sound.write(sound::brake_eb_to_service.name, sound_value::no_change);
        sound.write(sound::brake_service_to_off.name, sound_value::no_change);
    }
}

void show_straight_air_pipe(float pressure, float previous_pressure, signal_map& panel) {
    const bool lit = pressure == previous_pressure && pressure > 0.0f;
    panel.write(panel::sap.name, lit ? 1.0 : 0.0);
}

}  // namespace korin
