// ATS mode selection step.
#include "ats_s/ats_mode_selection.h"

#include "vocabulary/signals.h"

namespace korin {

// Latches the driver's mode choice in the caller's variable, which must outlive the frame, and
// publishes it to the switches and the panel.
void select_ats_mode(signal_map& switches, signal_map& panel, const signal_map& keys,
                     std::int32_t& ats_mode_state) {
    auto held = [&keys](const signal_def& key) {
        std::int32_t value = 0;
        keys.read_integer(key.name, value);
        return value == 1;
    };
    if (held(key::e))
        ats_mode_state = 0;
    else if (held(key::f))
        ats_mode_state = 1;
    else if (held(key::g))
        ats_mode_state = 2;
    // Written with no key held too, so both maps carry the kept mode.
    switches.write(switches::ats_mode.name, ats_mode_state);
    panel.write(panel::ats_mode.name, ats_mode_state);
}

}  // namespace korin
