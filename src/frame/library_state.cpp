// Every library-wide value, as plain statics of this one file, so that each loaded copy
// of the library has its own and unloading it leaves nothing behind.
#include "frame/library_state.h"

namespace korin::library_state {

namespace {
void* module = nullptr;
train_system* system = nullptr;
}  // namespace

void record_module_handle(void* handle) { module = handle; }
void* module_handle() { return module; }

train_system* current_system() { return system; }
void set_current_system(train_system* value) { system = value; }

}  // namespace korin::library_state
