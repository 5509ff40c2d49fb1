// Latches the ATS-P equipment keeps for the whole life of the loaded library: neither
// Initialize, a reset of the supervision nor a power cycle touches them.
#pragma once

#include <array>
#include <cstddef>

namespace korin {

struct ats_p_latches {
    // The seven latched speed checks, in supervision order.
    static constexpr std::size_t speed_pattern_1 = 0;
    static constexpr std::size_t speed_pattern_2 = 1;
    static constexpr std::size_t speed_pattern_3 = 2;
    static constexpr std::size_t speed_pattern_4 = 3;
    static constexpr std::size_t fixed_limit = 4;
    static constexpr std::size_t max_speed_limit = 5;
    static constexpr std::size_t mode_limit = 6;

    std::array<bool, 7> over_speed{};
    // A signal stop pattern was armed by a type 3 beacon; only type 3 beacons change it.
    bool stop_pattern_set = false;
};

}  // namespace korin
