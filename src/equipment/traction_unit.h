// One traction unit: its line breaker and chopper switching with base delays and a
// random spread, the unit lamp, the chopper and line-breaker sounds, the electric-brake
// lamp and, on the first unit only, the blower.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "equipment/pseudo_random.h"
#include "vocabulary/signal_map.h"
#include "vocabulary/signals.h"
#include "vocabulary/vehicle_status.h"
#include "primitives/delay_relay.h"
#include "primitives/ding_bell.h"
#include "primitives/power.h"

namespace korin {

// The signal of the unit's own map; the train's maps do not hold it.
namespace traction_signal {
constexpr signal_def chopper_turn_on{"chopper_turn_on"_signal, 0.0, "1 while the unit's line breaker is closed",
                                     "断流器が投入されている間 1"};
}  // namespace traction_signal

class traction_unit {
public:
    static constexpr double supply_upper = 120.0;
    static constexpr double supply_lower = 90.0;
    // Reverser to neutral: both drop out after this, whatever the handles.
    static constexpr std::int32_t neutral_drop_out_ms = 100;
    // The line breaker picks up this much before the chopper's base time.
    static constexpr std::int32_t line_breaker_lead_ms = 50;
    // Motor current at or below which the motors count as regenerating.
    static constexpr double regenerating_current = -100.0;
    static constexpr std::int32_t default_electric_brake_on_notch = 1;
    static constexpr std::string_view blower_unit = "unit1";
    static constexpr std::int32_t blower_loop_after_ms = 4200;
    // The blower runs on for this long after the reverser goes to neutral.
    static constexpr std::int32_t blower_run_on_ms = 180000;

    traction_unit(std::shared_ptr<const vehicle_status> vehicle, std::shared_ptr<pseudo_random> random,
                  std::int32_t lb_on_base_time_ms, std::int32_t lb_off_base_time_ms);

    // From the unit specification; the same for every unit.
    void configure(std::int32_t lb_on_base_time_ms, std::int32_t lb_off_base_time_ms,
                   std::int32_t electric_brake_on_notch);
    // Initialize: everything released; the blower clock restarts at the vehicle's time.
    void reset();
    // current is the host's motor current of this frame, negative while regenerating.
    void update(const signal_map& inputs, signal_map& panel, signal_map& sound, signal_map& power_levels,
                float current, signal_name unit_name);

private:
    void command_relays(const signal_map& inputs, float current, signal_map& panel);
    void run_blower(signal_map& sound);

    std::shared_ptr<const vehicle_status> vehicle_;
    std::shared_ptr<pseudo_random> random_;
    delay_relay chopper_relay_;
    korin::power unit_power_{supply_upper, supply_lower};
    std::int32_t lb_on_base_time_ms_;
    std::int32_t lb_off_base_time_ms_;
    ding_bell lb_on_bell_{false};
    ding_bell lb_off_bell_{false};
    delay_relay line_breaker_;
    // Holds "chopper_turn_on", the state of the line breaker.
    signal_map unit_signals_;
    std::int32_t electric_brake_on_notch_ = default_electric_brake_on_notch;
    bool blower_engaged_ = false;
    bool blower_running_ = false;
    std::int32_t blower_start_time_ms_ = 0;
    std::int32_t blower_stop_time_ms_ = 0;
};

}  // namespace korin
