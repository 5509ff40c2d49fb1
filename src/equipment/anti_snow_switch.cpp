// Anti-snow brake switch.
#include "equipment/anti_snow_switch.h"

#include <cstdint>

#include "vocabulary/signals.h"

namespace korin {

void anti_snow_switch::reset() { snow_brake_relay_.release(); }

void anti_snow_switch::update(signal_map& panel, const signal_map& keys) {
    std::int32_t off_key = 0;
    std::int32_t on_key = 0;
    keys.read_integer(key::k.name, off_key);
    keys.read_integer(key::l.name, on_key);
    // Off wins when both are held; the state latches.
    if (off_key == 1) {
        snow_brake_relay_.release();
    } else if (on_key == 1) {
        snow_brake_relay_.energise();
    }

    panel.write(panel::anti_snow_brake.name, 1.0);
    if (!snow_brake_relay_.state) panel.reset(panel::anti_snow_brake.name);
}

}  // namespace korin
