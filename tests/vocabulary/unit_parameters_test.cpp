// Reader of "unit_specification.cfg": the record a file gives, or why it is refused.
#include "vocabulary/unit_parameters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korin {
namespace {

using namespace std::string_literals;

// Gives a key with no value line of its own, so whatever text is appended next becomes its value
// line. The tests use it to make a key serve as another key's value.
std::string line(std::string_view key) { return std::string(key) + "\n"; }
// Gives the two lines that make up one setting. The value goes in unchanged, so blanks, NUL bytes
// or an empty string reach the parser exactly as a test wrote them.
std::string entry(std::string_view key, std::string_view value) {
    return std::string(key) + "\n" + std::string(value) + "\n";
}

// Must stay above every_key, which is built from it: namespace-scope objects in one source file
// are initialised in the order of their definitions.
const std::string header = line(unit_specification_header);

// The seven timing keys in their usual order, 10 to 70 km/h: lines 2 to 15 of a file.
std::string timings(std::size_t count = 7) {
    // count must not exceed the number of timing keys, because i indexes config::timing_keys
    // directly. A smaller count gives a file that is too short on purpose: 6 stops after the value
    // 60.
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += entry(config::timing_keys[i], std::to_string(10 * (i + 1)));
    return text;
}

// A valid file with body after its timings.
std::string file(const std::string& body = "") { return header + timings() + body; }

// Expects text with bare line feeds. Text that already has CR LF would come out with two carriage
// returns before each line feed.
std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Replaces each line feed instead of adding to it, so with "\r" as end the result holds no line
// feed at all. Both branches of the conditional build a std::string because they must have one
// common type.
std::string with_line_ends(std::string_view text, std::string_view end) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string(end) : std::string(1, c);
    return out;
}

