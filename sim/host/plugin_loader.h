// Loads a built korin plug-in and resolves its sixteen functions with their exact types,
// as the host does.
#pragma once

#include <filesystem>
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
    explicit plugin_loader(const std::filesystem::path& path);

    void_fn Load = nullptr;
    void_fn Dispose = nullptr;
    version_fn GetPluginVersion = nullptr;
    spec_fn SetVehicleSpec = nullptr;
    int_fn Initialize = nullptr;
    elapse_fn Elapse = nullptr;
    int_fn SetPower = nullptr;
    int_fn SetBrake = nullptr;
    int_fn SetReverser = nullptr;
    int_fn KeyDown = nullptr;
    int_fn KeyUp = nullptr;
    int_fn HornBlow = nullptr;
    void_fn DoorOpen = nullptr;
    void_fn DoorClose = nullptr;
    int_fn SetSignal = nullptr;
    beacon_fn SetBeaconData = nullptr;

protected:
    // For a plug-in linked into the program itself, whose functions the subclass fills in
    // (the fuzzers drive scenarios in-process).
    plugin_loader() = default;

private:
    template <typename F>
    F resolve(const char* name) const;

    std::unique_ptr<platform::dynamic_library> library_;
};

}  // namespace korin::sim
