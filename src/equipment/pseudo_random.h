// The traction units' switching spread: a small generator of our own, so that the
// sequence is the same on every platform and at every load.
#pragma once

#include <cstdint>

namespace korin {

class pseudo_random {
public:
    static constexpr std::uint32_t seed = 0x2F6B3A91u;

    explicit pseudo_random(std::uint32_t seed = pseudo_random::seed) : state_(seed) {}

    // A whole number from 0 to 99.
    std::int32_t next_below_100() {
        // 32-bit linear congruential step; unsigned, so the wrap is defined. Its low bits
        // repeat with short periods, so the value comes from the high half.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((state_ >> 16) % 100u);
    }

    bool operator==(const pseudo_random&) const = default;

private:
    std::uint32_t state_;
};

}  // namespace korin
