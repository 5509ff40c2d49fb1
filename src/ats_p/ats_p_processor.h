// The ATS-P set of braking patterns and limits, its brake latches and the per-frame
// speed check.
#pragma once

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

    // latches live as long as the library; the processor only reads and sets them.
    explicit ats_p_processor(ats_p_latches& latches) : latches_(latches) {}

    void clear_patterns();
    void reset_supervision();
    void clear_stop_pattern();

    // speed_kmh absolute; movement_m this frame's run, negative backwards.
    supervision_result supervise(double speed_kmh, double movement_m, double signed_speed_kmh, std::int32_t reverser);

    braking_pattern signal_stop_pattern = new_pattern();
    braking_pattern speed_pattern_1 = new_pattern();
    braking_pattern speed_pattern_2 = new_pattern();
    braking_pattern speed_pattern_3 = new_pattern();
    braking_pattern speed_pattern_4 = new_pattern();
    speed_limit fixed_limit;
    speed_limit max_speed_limit;
    speed_limit mode_limit;
    speed_limit stop_section_limit;
    braking_pattern stop_point_pattern = new_pattern();
    bool pattern_brake = false;
    bool emergency_brake = false;
    bool stop_pattern_hit = false;
    bool rollback = false;
    bool engaged = false;

private:
    static braking_pattern new_pattern() {
        return braking_pattern(ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s,
                               no_limit_speed, 0.0, 0.0, false);
    }

    ats_p_latches& latches_;
};

}  // namespace korin
