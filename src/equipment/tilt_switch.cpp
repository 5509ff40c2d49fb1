// Tilt control switch.
#include "equipment/tilt_switch.h"

#include <cstdint>

#include "vocabulary/signals.h"

namespace korin {

void tilt_switch::reset() {
    controlled_relay_.energise();
    restricted_relay_.release();
}

void tilt_switch::update(signal_map& panel, const signal_map& keys) {
    std::int32_t restrict_key = 0;
    std::int32_t control_key = 0;
    keys.read_integer(key::c1.name, restrict_key);
    keys.read_integer(key::c2.name, control_key);
    // Restricting wins when both are held; the choice latches when the key is let go.
    if (restrict_key == 1) {
        controlled_relay_.release();
        restricted_relay_.energise();
    } else if (control_key == 1) {
        controlled_relay_.energise();
        restricted_relay_.release();
    }

    panel.write(panel::tilt_controlled.name, 1.0);
    panel.write(panel::tilt_restricted.name, 1.0);
    if (!controlled_relay_.state) panel.reset(panel::tilt_controlled.name);
    if (!restricted_relay_.state) panel.reset(panel::tilt_restricted.name);
}

}  // namespace korin