// The text as a Windows editor saves "Unicode": two bytes a character, low byte first.
std::string utf16le(std::string_view mark, std::string_view text) {
    // The mark is copied byte for byte, not widened. The big-endian case relies on this: a mark of
    // one zero byte shifts the pairs, so "UN" becomes 00 55 00 4E 00, and cutting to twice the
    // text's length drops the last zero. Writing a zero high byte is right only for ASCII text,
    // which is all the tests pass.
    std::string out(mark);
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// What the usual timings give with every other key absent.
unit_specification timed(const std::function<void(unit_specification&)>& change = {}) {
    // The change runs last, so it can overwrite the usual timings as well as set other fields. An
    // empty function is tested for first, since calling one would throw.
    unit_specification unit;
    unit.p_timing_kmh = {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0};
    if (change) change(unit);
    return unit;
}

// Compares field by field with exact equality, which works because the expected numbers are the
// same decimals that the file text holds. The checks are EXPECT, not ASSERT, so one run reports
// every field that differs. A field added to unit_specification needs a line here, or a wrong
// value in it goes unnoticed.
void expect_record(const unit_specification& got, const unit_specification& want) {
    EXPECT_EQ(got.electric_brake_off_speed_kmh, want.electric_brake_off_speed_kmh);
    EXPECT_EQ(got.p2_max_speed_kmh, want.p2_max_speed_kmh);
    EXPECT_EQ(got.eb_equipped, want.eb_equipped);
    for (std::size_t i = 0; i < want.p_timing_kmh.size(); ++i)
        EXPECT_EQ(got.p_timing_kmh[i], want.p_timing_kmh[i]) << "power notch " << i + 1;
    EXPECT_EQ(got.electric_brake_on_notch, want.electric_brake_on_notch);
    EXPECT_EQ(got.lb_on_base_time_ms, want.lb_on_base_time_ms);
    EXPECT_EQ(got.lb_off_base_time_ms, want.lb_off_base_time_ms);
}

// Places keys both before and after the timings, so a parser that looked for the other keys only
// behind the timings would fail. The values must match every_key_record.
const std::string every_key =
    header + entry(config::electric_brake_turn_off_speed.key, "7.5") +
    entry(config::p2_max_speed.key, "120") + entry(config::eb.key, "1") + timings() +
    entry(config::electric_brake_turn_on_notch.key, "2") +
    entry(config::lb_on_basetime.key, "350") + entry(config::lb_off_basetime.key, "150");

// The record for every_key, used by the in-memory cases and by the test that reads a CR LF file
// from disk. A value changed in one of the two constants must be changed in the other.
const unit_specification every_key_record = timed([](unit_specification& s) {
    s.electric_brake_off_speed_kmh = 7.5f;
    s.p2_max_speed_kmh = 120.0;
    s.eb_equipped = true;
    s.electric_brake_on_notch = 2;
    s.lb_on_base_time_ms = 350;
    s.lb_off_base_time_ms = 150;
});

// One file and its expected outcome. The order of the fields matters, because file_cases fills
// them by position: an accepted case stops after want, and a refused one goes on with the reason
// and, where it applies, the place.
struct file_case {
    // Also becomes the test's name once punctuation and blanks are replaced, so two names must
    // differ in more than those characters.
    std::string name;
    std::string text;
    std::optional<unit_specification> want;  // nothing: refused
    // For a refused file: why, and where.
    unit_refusal refusal = unit_refusal::none;
    std::size_t line = 0;
    std::string key = {};
    // Stays 0 unless the refusal is too_few_timings, even for a file that does hold seven timings,
    // such as one refused for a key without a value line.
    std::size_t timings_found = 0;
};

// Builds the texts that need a loop first, then the table. Each accepted text differs from a plain
// valid file in one respect, so a failing name points at the rule that broke.
std::vector<file_case> file_cases() {
    // The first two keys are swapped together with their values, so file order gives 20, 10, 30
    // and so on. A parser that took the notch from the key's digit would give 10, 20, 30 instead.
    std::string p2_first = header + entry("#P2_TIMING", "20") + entry("#P1_TIMING", "10");
    for (std::size_t i = 2; i < 7; ++i)
        p2_first += entry(config::timing_keys[i], std::to_string(10 * (i + 1)));

    // Repeats one timing key with the values 1 to 7. Timing keys are exempt from the rule that the
    // first occurrence wins: each one fills the next notch, so the record holds 1 to 7.
    std::string one_key_seven_times = header;
    for (int i = 1; i <= 7; ++i) one_key_seven_times += entry("#P5_TIMING", std::to_string(i));

    // "#P1_TIMING"'s value line is the next timing key.
    std::string timing_as_value = header + line("#P1_TIMING");
    // Starts at the second key, which is thus both the value line of the first key and a key line
    // itself. As a number it is malformed, so notch 1 reads 0, while its own value 20 still goes
    // to notch 2.
    for (std::size_t i = 1; i < 7; ++i)
        timing_as_value += entry(config::timing_keys[i], std::to_string(10 * (i + 1)));

    // Free text sits before and after the timings, including a line that is a bare number. Without
    // a key above it, "360" must not be taken as a value.
    const std::string defaults_text = header + "series 100, 4 cars\n" + "360\n" + timings() + "end\n";

    return {
        {"seven timings alone give the defaults", defaults_text, timed()},
        {"every key", every_key, every_key_record},
        {"CR LF line ends read as LF", with_crlf(every_key), every_key_record},
        {"timings fill the notches in file order", p2_first,
         timed([](unit_specification& s) { s.p_timing_kmh[0] = 20.0;
             s.p_timing_kmh[1] = 10.0; })},
        {"the digit of a timing key does not choose the notch", one_key_seven_times,
         timed([](unit_specification& s) { s.p_timing_kmh = {1, 2, 3, 4, 5, 6, 7}; })},
        {"timings after the seventh are ignored", file(entry("#P1_TIMING", "99")), timed()},
        {"first occurrence of a key wins",
         file(entry(config::lb_on_basetime.key, "350") + entry(config::lb_on_basetime.key, "500")),
         timed([](unit_specification& s) { s.lb_on_base_time_ms = 350; })},
        {"lower-case key is free text", file(entry("#p2_max_speed", "95.5")), timed()},
        {"key with a trailing blank is free text", file(entry("#P2_MAX_SPEED ", "95.5")), timed()},
        {"key with a leading blank is free text", file(entry(" #P2_MAX_SPEED", "95.5")), timed()},
        {"malformed timing keys are free text",
         header + entry("#p1_timing", "5") + entry("#P1_TIMING ", "5") + timings(), timed()},
        {"a value line that is a key is also a key line",
         file(line(config::lb_on_basetime.key) + entry(config::lb_off_basetime.key, "150")),
         timed([](unit_specification& s) {
             // The value line here is the text of the next key, which is no integer and so reads
             // as 0. That line is still examined as a key, which is why the 150 below it arrives
             // in the other field.
             s.lb_on_base_time_ms = 0;
             s.lb_off_base_time_ms = 150;
         })},
        {"a timing value line that is a timing key counts as both", timing_as_value,
         timed([](unit_specification& s) { s.p_timing_kmh[0] = 0.0; })},
        {"key on the last text line takes the empty line after the final line feed",
         file(line(config::lb_off_basetime.key)),
         timed([](unit_specification& s) { s.lb_off_base_time_ms = 0; })},

        // Each way an editor saves the header wrong is told apart.
        {"empty file", "", std::nullopt, unit_refusal::empty_file},
        {"missing header", timings(), std::nullopt, unit_refusal::wrong_first_line},
        {"header below a blank line", "\n" + file(), std::nullopt, unit_refusal::wrong_first_line},
        {"header with a trailing blank", "UNITSPEC1400 \n" + timings(), std::nullopt,
         unit_refusal::blanks_around_header},
        {"header with a trailing tab", "UNITSPEC1400\t\r\n" + timings(), std::nullopt,
         unit_refusal::blanks_around_header},
        {"lower-case header", "unitspec1400\n" + timings(), std::nullopt, unit_refusal::wrong_first_line},
        {"byte-order mark before the header", "\xEF\xBB\xBF" + file(), std::nullopt,
         unit_refusal::byte_order_mark},
        {"UTF-16 with a byte-order mark", utf16le("\xFF\xFE", file()), std::nullopt, unit_refusal::utf16},
        {"UTF-16 without a byte-order mark", utf16le("", file()), std::nullopt, unit_refusal::utf16},
        {"UTF-16 big-endian", "\xFE\xFF" + utf16le(std::string_view("\0", 1), file()).substr(0, 2 * file().size()),
         std::nullopt, unit_refusal::utf16},
        {"carriage returns alone end the lines", with_line_ends(file(), "\r"), std::nullopt,
         unit_refusal::carriage_returns_alone},
        {"key on the last line without a final line feed",
         file(std::string(config::lb_on_basetime.key)), std::nullopt,
         unit_refusal::no_value_line, 16, "#LB_ON_BASETIME"},
        {"timing key on the last line without a final line feed", file("#P1_TIMING"), std::nullopt,
         unit_refusal::no_value_line, 16, "#P1_TIMING"},
        {"no timing keys", header + "some text\n", std::nullopt, unit_refusal::too_few_timings, 0, "", 0},
        {"header alone without a line feed", std::string(unit_specification_header), std::nullopt,
         unit_refusal::too_few_timings, 0, "", 0},
        {"six timing keys", header + timings(6), std::nullopt, unit_refusal::too_few_timings, 0, "", 6},
        {"a lower-case seventh timing key does not count",
         header + timings(6) + entry("#p7_timing", "70"), std::nullopt,
         unit_refusal::too_few_timings, 0, "", 6},
    };
}

class unit_file_test : public ::testing::TestWithParam<file_case> {};

// Runs once for each entry of file_cases. A refused file is checked for its reason and its place,
// so a refusal for the wrong cause fails too.
TEST_P(unit_file_test, gives_record_or_diagnostic) {
    const file_case& c = GetParam();
    const unit_specification_result result = parse_unit_specification(c.text);
    if (c.want) {
        // Has to be an ASSERT: it leaves the test before the empty optional is dereferenced below,
        // and prints the refusal's number to show what went wrong.
        ASSERT_TRUE(result.parsed.has_value()) << "refused: " << static_cast<int>(result.refusal);
        EXPECT_EQ(result.refusal, unit_refusal::none);
        expect_record(*result.parsed, *c.want);
    } else {
        EXPECT_FALSE(result.parsed.has_value());
        EXPECT_EQ(result.refusal, c.refusal);
        // Line, key and count are compared even where the case leaves them at their defaults, so a
        // refusal that concerns no line must report 0 and an empty key.
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.key, c.key);
        EXPECT_EQ(result.timings_found, c.timings_found);
    }
}

