// Text from outside made readable: UTF-8 kept, Shift_JIS (code page 932) decoded by the
// same table on every platform, meaningless bytes and control characters shown escaped.
#include "sim/text/external_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace korin::sim {
namespace {

using namespace std::string_literals;

struct text_case {
    const char* name;
    std::string given;
    std::string readable;  // readable_text
    std::string quoted;    // quoted_text: the piece as a message quotes it
    std::string on_terminal;  // terminal_text: what korin-sim writes, never decoded again
};

class external_text : public ::testing::TestWithParam<text_case> {};

TEST_P(external_text, is_decoded_where_it_is_quoted_and_never_again_on_the_terminal) {
    EXPECT_EQ(readable_text(GetParam().given), GetParam().readable);
    EXPECT_EQ(quoted_text(GetParam().given), GetParam().quoted);
    EXPECT_EQ(terminal_text(GetParam().given), GetParam().on_terminal);
}

INSTANTIATE_TEST_SUITE_P(
    texts, external_text,
    ::testing::Values(
        text_case{"utf8_kept", "田中の路線 🚃\n", "田中の路線 🚃\n", "田中の路線 🚃\\x0A", "田中の路線 🚃\n"},
        text_case{"shift_jis_decoded", "# \x93\x63\x92\x86\x82\xCC\x98\x48\x90\xFC", "# 田中の路線", "# 田中の路線",
                  "# \\x93c\\x92\\x86\\x82\xCC\x98H\\x90\\xFC"},
        // Half-width katakana, an NEC special and an IBM extension: Windows' code page, not bare Shift_JIS.
        text_case{"code_page_932_extensions", "\xB1\xB2\xB3 \x87\x40 \xEE\xE0", "ｱｲｳ ① 髙", "ｱｲｳ ① 髙",
                  "\\xB1\\xB2\\xB3 \\x87@ \\xEE\\xE0"},
        text_case{"meaningless_bytes_escaped", "\x80 \xFF \x81 \x81\x20 \x81", "\\x80 \\xFF \\x81 \\x81  \\x81",
                  "\\x80 \\xFF \\x81 \\x81  \\x81", "\\x80 \\xFF \\x81 \\x81  \\x81"},
        // Each line on its own: a UTF-8 line stays UTF-8 beside a Shift_JIS one.
        text_case{"line_by_line", "東京\n\x93\x63\x92\x86\n", "東京\n田中\n", "東京\\x0A田中\\x0A",
                  "東京\n\\x93c\\x92\\x86\n"},
        // In a quote nothing is invisible: the tab shows as \t.
        text_case{"controls_escaped", "a\x1B[31mb\0c\td\r\n"s, "a\x1B[31mb\0c\td\r\n"s, "a\\x1B[31mb\\x00c\\td\\x0D\\x0A",
                  "a\\x1B[31mb\\x00c\td\\x0D\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(external_text_line, keeps_a_comment_on_one_line) {
    EXPECT_EQ(single_line_text("route\nname\t\x93\x63"), "route\\x0Aname\t田");
}

// A Japanese message quoting a Shift_JIS value: the value decoded where it is quoted, the
// message's own words left as they are, whole lines or pieces alike.
TEST(terminal_filter, passes_the_words_as_they_are_and_restores_the_stream) {
    std::ostringstream terminal;
    std::streambuf* const own = terminal.rdbuf();
    {
        const terminal_filter filter(terminal);
        terminal << "注意: 10行目: \"" << quoted_text("\x82\x54.\x82\x4F") << "\" は" << "数値 \x1B" << '\n' << "last"
                 << std::flush;
    }
    EXPECT_EQ(terminal.str(), "注意: 10行目: \"５.０\" は数値 \\x1B\nlast");
    EXPECT_EQ(terminal.rdbuf(), own);
}

}  // namespace
}  // namespace korin::sim
