// Writers of the shared vehicle state.
#include "vocabulary/vehicle_status.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korin {

void vehicle_status::take_host_state(const host_vehicle_state& state) {
    pressures = {state.bc_pressure, state.pressure_2, state.pressure_3, state.pressure_4,
                 state.sap_pressure};
    time_ms.previous = time_ms.current;
    time_ms.current = state.time_ms;
    location_m.previous = location_m.current;
    location_m.current = state.location_m;
    speed_kmh.previous = speed_kmh.current;
    speed_kmh.previous_abs = speed_kmh.current_abs;
    speed_kmh.current = state.speed_kmh;
    speed_kmh.current_abs = std::fabs(state.speed_kmh);
}

void vehicle_status::set_power(std::int32_t notch) { handles.power = std::min(notch, handles.power_max); }

void vehicle_status::set_brake(std::int32_t notch) {
    handles.brake = notch <= handles.emergency_notch ? notch : handles.brake_max;
}

void vehicle_status::set_notch_limits(const host_vehicle_spec& vehicle_spec) {
    handles.power_max = vehicle_spec.power_notches;
    handles.brake_max = vehicle_spec.brake_notches;
    // A host that reports the largest int32 as its notch count gets no emergency notch
    // above it rather than a wrapped negative one.
    handles.emergency_notch = vehicle_spec.brake_notches == std::numeric_limits<std::int32_t>::max()
                                  ? vehicle_spec.brake_notches
                                  : vehicle_spec.brake_notches + 1;
    handles.ats_notch = vehicle_spec.ats_notch;
}

}  // namespace korin
