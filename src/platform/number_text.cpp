// The one number formatter.
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/floating_chars.h"

namespace korin::platform {

namespace {

// The text to_chars wrote; "?" where it failed, which the capacity keeps from happening.
number_text written(number_text& text, std::to_chars_result result) {
    // The text's size is set only here, from where to_chars stopped; until then the buffer's
    // characters do not count as text.
    if (result.ec == std::errc{}) {
        text.set_size(static_cast<std::size_t>(result.ptr - text.buffer()));
    } else {
        text.buffer()[0] = '?';
        text.set_size(1);
    }
    return text;
}

// Measured from the capacity, as the text's size is still zero when to_chars needs the limit.
char* end_of(number_text& text) { return text.buffer() + number_text::capacity; }

// Digits moved right by the zeros that make the text at least digits long, after any sign.
number_text padded(number_text text, int digits) {
    const std::size_t size = text.view().size();
    // The width counts the sign, and the upper bound of 64 keeps the padding well inside the
    // buffer.
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(digits, 0, 64));
    if (size >= wanted) return text;
    // For -5 at width 3, the '5' moves one place right and a '0' fills the gap after the sign:
    // "-05".
    char* const first = text.buffer() + (text.buffer()[0] == '-' ? 1 : 0);
    const std::size_t zeros = wanted - size;
    // The old and new places can overlap, so the copy runs from the back.
    std::copy_backward(first, text.buffer() + size, text.buffer() + wanted);
    std::fill(first, first + zeros, '0');
    text.set_size(wanted);
    return text;
}

// "-0", "-0.0": a value that rounds to zero has no sign.
number_text unsigned_zero(number_text text) {
    const std::string_view v = text.view();
    // A text with any other character keeps its sign: "-0.04" and "-inf" are left as they are.
    if (!v.empty() && v[0] == '-' && v.find_first_not_of("-0.") == std::string_view::npos) {
        std::copy(v.begin() + 1, v.end(), text.buffer());
        text.set_size(v.size() - 1);
    }
    return text;
}

number_text word(std::string_view w) {
    number_text text;
    // No length check: w must fit the capacity, as the one word passed here does.
    std::copy(w.begin(), w.end(), text.buffer());
    text.set_size(w.size());
    return text;
}

template <typename Float>
number_text shortest_fixed_of(Float value) {
    // One spelling, whatever the sign bit or payload.
    if (std::isnan(value)) return word("nan");
    number_text text;
    return written(text, to_chars(text.buffer(), end_of(text), value, std::chars_format::fixed));
}

}  // namespace

number_text signed_decimal(std::int64_t value) {
    number_text text;
    return written(text, to_chars(text.buffer(), end_of(text), value));
}

number_text unsigned_decimal(std::uint64_t value) {
    number_text text;
    return written(text, to_chars(text.buffer(), end_of(text), value));
}

number_text zero_padded(std::int64_t value, int digits) { return padded(signed_decimal(value), digits); }

number_text hexadecimal(std::uint64_t value, int digits, hex_letters letters) {
    number_text text;
    written(text, to_chars(text.buffer(), end_of(text), value, 16));
    // to_chars writes hexadecimal letters in lower case, so only upper case needs this pass: 0x1B
    // comes as "1b" and becomes "1B".
    if (letters == hex_letters::upper)
        for (std::size_t i = 0; i < text.view().size(); ++i)
            if (char& c = text.buffer()[i]; c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return padded(text, digits);
}

number_text fixed(double value, int decimals) {
    number_text text;
    // At 60 decimals the longest text, the most negative double, takes 371 of the 400 characters.
    const int places = std::clamp(decimals, 0, number_text::max_decimals);
    // The sign is judged after rounding: -0.04 at one decimal is written as "-0.0" and returned as
    // "0.0".
    return unsigned_zero(written(text, to_chars(text.buffer(), end_of(text), value, std::chars_format::fixed, places)));
}

number_text shortest(double value) {
    number_text text;
    return unsigned_zero(written(text, to_chars(text.buffer(), end_of(text), value)));
}

number_text shortest_fixed(double value) { return shortest_fixed_of(value); }
// The overload keeps the float's own precision: widened to double first, 0.1f would come out with
// many more digits.
number_text shortest_fixed(float value) { return shortest_fixed_of(value); }

number_text general(double value, int significant) {
    number_text text;
    // The sign of a negative zero is kept, as unsigned_zero is not applied here.
    return written(text, to_chars(text.buffer(), end_of(text), value, std::chars_format::general, significant));
}

}  // namespace korin::platform
