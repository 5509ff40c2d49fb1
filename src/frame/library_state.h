// Library-wide state: the few values that live outside the train for the library's life.
#pragma once

namespace korin {
class train_system;
}

namespace korin::library_state {

void record_module_handle(void* handle);
void* module_handle();

// The train built by Load; null before Load and after Dispose.
train_system* current_system();
void set_current_system(train_system* system);

}  // namespace korin::library_state
