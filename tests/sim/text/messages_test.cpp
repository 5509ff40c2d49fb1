// korin-sim's two languages: every message has both, with the same places, and a Japanese
// user's check says the same numbers, keys and lines as an English user's.
#include "sim/text/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/user_interface.h"
#include "sim/text/system_reason.h"
#include "sim/tools/unit_check.h"
#include "sim/text/same_tokens.h"

namespace korin::sim {
namespace {

// Holds English and Japanese texts to the same content, first across the message table and then
// over the output of a whole unit check. places gathers three-character places such as {1} into a
// set, so a translation may reorder or repeat them but not drop or add one. The chosen language is
// shared state that system_reason and the check read for themselves, so check_in and the test that
// switches it directly set English again when done. The locale test likewise puts the environment
// back.
std::set<std::string> places(std::string_view form) {
    std::set<std::string> found;
    for (std::size_t at = form.find('{'); at != std::string_view::npos; at = form.find('{', at + 1))
        if (at + 2 < form.size() && form[at + 2] == '}') found.insert(std::string(form.substr(at, 3)));
    return found;
}

TEST(messages_test, every_message_has_its_translation_with_the_same_places) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(message::count); ++i) {
        const message_text& m = message_table()[i];
        SCOPED_TRACE(std::string(m.english));
        EXPECT_FALSE(m.english.empty());
        // Japanese text, not the English left in place.
        EXPECT_TRUE(testing::has_japanese(std::string(m.japanese)) || m.english == "korin-sim: ")
            << "no Japanese: " << m.japanese;
        EXPECT_EQ(places(m.english), places(m.japanese));
    }
}

TEST(messages_test, places_are_filled_alike_in_both_languages) {
    for (language in : {language::english, language::japanese}) {
        const std::string said = say_in(in, message::refused_no_value_line, {"16", "\"#EB\""});
        EXPECT_NE(said.find("16"), std::string::npos) << said;
        EXPECT_NE(said.find("\"#EB\""), std::string::npos) << said;
        // Neither value holds a brace, so one found here can only come from the message's own
        // form, as a place left unfilled.
        EXPECT_EQ(said.find('{'), std::string::npos) << said;
    }
    // A value that looks like a place is printed as it is.
    EXPECT_EQ(say_in(language::english, message::cannot_write, {"{2}.csv"}), "cannot write {2}.csv");
}

TEST(messages_test, display_width_counts_wide_characters_twice) {
    EXPECT_EQ(display_width("notch 1"), 7u);
    // Three wide characters at 2 columns and one digit at 1: 3 * 2 + 1 = 7, the same as the
    // English above.
    EXPECT_EQ(display_width("ノッチ1"), 7u);
    // Seven wide characters and two half-width parentheses: 7 * 2 + 2 = 16.
    EXPECT_EQ(display_width("既定値(キーなし)"), 16u);
}

TEST(messages_test, system_reasons_come_from_the_table_alike_on_every_platform) {
    struct reason_case {
        std::error_code error;
        const char* english;
        const char* japanese;
    };
    // make_error_code gives the generic category, whose numbers are errno values. The Windows row
    // has the system category, where 5 is access denied while errno 5 is an input/output error, so
    // a lookup cannot go by the number alone.
    const reason_case cases[] = {
        {std::make_error_code(std::errc::permission_denied), "Permission denied", "アクセスが拒否されました"},
        {std::make_error_code(std::errc::no_space_on_device), "No space left on device", "ディスクに空きがありません"},
        {std::make_error_code(std::errc::read_only_file_system), "Read-only file system", "読み取り専用のファイルシステムです"},
        // What Windows says as its own error reads as the POSIX one.
        {std::error_code(static_cast<int>(std::errc::is_a_directory), std::generic_category()), "Is a directory",
         "フォルダーです"},
#ifdef _WIN32
        {std::error_code(5, std::system_category()), "Permission denied", "アクセスが拒否されました"},  // ERROR_ACCESS_DENIED
#endif
    };
    for (const reason_case& c : cases) {
        choose_language(language::english);
        EXPECT_EQ(system_reason(c.error), c.english);
        choose_language(language::japanese);
        EXPECT_EQ(system_reason(c.error), c.japanese);
    }
    choose_language(language::english);
}

