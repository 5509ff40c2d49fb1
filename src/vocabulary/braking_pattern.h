// A speed-distance braking curve towards a target speed at a target point, and a
// constant speed limit over an optional section. Pure arithmetic in double precision.
#pragma once

namespace korin {

// What a cleared or inactive pattern or limit permits, km/h.
constexpr double no_limit_speed = 380.0;

// Construction values of every ATS-P pattern. The deceleration is the single-precision
// 2.4 held as a double, as the ATS-P equipment computes it.
namespace ats_p_pattern {
constexpr double idle_time_s = 0.5;
constexpr double deceleration_kmh_per_s = static_cast<double>(2.4f);
// The speed check: the approach shows this close below a permitted speed; an over-speed
// releases this far below its target, or below the maximum speed.
constexpr double approach_margin_kmh = 5.0;
constexpr double release_margin_kmh = 5.0;
constexpr double max_speed_release_margin_kmh = 10.0;
}  // namespace ats_p_pattern

class braking_pattern {
public:
    // km/h per (m/s): the 2 x 3.6 in the curve.
    static constexpr double conversion_factor = 7.2;

    braking_pattern(double idle_time_s, double deceleration_kmh_per_s, double target_speed_kmh,
                    double target_distance_m, double travelled_m, bool active)
        : idle_time_s_(idle_time_s), deceleration_(deceleration_kmh_per_s),
          target_speed_kmh_(target_speed_kmh), target_distance_m_(target_distance_m),
          travelled_m_(travelled_m), active_(active) {}

    void set_target(double target_speed_kmh, double target_distance_m);
    void clear() {
        target_speed_kmh_ = no_limit_speed;
        active_ = false;
    }

    // Advances by movement_m and gives the permitted speed; past the target point the
    // target speed.
    double pattern_speed(double movement_m);
    // As pattern_speed, but reaching the target point ends the pattern.
    double expiring_pattern_speed(double movement_m);

    bool active() const { return active_; }
    double target_speed_kmh() const { return target_speed_kmh_; }
    double travelled_m() const { return travelled_m_; }
    double slope() const { return slope_; }
    double idle_correction_kmh() const { return idle_correction_kmh_; }

private:
    double curve_speed() const;

    double idle_time_s_;
    double deceleration_;
    double slope_ = 0.0;
    double idle_correction_kmh_ = 0.0;
    double target_speed_kmh_;
    double intercept_ = 0.0;
    double target_distance_m_;
    double travelled_m_;
    bool active_;
};

}  // namespace korin
