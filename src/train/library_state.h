// Library-wide state: the few values that live outside the train for the library's life.
#pragma once

#include <memory>

#include "ats_p/ats_p_latches.h"

namespace korin {
class train_system;
}

namespace korin::library_state {

// The train built by Load; null before Load and after Dispose.
train_system* current_system();
// Replaces the current train; the old one is destroyed first.
void set_current_system(std::unique_ptr<train_system> system);

// The ATS-P latches that live as long as the loaded library, across every train.
ats_p_latches& ats_p_latches_of_library();

}  // namespace korin::library_state
