// The plug-in "loaded" where it is linked into korin-sim (the WebAssembly build): the file
// named must be the linked plug-in's, so that no other library is taken for it; its folder
// becomes the plug-in's own, and the sixteen functions are the linked ones.
#include <stdexcept>
#include <string>

#include "platform/library_hooks.h"
#include "sim/host/plugin_loader.h"
#include "train/exports.h"

namespace korin::sim {

plugin_loader::plugin_loader(const std::filesystem::path& path) {
    std::error_code error;
    if (path.filename() != KORIN_LINKED_PLUGIN_FILE_NAME || !std::filesystem::is_regular_file(path, error))
        throw std::runtime_error("cannot load " + path.string() + ": only the plug-in linked into this program (" +
                                 KORIN_LINKED_PLUGIN_FILE_NAME + ") loads here");
    const std::string folder = path.parent_path().string();
    platform::record_library_folder((folder.empty() ? "." : folder) + "/");
    Load = &::Load;
    Dispose = &::Dispose;
    GetPluginVersion = &::GetPluginVersion;
    SetVehicleSpec = &::SetVehicleSpec;
    Initialize = &::Initialize;
    Elapse = &::Elapse;
    SetPower = &::SetPower;
    SetBrake = &::SetBrake;
    SetReverser = &::SetReverser;
    KeyDown = &::KeyDown;
    KeyUp = &::KeyUp;
    HornBlow = &::HornBlow;
    DoorOpen = &::DoorOpen;
    DoorClose = &::DoorClose;
    SetSignal = &::SetSignal;
    SetBeaconData = &::SetBeaconData;
}

}  // namespace korin::sim
