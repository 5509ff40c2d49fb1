// The fixed-layout records that cross the boundary between the host and the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korin {

// Passed by value to SetVehicleSpec.
struct host_vehicle_spec {
    std::int32_t brake_notches;  // service notches; the emergency notch is one above
    std::int32_t power_notches;
    std::int32_t ats_notch;      // brake notch that counts as an ATS confirmation
    std::int32_t unused_3;
    std::int32_t unused_4;
};

// Passed by value to Elapse, once per frame.
struct host_vehicle_state {
    double location_m;
    float speed_kmh;  // negative when running backwards
    std::int32_t time_ms;
    float bc_pressure;  // brake cylinder
    float pressure_2;
    float pressure_3;
    float pressure_4;
    float sap_pressure;  // straight air pipe
    float current;       // motor current, negative while regenerating
};

// Returned by Elapse: the commands the host applies.
struct host_handles {
    std::int32_t brake;
    std::int32_t power;
    std::int32_t reverser;
    std::int32_t constant_speed;
};

// Passed by value to SetBeaconData.
struct host_beacon {
    std::int32_t type;
    std::int32_t signal;  // aspect of the signal the beacon belongs to; 0 is stop
    float distance_m;
    std::int32_t optional;  // a speed in km/h or a time in ms, by type
};

static_assert(sizeof(host_vehicle_spec) == 20);
static_assert(offsetof(host_vehicle_spec, brake_notches) == 0);
static_assert(offsetof(host_vehicle_spec, power_notches) == 4);
static_assert(offsetof(host_vehicle_spec, ats_notch) == 8);
static_assert(offsetof(host_vehicle_spec, unused_3) == 12);
static_assert(offsetof(host_vehicle_spec, unused_4) == 16);

static_assert(sizeof(host_vehicle_state) == 40);
static_assert(offsetof(host_vehicle_state, location_m) == 0);
static_assert(offsetof(host_vehicle_state, speed_kmh) == 8);
static_assert(offsetof(host_vehicle_state, time_ms) == 12);
static_assert(offsetof(host_vehicle_state, bc_pressure) == 16);
static_assert(offsetof(host_vehicle_state, pressure_2) == 20);
static_assert(offsetof(host_vehicle_state, pressure_3) == 24);
static_assert(offsetof(host_vehicle_state, pressure_4) == 28);
static_assert(offsetof(host_vehicle_state, sap_pressure) == 32);
static_assert(offsetof(host_vehicle_state, current) == 36);

static_assert(sizeof(host_handles) == 16);
static_assert(offsetof(host_handles, brake) == 0);
static_assert(offsetof(host_handles, power) == 4);
static_assert(offsetof(host_handles, reverser) == 8);
static_assert(offsetof(host_handles, constant_speed) == 12);

static_assert(sizeof(host_beacon) == 16);
static_assert(offsetof(host_beacon, type) == 0);
static_assert(offsetof(host_beacon, signal) == 4);
static_assert(offsetof(host_beacon, distance_m) == 8);
static_assert(offsetof(host_beacon, optional) == 12);

// Host interface version the plug-in implements.
constexpr std::int32_t plugin_version = 0x00020000;

// Panel and sound arrays hold at least this many entries.
constexpr std::size_t host_array_min_entries = 256;

}  // namespace korin
