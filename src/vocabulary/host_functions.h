// The sixteen functions the host calls, listed once, in the host interface's order, as
// X(name, result, parameters). The plug-in's exports are declared from this list, its
// export files (.def, .map) and the export check are generated from it, and korin-sim's
// loader and the fuzzers' linked plug-in resolve each function by it.
#pragma once

#include <cstdint>

#include "vocabulary/host_records.h"

#define KORIN_HOST_FUNCTIONS(X)                                                                    \
    X(Load, void, ())                                                                              \
    X(Dispose, void, ())                                                                           \
    X(GetPluginVersion, std::int32_t, ())                                                          \
    X(SetVehicleSpec, void, (korin::host_vehicle_spec))                                            \
    X(Initialize, void, (std::int32_t))                                                            \
    X(Elapse, korin::host_handles, (korin::host_vehicle_state, std::int32_t*, std::int32_t*))      \
    X(SetPower, void, (std::int32_t))                                                              \
    X(SetBrake, void, (std::int32_t))                                                              \
    X(SetReverser, void, (std::int32_t))                                                           \
    X(KeyDown, void, (std::int32_t))                                                               \
    X(KeyUp, void, (std::int32_t))                                                                 \
    X(HornBlow, void, (std::int32_t))                                                              \
    X(DoorOpen, void, ())                                                                          \
    X(DoorClose, void, ())                                                                         \
    X(SetSignal, void, (std::int32_t))                                                             \
    X(SetBeaconData, void, (korin::host_beacon))
