// The ATS-S unit (SN form): warning bell, five-second confirmation, emergency brake,
// alternating chime. Its state is the status of its timer.
#pragma once

#include <cstdint>
#include <memory>

#include "ats_s/ats_st_processor.h"
#include "vocabulary/host_records.h"
#include "vocabulary/signal_map.h"
#include "vocabulary/vehicle_status.h"
#include "primitives/ding_bell.h"
#include "primitives/general_timer.h"
#include "primitives/power.h"
#include "primitives/relay.h"

namespace korin {

class ats_sw {
public:
    static constexpr std::int32_t confirmation_time_ms = 5000;
    static constexpr std::int32_t power_up_check_ms = 100;
    static constexpr std::int32_t chime_period_ms = 300;
    static constexpr std::int32_t blink_period_ms = 750;

    explicit ats_sw(std::shared_ptr<const vehicle_status> status);

    void initialize();
    void receive_beacon(const host_beacon& beacon);
    // The frame: supply and power-up check, mode, supervision with the release, lamps and bells.
    void elapse(signal_map& inputs, signal_map& switches, signal_map& panel, signal_map& sound,
                signal_map& power_levels, const signal_map& keys);

private:
    void warn();
    void brake();
    void release();
    bool supply(const signal_map& power_levels);
    void take_mode(const signal_map& switches, signal_map& panel);
    void supervise(signal_map& inputs, signal_map& panel, const signal_map& keys);
    void lamps_and_bells(signal_map& panel, signal_map& sound);

    std::shared_ptr<const vehicle_status> status_;
    korin::power power_{protection_supply_upper, protection_supply_lower};
    general_timer timer_;
    relay bell_relay_;
    relay chime_relay_;
    ats_st_processor processor_;
    bool awake_ = true;
    bool warning_lamp_ = false;
    std::int32_t type60_time_ms_ = 0;
    std::int64_t chime_elapsed_ms_ = 0;
    bool chime_left_turn_ = true;
    ding_bell left_chime_{true};
    ding_bell right_chime_{true};
};

}  // namespace korin
