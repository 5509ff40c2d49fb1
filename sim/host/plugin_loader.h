// Loads a built korin plug-in and resolves its sixteen functions with their exact types,
// as the host does.
#pragma once

#include <memory>
#include <string>

#include "vocabulary/host_records.h"
#include "platform/calling_convention.h"
#include "platform/dynamic_library.h"

namespace korin::sim {

class plugin_loader {
public:
    using void_fn = void(KORIN_CALL*)();
    using int_fn = void(KORIN_CALL*)(std::int32_t);
    using version_fn = std::int32_t(KORIN_CALL*)();
    using spec_fn = void(KORIN_CALL*)(host_vehicle_spec);
    using elapse_fn = host_handles(KORIN_CALL*)(host_vehicle_state, std::int32_t*, std::int32_t*);
    using beacon_fn = void(KORIN_CALL*)(host_beacon);

    // Throws std::runtime_error when the library cannot be loaded or lacks a function.
    explicit plugin_loader(const std::string& path);

    void_fn Load;
    void_fn Dispose;
    version_fn GetPluginVersion;
    spec_fn SetVehicleSpec;
    int_fn Initialize;
    elapse_fn Elapse;
    int_fn SetPower;
    int_fn SetBrake;
    int_fn SetReverser;
    int_fn KeyDown;
    int_fn KeyUp;
    int_fn HornBlow;
    void_fn DoorOpen;
    void_fn DoorClose;
    int_fn SetSignal;
    beacon_fn SetBeaconData;

private:
    template <typename F>
    F resolve(const char* name) const;

    std::unique_ptr<platform::dynamic_library> library_;
};

}  // namespace korin::sim
