// Every library-wide value, as plain statics of this one file, so that each loaded copy
// of the library has its own and unloading it leaves nothing behind.
#include "train/library_state.h"

#include "platform/library_hooks.h"
#include "train/train_system.h"

namespace korin::library_state {

namespace {
void* module = nullptr;
// Owned here, so that a library unloaded without Dispose still takes its train down.
std::unique_ptr<train_system> system;
ats_p_latches latches;
// Zero before any of the library's code runs: the runtime's start-up already records here.
platform::runtime_handles runtime_handles;
char folder[platform::library_folder_capacity];
std::size_t folder_size = 0;
}  // namespace

train_system* current_system() { return system.get(); }

void set_current_system(std::unique_ptr<train_system> value) {
    system.reset();
    system = std::move(value);
}

ats_p_latches& ats_p_latches_of_library() { return latches; }

}  // namespace korin::library_state

namespace korin::platform {

void record_module_handle(void* handle) { library_state::module = handle; }
void* module_handle() { return library_state::module; }
runtime_handles& runtime_handles_of_library() { return library_state::runtime_handles; }

void record_library_folder(std::string_view name) {
    library_state::folder_size = 0;
    if (name.size() > library_folder_capacity) return;
    name.copy(library_state::folder, name.size());
    library_state::folder_size = name.size();
}
std::string_view recorded_library_folder() { return {library_state::folder, library_state::folder_size}; }

}  // namespace korin::platform
