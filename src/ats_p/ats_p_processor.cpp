// ATS-P supervision.
#include "ats_p/ats_p_processor.h"

namespace korin {

namespace {

// Checks the train's speed each frame against braking patterns and limits and turns the result
// into a brake demand and an approach signal. Speed patterns and the three lasting limits go
// through one check with self-releasing latches kept outside the processor. The stop patterns and
// the stop section set brake latches that hold until lifted or reset. All checks run before the
// demand is chosen, and emergency outranks service.
struct supervision_flags {
    bool near = false;
    bool over = false;
};

// A speed pattern or limit: over-speed latches until the train is back at the margin
// below the target, and releases by itself there.
void latched_check(double permitted, double target, double margin, double speed, bool& over_speed,
                   supervision_flags& flags) {
    // For a target of 0 the margin would put the release point below zero, which an absolute speed
    // never reaches; the clamp lets a standing train release.
    double release_at = target - margin;
    if (release_at < 0.0) release_at = 0.0;
    // Between the release point and the permitted speed neither branch runs, so the latch keeps
    // its state and the brake does not flutter.
    if (speed <= release_at)
        over_speed = false;
    else if (permitted < speed)
        over_speed = true;
    flags.over = flags.over || over_speed;
    // A latched check keeps the approach signal on even once speed is well below the curve.
    flags.near = flags.near || (permitted - speed <= ats_p_pattern::approach_margin_kmh) || over_speed;
}

// The speed patterns' latches come first, in the patterns' order.
static_assert(ats_p_latches::speed_pattern_1 == 0 && ats_p_latches::speed_pattern_2 == 1 &&
              ats_p_latches::speed_pattern_3 == 2 && ats_p_latches::speed_pattern_4 == 3);

}  // namespace

// Brake latches and the over-speed latches stay as they are; only patterns and limits end here.
void ats_p_processor::clear_patterns() {
    signal_stop_pattern_.clear();
    for (braking_pattern& pattern : speed_patterns_) pattern.clear();
    stop_point_pattern_.clear();
    fixed_limit_.clear();
    mode_limit_.clear();
    stop_section_limit_.clear();
    max_speed_limit_.set(no_limit_speed, 0.0);
}

void ats_p_processor::reset_supervision() {
    clear_patterns();
    pattern_brake_ = false;
    emergency_brake_ = false;
    rollback_ = false;
    engaged_ = true;
}

// Speed patterns, limits, the emergency brake and the rollback latch stay in force.
void ats_p_processor::clear_stop_pattern() {
    signal_stop_pattern_.clear();
    pattern_brake_ = false;
    engaged_ = false;
}

// Call once per frame, since movement advances the patterns. Rollback needs the product below -6:
// reverser 1 at -7 km/h gives -7 and latches, while reverser 0 never does.
supervision_result ats_p_processor::supervise(double speed, double movement, double signed_speed,
                                              std::int32_t reverser) {
    supervision_flags flags;
    auto& over_speed = latches_.over_speed;

    for (std::size_t i = 0; i < speed_patterns_.size(); ++i) {
        braking_pattern& pattern = speed_patterns_[i];
        const double permitted = pattern.pattern_speed(movement);
        // An ended pattern counts as unlimited, so its leftover latch can release.
        const double target = pattern.active() ? pattern.target_speed_kmh() : no_limit_speed;
        latched_check(permitted, target, ats_p_pattern::release_margin_kmh, speed, over_speed[i], flags);
    }

    // The limits do not advance with the train.
    const struct {
        speed_limit& limit;
        double margin;
        std::size_t latch;
    } limits[] = {{fixed_limit_, ats_p_pattern::release_margin_kmh, ats_p_latches::fixed_limit},
                  {max_speed_limit_, ats_p_pattern::max_speed_release_margin_kmh, ats_p_latches::max_speed_limit},
                  {mode_limit_, ats_p_pattern::release_margin_kmh, ats_p_latches::mode_limit}};
    for (const auto& l : limits) {
        const double permitted = l.limit.current_limit(0.0);
        latched_check(permitted, permitted, l.margin, speed, over_speed[l.latch], flags);
    }

    // Reaching a stop pattern latches the pattern brake.
    double permitted = signal_stop_pattern_.expiring_pattern_speed(movement);
    if (permitted <= speed) pattern_brake_ = true;
    if (permitted - speed <= ats_p_pattern::approach_margin_kmh) flags.near = true;

    permitted = stop_section_limit_.current_limit(movement);
    if (permitted < speed) emergency_brake_ = true;
    if (permitted - speed <= ats_p_pattern::approach_margin_kmh) flags.near = true;

    permitted = stop_point_pattern_.pattern_speed(movement);
    // The permitted speed was taken before this clear, so the checks below still use it: 0
    // permitted at a stand latches the brake.
    if (speed == 0.0) stop_point_pattern_.clear();
    if (permitted <= speed) pattern_brake_ = true;
    if (permitted - speed <= ats_p_pattern::approach_margin_kmh) flags.near = true;

    supervision_result result{};
    result.approach = flags.near || pattern_brake_ || emergency_brake_;
    if (emergency_brake_ || rollback_)
        result.brake_demand = emergency_brake_demand;
    else if (pattern_brake_ || flags.over)
        result.brake_demand = service_brake;
    else
        result.brake_demand = no_brake;

    // Counts from the next frame's brake demand on.
    rollback_ = rollback_ || (reverser * signed_speed < rollback_threshold_kmh);

    return result;
}

}  // namespace korin
