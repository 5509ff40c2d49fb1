// Latches the ATS-P equipment keeps for the whole life of the loaded library: neither
// Initialize, a reset of the supervision nor a power cycle touches them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

    // As one byte, for the recording of a load: bits 0-6 the speed checks, bit 7 the stop pattern.
    std::uint8_t packed() const {
        unsigned bits = stop_pattern_set ? 0x80u : 0u;
        for (std::size_t i = 0; i < over_speed.size(); ++i) bits |= over_speed[i] ? 1u << i : 0u;
        return static_cast<std::uint8_t>(bits);
    }
    static ats_p_latches unpacked(std::uint8_t bits) {
        ats_p_latches l;
        for (std::size_t i = 0; i < l.over_speed.size(); ++i) l.over_speed[i] = (bits >> i & 1u) != 0;
        l.stop_pattern_set = (bits & 0x80u) != 0;
        return l;
    }
};

}  // namespace korin
