// The ATS-S speed checks of the stop-pattern (type 50) and fixed-speed (type 55) beacons.
#pragma once

#include "vocabulary/braking_pattern.h"
#include "vocabulary/speed_limit.h"
#include "vocabulary/host_records.h"

namespace korin {

class ats_st_processor {
public:
    // True when the train must be braked.
    bool check_stop_pattern(const host_beacon& beacon, double abs_speed_kmh);
    bool check_speed_limit(const host_beacon& beacon, double abs_speed_kmh);

    void clear() {
        pattern_.clear();
        limit_.clear();
    }

private:
    speed_limit limit_{0.0, false};
    // No deceleration: the curve permits 0 km/h everywhere, so every check brakes.
    braking_pattern pattern_{2.0, 0.0, no_limit_speed, 0.0, 0.0, false};
};

}  // namespace korin
