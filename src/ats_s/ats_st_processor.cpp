// ATS-S speed checks.
#include "ats_s/ats_st_processor.h"

namespace korin {

// Judges a beacon at the moment of passing: each check loads its value, evaluates it at zero
// distance and brakes at equality too.
bool ats_st_processor::check_stop_pattern(const host_beacon& beacon, double abs_speed_kmh) {
    pattern_.set_target(0.0, beacon.distance_m);
    return pattern_.pattern_speed(0.0) <= abs_speed_kmh;
}

bool ats_st_processor::check_speed_limit(const host_beacon& beacon, double abs_speed_kmh) {
    limit_.set(beacon.optional, 0.0);
    return limit_.current_limit(0.0) <= abs_speed_kmh;
}

}  // namespace korin
