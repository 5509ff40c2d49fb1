// The train's shared state: what the host last reported and the driver's handles.
// Only the exported functions write it; every device reads it.
#pragma once

#include <array>
#include <cstdint>

#include "vocabulary/host_records.h"

namespace korin {

struct handle_positions {
    std::int32_t power = 0;      // driver's power notch, at most power_max
    std::int32_t brake = 0;      // driver's brake notch
    std::int32_t power_max = 0;
    std::int32_t brake_max = 0;  // highest service notch
    std::int32_t emergency_notch = 0;  // brake_max + 1
    std::int32_t ats_notch = 0;
    std::int32_t reverser = 0;   // as the host gives it, unchecked
};

struct vehicle_status {
    bool door_closed = false;
    handle_positions handles;
    float electric_brake_off_speed_kmh = 0.0f;
    // In the host's order: [0] brake cylinder, [4] straight air pipe.
    std::array<float, 5> pressures{};
    struct {
        std::int32_t current = 0;
        std::int32_t previous = 0;
    } time_ms;
    struct {
        double current = 0.0;
        double previous = 0.0;
    } location_m;
    struct {
        float current = 0.0f;
        float current_abs = 0.0f;
        float previous = 0.0f;
        float previous_abs = 0.0f;
    } speed_kmh;

    float bc_pressure() const { return pressures[0]; }
    float sap_pressure() const { return pressures[4]; }

    // Elapse, before anything else in the frame.
    void take_host_state(const host_vehicle_state& state);
    void set_power(std::int32_t notch);
    void set_brake(std::int32_t notch);
    void set_reverser(std::int32_t position) { handles.reverser = position; }
    void set_notch_limits(const host_vehicle_spec& vehicle_spec);
};

}  // namespace korin
