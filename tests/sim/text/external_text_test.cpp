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
    std::string readable;
    std::string on_terminal;
};

class external_text : public ::testing::TestWithParam<text_case> {};

TEST_P(external_text, becomes_utf8_and_the_terminal_sees_no_control_character) {
    EXPECT_EQ(readable_text(GetParam().given), GetParam().readable);
    EXPECT_EQ(terminal_text(GetParam().given), GetParam().on_terminal);
}

INSTANTIATE_TEST_SUITE_P(
    texts, external_text,
    ::testing::Values(
        text_case{"utf8_kept", "田中の路線 🚃\n", "田中の路線 🚃\n", "田中の路線 🚃\n"},
        text_case{"shift_jis_decoded", "# \x93\x63\x92\x86\x82\xCC\x98\x48\x90\xFC", "# 田中の路線", "# 田中の路線"},
        // Half-width katakana, an NEC special and an IBM extension: Windows' code page, not bare Shift_JIS.
        text_case{"code_page_932_extensions", "\xB1\xB2\xB3 \x87\x40 \xEE\xE0", "ｱｲｳ ① 髙", "ｱｲｳ ① 髙"},
        text_case{"meaningless_bytes_escaped", "\x80 \xFF \x81 \x81\x20 \x81", "\\x80 \\xFF \\x81 \\x81  \\x81",
                  "\\x80 \\xFF \\x81 \\x81  \\x81"},
        // Each line on its own: a UTF-8 line stays UTF-8 beside a Shift_JIS one.
        text_case{"line_by_line", "東京\n\x93\x63\x92\x86\n", "東京\n田中\n", "東京\n田中\n"},
        text_case{"controls_escaped_on_the_terminal", "a\x1B[31mb\0c\td\r\n"s, "a\x1B[31mb\0c\td\r\n"s,
                  "a\\x1B[31mb\\x00c\td\\x0D\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(external_text_line, keeps_a_comment_on_one_line) {
    EXPECT_EQ(single_line_text("route\nname\t\x93\x63"), "route\\x0Aname\t田");
}

// Written in pieces and flushed as korin-sim's messages are, a Shift_JIS line is judged whole.
TEST(terminal_filter, converts_whole_lines_and_restores_the_stream) {
    std::ostringstream terminal;
    std::streambuf* const own = terminal.rdbuf();
    {
        const terminal_filter filter(terminal);
        terminal << "note: \x93" << "\x63" << "\x92\x86 \x1B" << '\n' << "last" << std::flush;
    }
    EXPECT_EQ(terminal.str(), "note: 田中 \\x1B\nlast");
    EXPECT_EQ(terminal.rdbuf(), own);
}

}  // namespace
}  // namespace korin::sim
