// Resolution of the sixteen exported functions.
#include "sim/host/plugin_loader.h"

#include <stdexcept>
#include <string>

#include "sim/text/messages.h"

namespace korin::sim {

template <typename F>
F plugin_loader::resolve(const char* name) const {
    void* address = library_->symbol(name);
    if (address == nullptr) throw std::runtime_error(say(message::plugin_lacks, {name}));
    return reinterpret_cast<F>(address);
}

plugin_loader::plugin_loader(const std::filesystem::path& path)
    : library_(std::make_unique<platform::dynamic_library>(path)) {
    Load = resolve<void_fn>("Load");
    Dispose = resolve<void_fn>("Dispose");
    GetPluginVersion = resolve<version_fn>("GetPluginVersion");
    SetVehicleSpec = resolve<spec_fn>("SetVehicleSpec");
    Initialize = resolve<int_fn>("Initialize");
    Elapse = resolve<elapse_fn>("Elapse");
    SetPower = resolve<int_fn>("SetPower");
    SetBrake = resolve<int_fn>("SetBrake");
    SetReverser = resolve<int_fn>("SetReverser");
    KeyDown = resolve<int_fn>("KeyDown");
    KeyUp = resolve<int_fn>("KeyUp");
    HornBlow = resolve<int_fn>("HornBlow");
    DoorOpen = resolve<void_fn>("DoorOpen");
    DoorClose = resolve<void_fn>("DoorClose");
    SetSignal = resolve<int_fn>("SetSignal");
    SetBeaconData = resolve<beacon_fn>("SetBeaconData");
}

}  // namespace korin::sim
