// The sixteen functions the host calls, with their exact types.
#pragma once

#include "vocabulary/host_records.h"
#include "platform/calling_convention.h"

extern "C" {
KORIN_EXPORT void KORIN_CALL Load();
KORIN_EXPORT void KORIN_CALL Dispose();
KORIN_EXPORT std::int32_t KORIN_CALL GetPluginVersion();
KORIN_EXPORT void KORIN_CALL SetVehicleSpec(korin::host_vehicle_spec vehicle_spec);
KORIN_EXPORT void KORIN_CALL Initialize(std::int32_t brake_position);
KORIN_EXPORT korin::host_handles KORIN_CALL Elapse(korin::host_vehicle_state state,
                                                   std::int32_t* panel, std::int32_t* sound);
KORIN_EXPORT void KORIN_CALL SetPower(std::int32_t notch);
KORIN_EXPORT void KORIN_CALL SetBrake(std::int32_t notch);
KORIN_EXPORT void KORIN_CALL SetReverser(std::int32_t position);
KORIN_EXPORT void KORIN_CALL KeyDown(std::int32_t key);
KORIN_EXPORT void KORIN_CALL KeyUp(std::int32_t key);
KORIN_EXPORT void KORIN_CALL HornBlow(std::int32_t kind);
KORIN_EXPORT void KORIN_CALL DoorOpen();
KORIN_EXPORT void KORIN_CALL DoorClose();
KORIN_EXPORT void KORIN_CALL SetSignal(std::int32_t aspect);
KORIN_EXPORT void KORIN_CALL SetBeaconData(korin::host_beacon beacon);
}
