// The one UTF-8 decoder: what it takes, what it refuses byte by byte, and what a stream cut
// between two pieces waits for; and the UTF-16 a name becomes on Windows.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/path_text.h"
#include "vocabulary/library_file.h"

namespace korin::platform {
namespace {

// The decoder's reading: each character as U+XXXX, each refused byte as xNN.
std::string reading(std::string_view text) {
    std::string out;
    char item[16];
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const auto c = decode_utf8(text, i);
        if (c)
            std::snprintf(item, sizeof item, "U+%04X", static_cast<unsigned>(*c));
        else
            std::snprintf(item, sizeof item, "x%02X", static_cast<unsigned char>(text[at]));
        out += (out.empty() ? "" : " ") + std::string(item);
    }
    return out;
}

struct utf8_case {
    const char* name;
    std::string_view bytes;
    const char* read;         // decode_utf8, byte by byte where refused
    std::size_t utf16;        // units on Windows, a refused byte one U+FFFD
    std::size_t unfinished;   // bytes at the end that more bytes could still finish
};

constexpr utf8_case cases[] = {
    {"ascii", "A~", "U+0041 U+007E", 2, 0},
    {"two_bytes_least_and_most", "\xC2\x80\xDF\xBF", "U+0080 U+07FF", 2, 0},
    {"three_bytes_least_and_japanese", "\xE0\xA0\x80\xE3\x81\x82", "U+0800 U+3042", 2, 0},
    {"around_the_surrogates", "\xED\x9F\xBF\xEE\x80\x80", "U+D7FF U+E000", 2, 0},
    {"four_bytes_a_pair_each", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "U+10000 U+10FFFF", 4, 0},
    {"overlong_two", "\xC0\x80\xC1\xBF", "xC0 x80 xC1 xBF", 4, 0},
    {"overlong_three", "\xE0\x9F\xBF", "xE0 x9F xBF", 3, 0},
    {"overlong_four", "\xF0\x8F\xBF\xBF", "xF0 x8F xBF xBF", 4, 0},
    {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", "xED xA0 x80 xED xBF xBF", 6, 0},
    {"past_10ffff", "\xF4\x90\x80\x80", "xF4 x90 x80 x80", 4, 0},
    {"never_a_lead", "\xF5\x80\xFF", "xF5 x80 xFF", 3, 0},
    {"stray_continuation", "a\x80" "b", "U+0061 x80 U+0062", 3, 0},
    {"cut_by_a_letter", "\xE3\x81" "A", "xE3 x81 U+0041", 3, 0},
    {"cut_by_the_end_two", "A\xC3", "U+0041 xC3", 2, 1},
    {"cut_by_the_end_three", "\xE3\x81", "xE3 x81", 2, 2},
    {"cut_by_the_end_four", "\xF0\x9F\x98", "xF0 x9F x98", 3, 3},
    {"cut_lead_that_can_still_end_well", "\xE0", "xE0", 1, 1},
    {"cut_overlong_waits_for_nothing", "\xE0\x80", "xE0 x80", 2, 0},
    {"cut_surrogate_waits_for_nothing", "\xED\xA0", "xED xA0", 2, 0},
    {"cut_past_10ffff_waits_for_nothing", "\xF4\x90", "xF4 x90", 2, 0},
};

TEST(utf8, decodes_refuses_and_waits_by_the_table) {
    for (const utf8_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reading(c.bytes), c.read);
        EXPECT_EQ(utf16_length(c.bytes), c.utf16);
        EXPECT_EQ(unfinished_utf8(c.bytes), c.unfinished);
    }
}

TEST(utf8, encodes_what_it_decodes) {
    for (const char32_t c : {U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFD', U'\x10000', U'\x10FFFF'}) {
        std::string text;
        append_utf8(text, c);
        std::size_t i = 0;
        EXPECT_EQ(decode_utf8(text, i), c);
        EXPECT_EQ(i, text.size());
    }
}

// A name's length as Windows counts it is the length of the name the plug-in opens there:
// each byte that is no UTF-8 one U+FFFD.
TEST(utf8, a_name_counts_as_windows_opens_it) {
    for (const utf8_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path name = path_from_text(c.bytes);
        EXPECT_EQ(korin::utf16_units(name), c.utf16);
#if defined(_WIN32)
        std::size_t replaced = 0;
        for (const wchar_t unit : name.native()) replaced += unit == 0xFFFD;
        EXPECT_EQ(replaced, static_cast<std::size_t>(std::count(c.read, c.read + std::strlen(c.read), 'x')));
#endif
    }
}

}  // namespace
}  // namespace korin::platform
