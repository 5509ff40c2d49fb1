// The ATS-P set of braking patterns and limits, its brake latches and the per-frame
// speed check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ats_p/ats_p_latches.h"
#include "vocabulary/braking_pattern.h"
#include "vocabulary/speed_limit.h"

namespace korin {

struct supervision_result {
    std::int32_t brake_demand;  // 0 none, 1 service brake, 2 emergency brake
    bool approach;
};

class ats_p_processor {
public:
    static constexpr std::int32_t no_brake = 0;
    static constexpr std::int32_t service_brake = 1;
    static constexpr std::int32_t emergency_brake_demand = 2;
    static constexpr double rollback_threshold_kmh = -6.0;
    static constexpr int speed_pattern_count = 4;

    // latches live as long as the library; the processor only reads and sets them.
    explicit ats_p_processor(ats_p_latches& latches) : latches_(latches) {}

    // Every pattern and limit ended; the maximum speed at the no-limit speed.
    void clear_patterns();
    // Every pattern, limit and brake latch ended; ATS-P in charge.
    void reset_supervision();
    // The signal stop pattern and its brake ended; ATS-P no longer in charge.
    void clear_stop_pattern();

    // ATS-P in charge of the train (in ATS mode 2 it puts ATS-S to sleep).
    void engage() { engaged_ = true; }
    bool engaged() const { return engaged_; }

    // Patterns towards target_kmh at distance_m from here; number 1 to 4 for a speed pattern.
    void set_signal_stop_pattern(double target_kmh, double distance_m) {
        signal_stop_pattern_.set_target(target_kmh, distance_m);
    }
    void set_speed_pattern(int number, double target_kmh, double distance_m) {
        speed_patterns_.at(static_cast<std::size_t>(number - 1)).set_target(target_kmh, distance_m);
    }
    void end_speed_pattern(int number) { speed_patterns_.at(static_cast<std::size_t>(number - 1)).clear(); }
    void set_stop_point(double target_kmh, double distance_m) { stop_point_pattern_.set_target(target_kmh, distance_m); }
    // Limits: the stop section ends length_m from here; the others hold until ended.
    void set_stop_section(double limit_kmh, double length_m) { stop_section_limit_.set(limit_kmh, length_m); }
    void set_fixed_limit(double limit_kmh) { fixed_limit_.set(limit_kmh, 0.0); }
    void end_fixed_limit() { fixed_limit_.clear(); }
    void set_max_speed(double limit_kmh) { max_speed_limit_.set(limit_kmh, 0.0); }
    void set_mode_limit(double limit_kmh) { mode_limit_.set(limit_kmh, 0.0); }
    void end_mode_limit() { mode_limit_.clear(); }

    // The emergency brake, held until the driver releases it in the emergency notch.
    void latch_emergency_brake() { emergency_brake_ = true; }
    // The stop patterns' brake lifted: by the driver's release at the full service notch,
    // or by a type 3 beacon.
    void lift_pattern_brake() { pattern_brake_ = false; }
    // The driver's release in the emergency notch: every brake latch.
    void lift_every_brake() {
        emergency_brake_ = false;
        rollback_ = false;
        pattern_brake_ = false;
    }

    // speed_kmh absolute; movement_m this frame's run, negative backwards.
    supervision_result supervise(double speed_kmh, double movement_m, double signed_speed_kmh, std::int32_t reverser);

private:
    static braking_pattern new_pattern() {
        return braking_pattern(ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s,
                               no_limit_speed, 0.0, 0.0, false);
    }

    braking_pattern signal_stop_pattern_ = new_pattern();
    // Speed patterns 1 to 4, in supervision order.
    std::array<braking_pattern, speed_pattern_count> speed_patterns_{new_pattern(), new_pattern(), new_pattern(),
                                                                     new_pattern()};
    speed_limit fixed_limit_;
    speed_limit max_speed_limit_;
    speed_limit mode_limit_;
    speed_limit stop_section_limit_;
    braking_pattern stop_point_pattern_ = new_pattern();
    // Set when the train reaches a stop pattern; held until released or reset.
    bool pattern_brake_ = false;
    bool emergency_brake_ = false;
    // The train ran against the reverser; brakes from the next frame on.
    bool rollback_ = false;
    bool engaged_ = false;
    ats_p_latches& latches_;
};

}  // namespace korin
