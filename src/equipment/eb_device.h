// The EB (vigilance) device: 60 s without a driver action at 15 km/h or more sounds the
// alarm, 5 s more makes the ATS-S unit brake. Its state is the status of its two timers.
#pragma once

#include <cstdint>
#include <memory>

#include "vocabulary/signal_map.h"
#include "vocabulary/vehicle_status.h"
#include "primitives/general_timer.h"
#include "primitives/power.h"

namespace korin {

class eb_device {
public:
    static constexpr std::int32_t watch_time_ms = 60000;
    static constexpr std::int32_t alarm_time_ms = 5000;
    static constexpr float watch_speed_kmh = 15.0f;

    explicit eb_device(std::shared_ptr<const vehicle_status> status);

    // Idle until the first rearm.
    void initialize();
    // A driver action: the watch starts again from the last frame's clock and a running
    // alarm stops.
    void rearm();
    void elapse(signal_map& switches, signal_map& panel, signal_map& sound, signal_map& power_levels,
                const signal_map& keys);

private:
    std::shared_ptr<const vehicle_status> status_;
    general_timer watch_timer_;
    general_timer alarm_timer_;
    korin::power power_{protection_supply_upper, protection_supply_lower};
};

}  // namespace korin
