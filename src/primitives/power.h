// A supply monitor: switches a device on within its band and latches an over-voltage trip.
#pragma once

#include "vocabulary/signal_map.h"

namespace korin {

// Supply band of the protection devices: ATS-S, ATS-P, the EB device and the ATS
// turn-off preventer.
constexpr double protection_supply_upper = 125.0;
constexpr double protection_supply_lower = 90.0;

class power {
public:
    power(double upper_limit, double lower_limit, bool initial = false)
        : on(initial), was_on(initial), initial_(initial), upper_limit_(upper_limit),
          lower_limit_(lower_limit) {}

    // Called once per frame by the owning device before anything else it does.
    void update(double level) {
        if (tripped_) return;
        was_on = on;
        if (level > upper_limit_) {
            on = false;
            tripped_ = true;
        } else if (level < lower_limit_) {
            on = false;
        } else {
            on = true;
        }
    }

    // The device's level from the frame's power levels (0 when the map lacks it), as update;
    // true while on.
    bool take(const signal_map& power_levels, const signal_name& level_name) {
        double level = 0.0;
        power_levels.read(level_name, level);
        update(level);
        return on;
    }

    void reset() {
        on = initial_;
        was_on = initial_;
        tripped_ = false;
    }

    // On in this update, off in the one before.
    bool powered_up() const { return on && !was_on; }

    bool on;
    bool was_on;

private:
    bool initial_;
    bool tripped_ = false;
    double upper_limit_;
    double lower_limit_;
};

}  // namespace korin
