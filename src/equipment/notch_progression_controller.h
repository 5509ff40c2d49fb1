// The driver's handles become commands: changeover hold, door interlock, notch
// progression, power cut; then the brake-handle outputs. First device of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "vocabulary/signal_map.h"
#include "vocabulary/vehicle_status.h"
#include "primitives/general_timer.h"

namespace korin {

class notch_progression_controller {
public:
    static constexpr std::int32_t changeover_hold_ms = 1500;

    explicit notch_progression_controller(std::shared_ptr<const vehicle_status> vehicle);

    // From the unit specification: speeds for power notches 1 to 7 and the power-cut notch.
    void configure(const std::array<double, 7>& p_timing_kmh, std::int32_t electric_brake_on_notch);
    void reset();
    void update(signal_map& inputs, signal_map& panel, signal_map& sound);

private:
    std::shared_ptr<const vehicle_status> vehicle_;
    general_timer changeover_timer_;
    std::int32_t last_reverser_ = 0;
    std::int32_t last_brake_notch_ = 0;
    std::array<double, 7> p_timing_kmh_{};
    bool reverser_moved_ = false;
    float last_sap_pressure_ = 0.0f;
    std::int32_t electric_brake_on_notch_ = 1;
};

}  // namespace korin
