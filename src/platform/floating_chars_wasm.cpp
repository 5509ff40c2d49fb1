// Floating-point text under WebAssembly (see floating_chars.h): the shortest digits are the
// fewest that printf's correctly rounded %e gives and strtod reads back as the same value.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/floating_chars.h"

namespace korin::platform {

namespace {

// Converts doubles and floats to characters and back through the C library's printf and strtod
// families. For the shortest forms, special settles zero, infinities and NaN; shortest_digits then
// yields sign, digits and exponent, which fixed_text and scientific_text lay out and put copies to
// the caller's range. The overload with a precision bypasses these and formats in a stack buffer.
// from_chars checks the grammar itself and hands strtod only the part it accepted. Texts written
// to the caller have no terminating zero.
struct decimal {
    bool negative = false;
    char digits[24] = {};  // significant digits, no point
    int count = 0;
    int exponent = 0;  // of the first digit
};

template <typename Float>
Float read_back(const char* text) {
    // A float is read by strtof: going through double would round twice, and could miss the float
    // that the text names.
    if constexpr (sizeof(Float) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// value finite and not zero.
template <typename Float>
decimal shortest_digits(Float value) {
    // 9 significant digits tell any two floats apart and 17 any two doubles, so the last precision
    // needs no reading back.
    constexpr int most = sizeof(Float) == sizeof(float) ? 9 : 17;
    char text[48];
    int precision = 1;
    // For 0.25 one digit does not read back as the value, but two give "2.5e-01", which does, and
    // the loop stops there.
    for (; precision < most; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        if (read_back<Float>(text) == value) break;
    }
    // When no shorter text read back, the buffer still holds the one with a digit too few; it is
    // written again at full length.
    if (precision == most) std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    decimal d;
    const char* at = text;
    if (*at == '-') {
        d.negative = true;
        ++at;
    }
    // A finite value's %e text has an 'e', which ends the loop; at most 17 digits go into the 24
    // places.
    for (; *at != 'e'; ++at)
        if (*at != '.') d.digits[d.count++] = *at;
    // atoi takes the sign and the leading zero: "-05" gives -5.
    d.exponent = std::atoi(at + 1);
    // %e pads with zeros up to the precision; the shortest form has none at its end.
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

std::string fixed_text(const decimal& d) {
    std::string s = d.negative ? "-" : "";
    // Three layouts, by where the point falls. With digits 125, exponent -3 gives 0.00125 (two
    // zeros after the point), exponent 4 gives 12500 (two zeros appended) and exponent 1 gives
    // 12.5.
    if (d.exponent < 0) {
        s += "0.";
        s.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        s.append(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.exponent + 1 >= d.count) {
        s.append(d.digits, static_cast<std::size_t>(d.count));
        s.append(static_cast<std::size_t>(d.exponent + 1 - d.count), '0');
    } else {
        s.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
        s += '.';
        s.append(d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
    }
    return s;
}

std::string scientific_text(const decimal& d) {
    std::string s = d.negative ? "-" : "";
    s += d.digits[0];
    if (d.count > 1) {
        s += '.';
        s.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    char exponent[8];
    // At least two exponent digits, as printf writes them: 5 becomes e+05 and -308 becomes e-308,
    // which with its terminator takes six of the eight bytes.
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + exponent;
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
    // A text that does not fit is refused whole: nothing is written and the result points at last.
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// Zero, infinities and NaN as the standard library spells them; false for other values.
template <typename Float>
bool special(Float value, std::string& text) {
    // NaN is tested first because it compares unequal to everything, zero included.
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        // -0 compares equal to 0, so only signbit can tell them apart.
        text = std::signbit(value) ? "-0" : "0";
    } else {
        return false;
    }
    return true;
}

template <typename Float>
std::to_chars_result shortest(char* first, char* last, Float value, std::chars_format format) {
    std::string text;
    // Zero and the values that are not finite must stop here, as shortest_digits cannot take them.
    if (special(value, text)) {
        // Of the special texts only "0" and "-0" end in '0'; "inf" and "nan" get no exponent.
        if (format == std::chars_format::scientific && text.back() == '0') text += "e+00";
        return put(first, last, text);
    }
    const decimal d = shortest_digits(value);
    if (format == std::chars_format::fixed) return put(first, last, fixed_text(d));
    if (format == std::chars_format::scientific) return put(first, last, scientific_text(d));
    // The two remaining choices need both texts. For 100000 (one digit, exponent 5) general gives
    // 1e+05, since 5 is not below 1. Plain compares lengths: 10000 and 1e+04 tie at five
    // characters and stay fixed, while 100000 loses to 1e+05.
    const std::string fixed = fixed_text(d);
    const std::string scientific = scientific_text(d);
    // General as %g does: fixed while the exponent lies in [-4, digits).
    if (format == std::chars_format::general)
        return put(first, last, d.exponent >= -4 && d.exponent < d.count ? fixed : scientific);
    // Plain: whichever is shorter, a tie going to fixed.
    return put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_word(const char* at, const char* last, const char* word) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so word must be given in
    // lower case. The end is checked before each character is read.
    for (; *word != '\0'; ++word, ++at)
        if (at == last || (*at | 0x20) != *word) return false;
    return true;
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
    // The empty format equals none of the named ones, so shortest falls through to the shorter of
    // its two texts.
    return shortest(first, last, value, std::chars_format{});
}
std::to_chars_result to_chars(char* first, char* last, float value) {
    // The value stays a float, so that 0.1f gives 0.1 and not the longer digits of the double it
    // widens to.
    return shortest(first, last, value, std::chars_format{});
}
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    return shortest(first, last, value, format);
}
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format) {
    return shortest(first, last, value, format);
}

// On the stack: the plug-in's beacon log writes its numbers this way inside event calls,
// which never allocate.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision) {
    // Ample for ordinary precisions: the greatest double has 309 digits before the point, and with
    // 60 decimals and a sign takes 371 characters.
    char text[512];
    if (std::isnan(value) || std::isinf(value)) {
        const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
        std::snprintf(text, sizeof text, "%s", word);
    } else {
        const char* form = format == std::chars_format::fixed        ? "%.*f"
                           : format == std::chars_format::scientific ? "%.*e"
                           : format == std::chars_format::hex        ? "%.*a"
                                                                     : "%.*g";
        const int size = std::snprintf(text, sizeof text, form, precision, value);
        // snprintf returns the length it needed, so a size of 512 or more means the text was cut
        // short.
        if (size < 0 || static_cast<std::size_t>(size) >= sizeof text) return {last, std::errc::value_too_large};
    }
    const std::size_t size = std::strlen(text);
    if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc{}};
}

std::from_chars_result from_chars(const char* first, const char* last, double& value, std::chars_format) {
    const char* at = first;
    bool negative = false;
    // The sign is taken off here and put back at the end, so "-0" still gives negative zero.
    if (at != last && *at == '-') {
        negative = true;
        ++at;
    }
    if (starts_with_word(at, last, "nan")) {
        const char* end = at + 3;
        // "nan(chars)" takes its parenthesis only when closed.
        if (end != last && *end == '(') {
            const char* close = end + 1;
            while (close != last && (is_digit(*close) || std::isalpha(static_cast<unsigned char>(*close)) || *close == '_'))
                ++close;
            if (close != last && *close == ')') end = close + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return {end, std::errc{}};
    }
    if (starts_with_word(at, last, "inf")) {
        // The longer word is tried first; "infinit" yields infinity with only its first three
        // letters consumed.
        const char* end = starts_with_word(at, last, "infinity") ? at + 8 : at + 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {end, std::errc{}};
    }
    const char* digits = at;
    // Tells a true zero from a number too small for double: "0e-999" is accepted as 0, "1e-999" is
    // refused.
    bool nonzero = false;
    int count = 0;
    for (; at != last && is_digit(*at); ++at, ++count) nonzero = nonzero || *at != '0';
    if (at != last && *at == '.') {
        ++at;
        for (; at != last && is_digit(*at); ++at, ++count) nonzero = nonzero || *at != '0';
    }
    // Digits on either side of the point will do, as in "5." or ".5"; a lone "." or "-" is no
    // number, and the result points back at first.
    if (count == 0) return {first, std::errc::invalid_argument};
    if (at != last && (*at == 'e' || *at == 'E')) {
        // The exponent is consumed only if a digit follows it: "1e+" reads as 1 and ends before
        // the 'e'.
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && is_digit(*exponent)) {
            at = exponent;
            while (at != last && is_digit(*at)) ++at;
        }
    }
    // The caller's range need not end in a zero, which strtod requires. The copy also keeps strtod
    // from reading further than the grammar above went.
    const std::string text(digits, at);
    // strtod leaves errno alone on success, so an old ERANGE would look like a failure of this
    // call.
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // Beyond the range of double either way is refused, and value keeps what it held.
    if (errno == ERANGE && (std::isinf(read) || (read == 0.0 && nonzero))) return {at, std::errc::result_out_of_range};
    value = negative ? -read : read;
    return {at, std::errc{}};
}

}  // namespace korin::platform
