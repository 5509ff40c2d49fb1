// Numbers as korin-sim writes them, as strings, from the one formatter (platform/number_text.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>

#include "platform/number_text.h"

namespace korin::sim {

// Fixed-point with the given number of decimals; -0 prints as 0.
inline std::string fixed(double value, int decimals) { return platform::fixed(value, decimals).str(); }

// The shortest text that reads back as the same double; -0 prints as 0.
inline std::string shortest(double value) { return platform::shortest(value).str(); }

// A whole number, of any integer type: "-12".
template <std::integral Whole>
std::string decimal(Whole value) {
    return platform::decimal(value).str();
}

// A whole number appended to text being built, without a temporary string.
inline void append_int(std::string& text, std::int64_t value) { text += platform::decimal(value).view(); }

inline std::string seconds(std::int64_t time_ms) { return fixed(static_cast<double>(time_ms) / 1000.0, 3); }

// A location or a distance: "1078.0 m".
inline std::string metres(double m) { return fixed(m, 1) + " m"; }

// Seconds as a scenario writes them, in the host's whole milliseconds; clamped to some 23
// days either way, so that no time overflows.
inline std::int32_t to_ms(double s) {
    return static_cast<std::int32_t>(std::llround(std::clamp(s, -2.0e6, 2.0e6) * 1000.0));
}

// Right-aligned in a field of width characters.
inline std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace korin::sim