INSTANTIATE_TEST_SUITE_P(files, unit_file_test, ::testing::ValuesIn(file_cases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique within the suite. "CR LF line ends read
                             // as LF" becomes "CR_LF_line_ends_read_as_LF". The cast to unsigned
                             // char is needed because std::isalnum is undefined for negative
                             // values other than EOF.
                             std::string name;
                             for (char c : info.param.name)
                                 name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

// ---------------------------------------------------------------------------------------
// Conversion of value lines.

template <typename T>
struct value_case {
    // A std::string and not a C string, so that cases written with the s suffix keep an embedded
    // NUL.
    std::string value_line;
    T want;
};

TEST(unit_value_test, real_value_is_the_whole_line_as_a_decimal_number) {
    // Blanks and tabs may lead but not trail, one sign is allowed, and the whole line must be
    // consumed: "95.5km" gives 0, not 95.5. Hexadecimal, infinity and NaN spellings are malformed
    // here, although std::strtod would accept them.
    const value_case<double> cases[] = {
        {"95.5", 95.5},     {" 95.5", 95.5},   {"\t 95.5", 95.5}, {"-12.25", -12.25},
        {"+80", 80.0},      {"1e2", 100.0},    {"2.5E1", 25.0},   {".5", 0.5},
        {"95.5 ", 0.0},     {"95.5km", 0.0},   {"", 0.0},         {"1,5", 0.0},
        {"0x10", 0.0},      {"0x1p3", 0.0},    {"inf", 0.0},      {"-inf", 0.0},
        {"infinity", 0.0},  {"nan", 0.0},      {"NAN", 0.0},      {"--5", 0.0},
        {"+-5", 0.0},       {"- 5", 0.0},      {"abc", 0.0},      {"1e", 0.0},
        {"12\0"s, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value line \"" + c.value_line + "\"");
        // The entry follows a full set of timings, so the file stays valid and only the value line
        // can change the outcome. A malformed value must not cause a refusal, which the next check
        // confirms.
        const auto result = parse_unit_specification(file(entry(config::p2_max_speed.key, c.value_line)));
        ASSERT_TRUE(result.parsed.has_value());
        EXPECT_EQ(result.parsed->p2_max_speed_kmh, c.want);
    }
}

// A number the train cannot store is as malformed as a word: it reads as 0.
TEST(unit_value_test, numbers_beyond_their_range_read_as_zero) {
    // The limit is that of the float field, not of double: 1e39 fits a double but not a float, so
    // it reads as 0 instead of infinity. 1e999 is too large for either.
    const value_case<float> off_speeds[] = {
        {"3.4e38", 3.4e38f}, {"1e39", 0.0f}, {"-1e39", 0.0f}, {"1e999", 0.0f}};
    for (const auto& c : off_speeds) {
        SCOPED_TRACE("value line \"" + c.value_line + "\"");
        const auto result =
            parse_unit_specification(file(entry(config::electric_brake_turn_off_speed.key, c.value_line)));
        ASSERT_TRUE(result.parsed.has_value());
        EXPECT_EQ(result.parsed->electric_brake_off_speed_kmh, c.want);
    }
    // Tests both ends of the 32-bit range and the first number beyond each; nothing wraps or
    // saturates. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const value_case<std::int32_t> base_times[] = {
        {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"-2147483649", 0}};
    for (const auto& c : base_times) {
        SCOPED_TRACE("value line \"" + c.value_line + "\"");
        const auto result = parse_unit_specification(file(entry(config::lb_on_basetime.key, c.value_line)));
        ASSERT_TRUE(result.parsed.has_value());
        EXPECT_EQ(result.parsed->lb_on_base_time_ms, c.want);
    }
}

TEST(unit_value_test, integer_value_is_the_whole_line_as_a_base_10_integer) {
    // Stricter than the real reader: "3e2" and "3.5" read as 0. A leading zero does not mean
    // octal, so "007" is 7, and "0x1F" fails as a whole instead of giving the 0 before the x by
    // partial reading.
    const value_case<std::int32_t> cases[] = {
        {"350", 350}, {" 350", 350}, {"+350", 350}, {"-20", -20}, {"007", 7},  {"350 ", 0},
        {"350ms", 0}, {"3.5", 0},    {"3e2", 0},    {"0x1F", 0},  {"", 0},     {"abc", 0},
        {"+-5", 0},   {"-+5", 0},    {"--5", 0},    {"- 5", 0},   {"12\0"s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value line \"" + c.value_line + "\"");
        const auto result = parse_unit_specification(file(entry(config::lb_on_basetime.key, c.value_line)));
        ASSERT_TRUE(result.parsed.has_value());
        EXPECT_EQ(result.parsed->lb_on_base_time_ms, c.want);
    }
}

TEST(unit_value_test, eb_equipped_only_by_a_nonzero_integer) {
    // Follows the integer rules and then tests for nonzero, so "-1" and "2" count as equipped. "1
    // " and "1.0" are malformed integers, read as 0, and therefore give false.
    const value_case<bool> cases[] = {
        {"1", true},   {" 1", true},   {"2", true},  {"-1", true}, {"1 ", false},
        {"one", false}, {"0", false}, {"", false}, {"1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value line \"" + c.value_line + "\"");
        const auto result = parse_unit_specification(file(entry(config::eb.key, c.value_line)));
        ASSERT_TRUE(result.parsed.has_value());
        EXPECT_EQ(result.parsed->eb_equipped, c.want);
    }
}

TEST(unit_value_test, malformed_timing_value_gives_zero_for_its_notch_only) {
    std::string text = header;
    // Only the third value has a trailing blank. Its key still counts towards the seven, so the
    // file is accepted and the later values keep their notches: 10, 20, 0, 40 and so on.
    for (std::size_t i = 0; i < 7; ++i)
        text += entry(config::timing_keys[i], i == 2 ? "30 " : std::to_string(10 * (i + 1)));
    const auto result = parse_unit_specification(text);
    ASSERT_TRUE(result.parsed.has_value());
    expect_record(*result.parsed, timed([](unit_specification& s) { s.p_timing_kmh[2] = 0.0; }));
}

// Where each value came from, which korin-sim's check shows: the first of a repeated key,
// every timing key in file order (an eighth included), a key on the last line with no value.
TEST(unit_source_test, each_value_names_the_lines_it_came_from) {
    // The line numbers beside each step add up from here, and the checks below depend on them. A
    // line inserted anywhere moves every number after it.
    std::string text = header;                                   // line 1
    text += entry(config::eb.key, "1");                          // 2, 3
    text += entry(config::eb.key, "0");                          // 4, 5: ignored
    // Writes the keys from the seventh down to the first, so sources sorted by the key's digit
    // instead of by place in the file would show the wrong lines.
    for (std::size_t i = 0; i < 7; ++i) text += entry(config::timing_keys[6 - i], "10");  // 6 to 19
    text += entry(config::timing_keys[0], "99");                 // 20, 21: the eighth, ignored
    // Without a line feed after it, no line follows at all. With one, the empty line behind it
    // would count as the value line and the file would be accepted.
    text += std::string(config::lb_off_basetime.key);            // 22, with no value line
    const auto result = parse_unit_specification(text);
    // The file is refused, yet the sources are still checked in full below: they have to be filled
    // in even when no record comes out.
    EXPECT_EQ(result.refusal, unit_refusal::no_value_line);
    // Refers into result, so result must stay alive as long as s is used.
    const unit_value_sources& s = result.sources;
    EXPECT_EQ(s.eb.key_line, 2u);
    EXPECT_EQ(s.eb.value_line, 3u);
    EXPECT_EQ(s.p2_max_speed.key_line, 0u);  // absent: its default
    EXPECT_EQ(s.p2_max_speed.value_line, 0u);
    // An ASSERT because the loop indexes eight elements. The eighth timing is listed as a source
    // although its value fills no notch.
    ASSERT_EQ(s.timings.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(s.timings[i].key_line, 6 + 2 * i) << i;
        EXPECT_EQ(s.timings[i].value_line, 7 + 2 * i) << i;
    }
    EXPECT_EQ(s.lb_off_base_time.key_line, 22u);
    EXPECT_EQ(s.lb_off_base_time.value_line, 0u);
}

// ---------------------------------------------------------------------------------------
// Files outside the format.

TEST(unit_hostile_file_test, ten_megabyte_single_line_is_refused_quickly) {
    // With no line feed, all ten million characters form the first line, which has to be turned
    // down as a header without slow work on its length.
    const std::string text(10'000'000, '9');
    // The steady clock never runs backwards, so a change of the system time cannot upset the
    // measurement. Building the text is left out of it.
    const auto begin = std::chrono::steady_clock::now();
    const auto result = parse_unit_specification(text);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(result.parsed.has_value());
    EXPECT_EQ(result.refusal, unit_refusal::wrong_first_line);
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

TEST(unit_hostile_file_test, ten_megabyte_value_line_finishes) {
    // Gives ten million digits to both converters, the real one and the integer one, since either
    // could be slow on its own.
    const std::string text = file(entry(config::p2_max_speed.key, std::string(10'000'000, '9')) +
                                  entry(config::lb_on_basetime.key, std::string(10'000'000, '9')));
    const auto begin = std::chrono::steady_clock::now();
    const auto result = parse_unit_specification(text);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // Refusing or reading it are both fine; hanging is not.
    EXPECT_LT(elapsed, std::chrono::seconds(1));
    // Holds whichever way the parser decides: a record is present exactly when the refusal is
    // none.
    EXPECT_EQ(result.parsed.has_value(), result.refusal == unit_refusal::none);
}

// Because 37 is odd, b * 37 takes each byte value once per round, in scattered order: 0, 37, 74
// and so on. Adding round changes which bytes stand next to each other at the joins.
TEST(unit_hostile_file_test, nul_and_binary_bytes_never_crash) {
    std::string every_byte;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) every_byte += static_cast<char>((b * 37 + round) & 0xFF);

    // The same bytes are tried with no header, after a header and after a complete set of timings,
    // so they reach the header check, the search for timings and the reading of an otherwise valid
    // file.
    for (const std::string& text : {every_byte, header + every_byte, file(every_byte),
                                    "\0"s, std::string(1000, '\0'), "UNITSPEC1400\0\n"s + timings()}) {
        const auto result = parse_unit_specification(text);
        // The same rule as a record exactly when the refusal is none, written the other way round:
        // the two sides must differ, so both a record with a refusal and neither of them fail.
        EXPECT_NE(result.parsed.has_value(), result.refusal != unit_refusal::none);
    }

    // A NUL makes a line neither the header nor a key.
    EXPECT_FALSE(parse_unit_specification("UNITSPEC1400\0\n"s + timings()).parsed.has_value());
    // The NUL belongs to the key line, so that line is free text and the "1" below it is nobody's
    // value. The s suffix keeps the bytes after the NUL in the string.
    const auto result = parse_unit_specification(file("#EB\0\n1\n"s));
    ASSERT_TRUE(result.parsed.has_value());
    EXPECT_FALSE(result.parsed->eb_equipped);
}

// ---------------------------------------------------------------------------------------
// Reading the file itself.

class unit_file_on_disk_test : public ::testing::Test {
protected:
    // Binary mode keeps the line ends as given; in text mode Windows would turn CR LF into CR CR
    // LF. The stream closes when the function returns, so the content is on disk before the caller
    // reads it. Each test passes its own name so that tests run at the same time do not share a
    // file.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = ::testing::TempDir() + "korin_unit_spec_" + name + ".cfg";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path;
    }
};

