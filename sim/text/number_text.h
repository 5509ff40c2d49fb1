// Numbers as text, the same on every platform and in every locale: to_chars only.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/floating_chars.h"

namespace korin::sim {

// Fixed-point with the given number of decimals; -0 prints as 0.
inline std::string fixed(double value, int decimals) {
    if (value == 0.0) value = 0.0;  // no "-0.0"
    char text[64];
    const auto [end, error] = korin::platform::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc{}) return "?";
    std::string s(text, end);
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);
    return s;
}

// The shortest text that reads back as the same double.
inline std::string shortest(double value) {
    if (value == 0.0) value = 0.0;
    char text[64];
    const auto [end, error] = korin::platform::to_chars(text, text + sizeof text, value);
    if (error != std::errc{}) return "?";
    return std::string(text, end);
}

// A whole number appended to text being built, without a temporary string.
inline void append_int(std::string& text, std::int64_t value) {
    char digits[24];
    const auto result = korin::platform::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

inline std::string seconds(std::int64_t time_ms) { return fixed(static_cast<double>(time_ms) / 1000.0, 3); }

// Right-aligned in a field of width characters.
inline std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace korin::sim