TEST(messages_test, lang_names_the_two_languages) {
    EXPECT_EQ(language_named("en"), language::english);
    EXPECT_EQ(language_named("ja"), language::japanese);
    // "jp" is the country's code, not the language's; it gets no value rather than a guess at
    // Japanese.
    EXPECT_EQ(language_named("jp"), std::nullopt);
    EXPECT_EQ(language_of_user("ja"), language::japanese);
    EXPECT_EQ(language_of_user("de"), language::english);
}

#ifndef _WIN32
// The locale variables in the C library's precedence.
TEST(messages_test, user_language_follows_the_locale_variables) {
    struct locale_case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* language;
    };
    const std::vector<locale_case> cases{
        {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {nullptr, nullptr, "ja_JP.eucJP", "ja"},
        {nullptr, nullptr, "ja", "ja"},
        {nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", "ja"},
        {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},
        {"ja_JP.UTF-8", "C", "C", "ja"},
        {"", "", "ja_JP.UTF-8", "ja"},  // an empty variable is not set
    };
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies, because setenv may invalidate a pointer that getenv gave earlier. nullopt keeps an
    // unset variable apart from an empty one, so that the last loop can unset it again.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    for (const locale_case& c : cases) {
        const char* values[] = {c.lc_all, c.lc_messages, c.lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        // The answer has to follow the environment at each call: one remembered from the first
        // case would fail the "en" rows. EXPECT rather than ASSERT lets a failed case go on to the
        // restoring loop.
        EXPECT_EQ(platform::user_interface_language(), c.language)
            << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)") << " LC_MESSAGES="
            << (c.lc_messages ? c.lc_messages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
    for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}
#endif

std::string check_in(language in, const std::string& path, bool strict, int& status) {
    choose_language(in);
    std::ostringstream out;
    status = check_unit_specification(path, strict, out);
    choose_language(language::english);
    return out.str();
}

TEST(messages_test, a_japanese_check_says_the_same_numbers_keys_and_lines) {
    const std::string folder = ::testing::TempDir();
    // The first body packs many mistakes into one file, so that a single check prints many kinds
    // of line. The others have too few timings, end in a key with no value line, or start with a
    // byte order mark.
    const std::vector<std::pair<std::string, std::string>> files{
        {"mistakes", "UNITSPEC1400\n#P2_MAX_SPEED\n95 km/h\n#EB \n1\n#P2_TIMING\n20\n#P1_TIMING\n10\n#P3_TIMING\n"
                     "30\n#P4_TIMING\n-5\n#P5_TIMING\n50\n#P6_TIMING\n60\n#P7_TIMING\n70\n#P8_TIMING\n80\n"
                     "#LB_OFF_BASETIME\n150 \n#ELECTRICBRAKE_TURNON_NOTCH\n0\n#ELECTRICBRAKE_TURN_ON_NOTCH\n0\n"
                     "#LB_ON_BASETIME\n0\n#LB_ON_BASETIME\n5\n#P2_MAX_SPEED\n1\n"},
        {"refused_timings", "UNITSPEC1400\n#P1_TIMING\n10\n"},
        {"refused_value_line", "UNITSPEC1400\n#P1_TIMING\n10\n#EB"},
        {"refused_bom", "\xEF\xBB\xBFUNITSPEC1400\n"},
    };
    for (const auto& [name, body] : files) {
        SCOPED_TRACE(name);
        const std::string path = folder + "korin_messages_" + name + ".cfg";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the check opens it. Binary mode keeps \n from becoming \r\n on Windows.
        std::ofstream(path, std::ios::binary) << body;
        int english_status = -1, japanese_status = -1;
        const std::string english = check_in(language::english, path, true, english_status);
        const std::string japanese = check_in(language::japanese, path, true, japanese_status);
        EXPECT_EQ(english_status, japanese_status);
        // Without this, a check that printed English both times would pass the comparison below.
        EXPECT_NE(english, japanese);
        // Compared line by line as multisets: the order within a line is free, but a number said
        // twice in one language must be said twice in the other, and the number of lines must
        // match.
        EXPECT_EQ(testing::tokens_by_line(english), testing::tokens_by_line(japanese)) << english << "\n" << japanese;
    }
}

}  // namespace
}  // namespace korin::sim
