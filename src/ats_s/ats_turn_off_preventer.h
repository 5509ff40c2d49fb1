// While ATS-S is switched off, power is held at notch 2 and the ATS-S bell rings when
// the driver asks for more.
#pragma once

#include <cstdint>
#include <memory>

#include "vocabulary/signal_map.h"
#include "vocabulary/vehicle_status.h"
#include "primitives/power.h"

namespace korin {

class ats_turn_off_preventer {
public:
    static constexpr std::int32_t highest_power_notch = 2;

    explicit ats_turn_off_preventer(std::shared_ptr<const vehicle_status> status);

    void initialize() { power_.reset(); }
    void elapse(signal_map& inputs, signal_map& sound, signal_map& power_levels);

private:
    std::shared_ptr<const vehicle_status> status_;
    korin::power power_{protection_supply_upper, protection_supply_lower};
};

}  // namespace korin
