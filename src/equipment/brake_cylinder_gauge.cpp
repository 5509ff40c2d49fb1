// Brake-cylinder gauge.
#include "equipment/brake_cylinder_gauge.h"

#include <cmath>
#include <cstdint>

#include "vocabulary/signals.h"

namespace korin {

void show_brake_cylinder_pressure(float bc_pressure, signal_map& panel) {
    constexpr std::int32_t step = 3;
    // The floor of a float is itself a float, so the narrowing cannot go out of range.
    const auto floored = static_cast<float>(std::floor(static_cast<double>(bc_pressure)));
    // Saturating, so an infinite or NaN pressure still gives a defined reading.
    const std::int32_t n = truncate_to_int32(floored);
    // Toward zero: negative readings go up to the next step.
    panel.write(panel::bc_pressure_321.name, static_cast<double>(n / step * step));
}

}  // namespace korin
