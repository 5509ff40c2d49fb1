// The one number formatter: the same text on every platform (the Windows builds and
// WebAssembly run this table too), whatever the locale.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace korin::platform {
namespace {

// The text is formatted while the table is being built, so by the time a row is compared only the
// two strings are left and what is the one clue to the call behind them.
struct number_case {
    const char* what;
    // Owns its characters, so the row outlives the temporary formatter result it was filled from.
    std::string text;
    const char* expected;
};

// Rounding works on the stored binary value: 0.125 is an exact tie and goes to the even 0.12,
// while -1078.05 is stored slightly nearer zero and gives -1078.0. A zero_padded width counts the
// sign, so -5 in 4 is -005.
TEST(number_text, writes_by_the_table) {
    // Negated in its row to set the sign bit, which must not show in the text; the negated
    // infinity keeps its sign.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 fits no
    // signed literal. The substr offsets keep only the tail: 301 digits and ".0" cut at 298 leave
    // three digits and ".0".
    const number_case cases[] = {
        {"decimal", decimal(-9223372036854775807 - 1).str(), "-9223372036854775808"},
        {"decimal_unsigned", decimal(std::uint64_t{18446744073709551615u}).str(), "18446744073709551615"},
        {"zero_padded", zero_padded(7, 2).str(), "07"},
        {"zero_padded_wider", zero_padded(12345, 4).str(), "12345"},
        {"zero_padded_negative_as_printf", zero_padded(-5, 4).str(), "-005"},
        {"hex_escape", hexadecimal(0x1B, 2).str(), "1B"},
        {"hex_lower", hexadecimal(0xFFFFFFFFu, 1, hex_letters::lower).str(), "ffffffff"},
        {"fixed_rounds_half_even_of_binary", fixed(0.125, 2).str(), "0.12"},
        {"fixed_no_negative_zero", fixed(-0.04, 1).str(), "0.0"},
        {"fixed_negative", fixed(-1078.05, 1).str(), "-1078.0"},
        {"fixed_not_finite", fixed(-inf, 1).str(), "-inf"},
        {"shortest", shortest(0.1).str(), "0.1"},
        {"shortest_takes_an_exponent_where_shorter", shortest(100000.0).str(), "1e+05"},
        {"shortest_no_negative_zero", shortest(-0.0).str(), "0"},
        {"shortest_fixed_never_an_exponent", shortest_fixed(100000.0).str(), "100000"},
        {"shortest_fixed_keeps_negative_zero", shortest_fixed(-0.0).str(), "-0"},
        {"shortest_fixed_float_as_float", shortest_fixed(0.1f).str(), "0.1"},
        {"shortest_fixed_one_nan", shortest_fixed(-nan).str(), "nan"},
        // The longest texts fit: 301 digits and ".0"; "0.", 323 zeros and "5".
        {"fixed_huge", fixed(1e300, 1).str().substr(298), "160.0"},
        {"shortest_fixed_smallest_subnormal", shortest_fixed(std::numeric_limits<double>::denorm_min()).str().substr(321),
         "00005"},
        {"general_six", general(12.25, 6).str(), "12.25"},
        {"general_six_whole", general(600.0, 6).str(), "600"},
        {"general_six_exponent", general(1e6, 6).str(), "1e+06"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row.
    for (const number_case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

}  // namespace
}  // namespace korin::platform
