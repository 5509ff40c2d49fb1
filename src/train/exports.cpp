// The sixteen exported functions: a thin shim over the one train_system. Calls that come
// before Load or after Dispose do nothing, so a careless host cannot crash the plug-in.
#include "train/exports.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <new>
#include <string>

#include "train/library_state.h"
#include "train/train_system.h"
#include "vocabulary/library_file.h"
#include "vocabulary/unit_parameters.h"
#include "platform/platform.h"
#include "vocabulary/recording_format.h"

namespace {

using korin::train_system;

constexpr const char* allocation_failed = "new failed...";
constexpr const char* general_error = "occured general error..";

train_system* train() { return korin::library_state::current_system(); }

// The library-wide state of the recorded load, when korin-sim replays one (see recording_format.h).
void take_replayed_library_state(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    const std::filesystem::path file =
        korin::library_file(folder, korin::recording::library_state_file_name);
    if (file.empty()) return;
    const std::optional<std::string> bytes = korin::read_file_bytes(file);
    if (bytes && bytes->size() == 1)
        korin::library_state::ats_p_latches_of_library() =
            korin::ats_p_latches::unpacked(static_cast<std::uint8_t>((*bytes)[0]));
}

// The general error ends the host; the recording says so first.
[[noreturn]] void general_failure(const char* text) {
    if (train() != nullptr) train()->end_recording(korin::recording::end_reason::general_error);
    korin::platform::fatal_error(text);
}

}  // namespace

extern "C" {

void KORIN_CALL Load() {
    try {
        // A second Load replaces the train: its recording ends as replaced, not disposed.
        if (train() != nullptr) train()->end_recording(korin::recording::end_reason::replaced);
        korin::platform::use_japanese_locale();
        const std::filesystem::path folder = korin::platform::library_folder();
        take_replayed_library_state(folder);
        korin::load_context context{korin::platform::local_now(), folder, {}};
        // Recording is switched on by the folder alone, as the log is by its file.
        if (!folder.empty()) context.recordings_folder = folder / std::string(korin::recording::folder_name);
        korin::library_state::set_current_system(std::make_unique<train_system>(
            context, korin::library_state::ats_p_latches_of_library()));
    } catch (const std::bad_alloc&) {
        korin::platform::fatal_error(allocation_failed);
    } catch (...) {
        korin::platform::fatal_error(general_error);
    }
}

void KORIN_CALL Dispose() {
    if (train() != nullptr) train()->end_recording(std::nullopt);
    korin::library_state::set_current_system(nullptr);
}

std::int32_t KORIN_CALL GetPluginVersion() {
    if (train() != nullptr) train()->record_plugin_version(korin::plugin_version);
    return korin::plugin_version;
}

void KORIN_CALL SetVehicleSpec(korin::host_vehicle_spec vehicle_spec) {
    if (train() == nullptr) return;
    // A file that cannot be opened or is refused ends the host, as any failure here does.
    bool taken = false;
    try {
        const std::filesystem::path file = korin::library_file(
            korin::platform::library_folder(), korin::unit_specification_file_name);
        // No file where the folder is unknown or the name too long for the host's buffer.
        const std::optional<std::string> text =
            file.empty() ? std::nullopt : korin::read_file_bytes(file);
        train()->record_vehicle_spec(vehicle_spec, text);
        if (text) {
            const korin::unit_specification_result unit = korin::parse_unit_specification(*text);
            if (unit.parsed) {
                train()->set_vehicle_spec(vehicle_spec, *unit.parsed);
                taken = true;
            }
        }
    } catch (...) {
        // Ends the host below, with the recording told first.
    }
    if (!taken) general_failure(general_error);
}

void KORIN_CALL Initialize(std::int32_t argument) {
    if (train() != nullptr) train()->initialize(argument);
}

korin::host_handles KORIN_CALL Elapse(korin::host_vehicle_state state, std::int32_t* panel,
                                      std::int32_t* sound) {
    if (train() == nullptr) return {0, 0, 0, 0};
    return train()->elapse(state, panel, sound);
}

void KORIN_CALL SetPower(std::int32_t notch) {
    if (train() != nullptr) train()->set_power(notch);
}

void KORIN_CALL SetBrake(std::int32_t notch) {
    if (train() != nullptr) train()->set_brake(notch);
}

void KORIN_CALL SetReverser(std::int32_t position) {
    if (train() != nullptr) train()->set_reverser(position);
}

void KORIN_CALL KeyDown(std::int32_t key) {
    if (train() != nullptr) train()->key_down(key);
}

void KORIN_CALL KeyUp(std::int32_t key) {
    if (train() != nullptr) train()->key_up(key);
}

void KORIN_CALL HornBlow(std::int32_t kind) {
    if (train() != nullptr) train()->horn_blow(kind);
}

void KORIN_CALL DoorOpen() {
    if (train() != nullptr) train()->door_open();
}

void KORIN_CALL DoorClose() {
    if (train() != nullptr) train()->door_close();
}

void KORIN_CALL SetSignal(std::int32_t aspect) {
    if (train() != nullptr) train()->set_signal(aspect);
}

void KORIN_CALL SetBeaconData(korin::host_beacon beacon) {
    if (train() != nullptr) train()->set_beacon_data(beacon);
}

}  // extern "C"
