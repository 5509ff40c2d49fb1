// Pseudo-random spread for the traction units.
#include "equipment/pseudo_random.h"

namespace korin {

std::int32_t pseudo_random::next_below_100() {
    // 32-bit linear congruential step; unsigned, so the wrap is defined. Its low bits
    // repeat with short periods, so the value comes from the high half.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::int32_t>((state_ >> 16) % 100u);
}

}  // namespace korin
