// ATS turn-off preventer.
#include "ats_s/ats_turn_off_preventer.h"

#include <utility>

#include "vocabulary/signals.h"

namespace korin {

// Holds the power handle down while ATS-S is switched off: with its own supply on and the ATS-S
// level at 0, it caps the commanded notch and sounds the ATS-S bell.
ats_turn_off_preventer::ats_turn_off_preventer(std::shared_ptr<const vehicle_status> status)
    : status_(std::move(status)) {}

void ats_turn_off_preventer::elapse(signal_map& inputs, signal_map& sound, signal_map& power_levels) {
    if (!power_.take(power_levels, power_level::ats_turn_off_preventer_power.name)) return;

    std::int32_t ats_s_level = 0;
    power_levels.read_integer(power_level::ats_s_power.name, ats_s_level);
    if (ats_s_level != 0) return;

    // Tests the handle's own position; a notch at the cap passes unchanged.
    if (status_->handles.power > highest_power_notch) {
        inputs.write(input::power_notch.name, highest_power_notch);
        sound.write(sound::ats_s_bell.name, sound_value::continuous);
    }
}

}  // namespace korin
