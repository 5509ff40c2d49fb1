// Numbers as text, the one formatter of korin: the same digits on every platform and in
// every locale (through to_chars, never printf's locale or a stream's), written into a
// buffer of the text's own, so that the plug-in may format inside a frame or an event call.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace korin::platform {

// A number's text, held by value; nothing allocated.
class number_text {
public:
    // Room for the longest: the shortest fixed form of any double (309 digits before the
    // point for the greatest, 324 places after it for the smallest subnormal), and a fixed
    // form with max_decimals.
    static constexpr std::size_t capacity = 400;
    static constexpr int max_decimals = 60;

    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    // For the formatter's functions: the text is the first size bytes of the buffer.
    char* buffer() { return text_; }
    void set_size(std::size_t size) { size_ = size; }

private:
    char text_[capacity];
    std::size_t size_ = 0;
};

// A whole number in decimal, of any integer type: "-12", "18446744073709551615".
number_text signed_decimal(std::int64_t value);
number_text unsigned_decimal(std::uint64_t value);
template <std::integral Whole>
number_text decimal(Whole value) {
    if constexpr (std::is_signed_v<Whole>)
        return signed_decimal(value);
    else
        return unsigned_decimal(value);
}

// At least digits characters, zeros after the sign as printf's %0*d: "07", "-05", "2026".
number_text zero_padded(std::int64_t value, int digits);
// In hexadecimal, at least digits characters: 0x1B as "1B" (escapes), or "1b" in lower case.
enum class hex_letters { upper, lower };
number_text hexadecimal(std::uint64_t value, int digits = 1, hex_letters letters = hex_letters::upper);

// With the given number of decimals (0 to max_decimals); "-0.0" is "0.0". Not finite: "nan",
// "inf", "-inf".
number_text fixed(double value, int decimals);
// The shortest text that reads back as the same double, fixed or with an exponent, whichever
// is shorter; -0 is "0".
number_text shortest(double value);
// The shortest fixed-point text that reads back as the same value, never an exponent
// (100000, not 1e+05), "-0" kept; every NaN is "nan".
number_text shortest_fixed(double value);
number_text shortest_fixed(float value);
// With that many significant digits and no trailing zeros, as printf's %g: 600, 12.25, 1e+06.
number_text general(double value, int significant);

}  // namespace korin::platform