TEST_F(unit_file_on_disk_test, crlf_file_reads_like_the_lf_text) {
    const auto result = read_unit_specification(write("crlf", with_crlf(every_key)));
    ASSERT_TRUE(result.parsed.has_value());
    expect_record(*result.parsed, every_key_record);
}

TEST_F(unit_file_on_disk_test, file_is_read_whole_past_nul_bytes) {
    // The NUL comes before the timings. A reader that treated the content as a C string would stop
    // there, find no timings and refuse the file.
    const std::string text = header + "free\0text\n"s + timings() + entry(config::lb_off_basetime.key, "150");
    const auto result = read_unit_specification(write("nul", text));
    ASSERT_TRUE(result.parsed.has_value());
    expect_record(*result.parsed, timed([](unit_specification& s) { s.lb_off_base_time_ms = 150; }));
}

TEST_F(unit_file_on_disk_test, missing_file_is_refused) {
    // The tests never create this directory, so opening fails whatever earlier runs left behind.
    // The result must be cannot_open, not the refusal for an empty file.
    const std::string path = ::testing::TempDir() + "korin_unit_spec_absent/unit_specification.cfg";
    const auto result = read_unit_specification(path);
    EXPECT_FALSE(result.parsed.has_value());
    EXPECT_EQ(result.refusal, unit_refusal::cannot_open);
}

}  // namespace
}  // namespace korin
