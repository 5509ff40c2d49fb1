// Braking curve arithmetic.
#include "vocabulary/braking_pattern.h"

#include <cmath>

namespace korin {

// Reduces the curve to v = sqrt(remaining distance × slope + intercept) + idle correction, so
// later calls need one square root. With 2.4 km/h/s and 0.5 s idle time, slope is 17.28 and the
// correction -1.2 km/h; a stop 100 m ahead permits sqrt(1728 + 1.44) - 1.2, about 40.4 km/h.
void braking_pattern::set_target(double target_speed_kmh, double target_distance_m) {
    slope_ = deceleration_ * conversion_factor;
    idle_correction_kmh_ = slope_ * idle_time_s_ / -conversion_factor;
    target_speed_kmh_ = target_speed_kmh;
    intercept_ = idle_correction_kmh_ * idle_correction_kmh_ + target_speed_kmh * target_speed_kmh;
    active_ = true;
    target_distance_m_ = target_distance_m;
    travelled_m_ = 0.0;
}

double braking_pattern::curve_speed() const {
    const double v =
        std::sqrt((target_distance_m_ - travelled_m_) * slope_ + intercept_) + idle_correction_kmh_;
    // Also catches a NaN from a root of a negative value.
    return v >= 0.0 ? v : 0.0;
}

double braking_pattern::pattern_speed(double movement_m) {
    if (!active_) return no_limit_speed;
    // The movement counts before the comparison, so the speed returned belongs to the position
    // after it.
    travelled_m_ += movement_m;
    if (travelled_m_ >= target_distance_m_) return target_speed_kmh_;
    return curve_speed();
}

double braking_pattern::expiring_pattern_speed(double movement_m) {
    if (!active_) return no_limit_speed;
    travelled_m_ += movement_m;
    if (travelled_m_ >= target_distance_m_) {
        // Later calls then return at the first test; unlike clear(), the target speed stays as
        // set.
        active_ = false;
        return no_limit_speed;
    }
    return curve_speed();
}

}  // namespace korin
