// The three-position ATS mode selector: keys "E", "F", "G" latch mode 0, 1 or 2.
#pragma once

#include <cstdint>

#include "vocabulary/signal_map.h"

namespace korin {

// Mode after Initialize.
constexpr std::int32_t initial_ats_mode = 1;

// "E" wins over "F", "F" over "G"; with no key held the mode is kept.
void select_ats_mode(signal_map& switches, signal_map& panel, const signal_map& keys,
                     std::int32_t& ats_mode_state);

}  // namespace korin
