// Floating-point numbers to and from text exactly as std::to_chars and std::from_chars give
// them, the same on every platform and in every locale. Call them as platform::to_chars and
// platform::from_chars (whole numbers too). Emscripten's C++ library lacks the floating-point
// forms; there the platform makes them from its C library's exactly rounded printf and strtod.
#pragma once

#include <charconv>

namespace korin::platform {

using std::from_chars;
using std::to_chars;

#ifdef __EMSCRIPTEN__
// The shortest text that reads back as the same value, fixed or scientific, whichever is shorter.
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
// The same in the one notation asked for (fixed, scientific or general).
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format);
// With that many decimals (fixed, scientific) or significant digits (general), as printf does.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);
// Decimal text: [-]digits[.digits][e[+|-]digits], "inf", "infinity", "nan"; no leading blank or '+'.
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);
#endif

}  // namespace korin::platform
