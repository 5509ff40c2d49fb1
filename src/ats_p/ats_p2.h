// The ATS-P unit: beacon reception into its braking patterns, the five-second self-test
// after every power-up, the per-frame supervision, its brake, lamps, bell and chime.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ats_p/ats_p_latches.h"
#include "ats_p/ats_p_processor.h"
#include "ats_p/debug_log.h"
#include "vocabulary/host_records.h"
#include "vocabulary/signal_map.h"
#include "vocabulary/vehicle_status.h"
#include "platform/platform.h"
#include "primitives/ding_bell.h"
#include "primitives/general_timer.h"
#include "primitives/power.h"

namespace korin {

class ats_p2 {
public:
    static constexpr std::int32_t self_test_ms = 5000;
    static constexpr double default_max_speed_kmh = 360.0;
    static constexpr double mode_0_limit_kmh = 30.0;
    static constexpr std::int32_t mode_limited = 0;    // 30 km/h, ATS-S and EB unpowered
    static constexpr std::int32_t mode_takes_over = 2;  // ATS-P in charge, ATS-S asleep
    static constexpr double emergency_indication = 10.0;

    // latches live as long as the library; log_directory is where "log.txt" may be.
    ats_p2(std::shared_ptr<const vehicle_status> status, ats_p_latches& latches,
           const std::filesystem::path& log_directory, const platform::local_date_time& loaded_at);
    ~ats_p2();

    void initialize();
    void set_max_speed(double max_speed_kmh) { max_speed_kmh_ = max_speed_kmh; }
    void do_passed_beacon(const host_beacon& beacon);
    // The frame: supply and self-test, mode, supervision, release, lamps and bells.
    void elapse(signal_map& inputs, signal_map& switches, signal_map& panel, signal_map& sound,
                signal_map& power_levels, const signal_map& keys);

private:
    void arm_signal_stop_pattern(const host_beacon& b);
    bool supply_and_self_test(signal_map& inputs, signal_map& panel, signal_map& sound,
                              const signal_map& power_levels);
    void take_mode(signal_map& switches, signal_map& panel, signal_map& power_levels);
    void release(const signal_map& keys, std::int32_t power_notch, std::int32_t brake_notch);
    void lamps_and_bells(const supervision_result& r, signal_map& inputs, signal_map& panel, signal_map& sound);
    void raise_brake_notch(signal_map& inputs, double notch) const;
    void show_brake_notch(signal_map& panel, std::int32_t notch) const;

    std::shared_ptr<const vehicle_status> status_;
    ats_p_latches& latches_;
    ats_p_processor processor_;
    ding_bell approach_bell_{false};
    ding_bell approach_end_bell_{true};
    ding_bell brake_bell_{false};
    ding_bell release_bell_{true};
    korin::power supply_{protection_supply_upper, protection_supply_lower};
    general_timer self_test_timer_;
    std::int32_t ats_mode_ = 0;
    double max_speed_kmh_ = default_max_speed_kmh;
    std::unique_ptr<debug_log> log_;
};

}  // namespace korin
