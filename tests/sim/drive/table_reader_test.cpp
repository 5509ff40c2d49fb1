// One table of a scenario's TOML: values by type and range, and the file, line and dotted
// key of each mistake.
#include "sim/drive/table_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/drive/scenario.h"
#include "sim/text/messages.h"

namespace korin::sim {
namespace {

// Reads [train] of text with read, and returns the message it raises.
std::string error_of(const std::string& text, const std::function<void(table_reader&)>& read) {
    const toml::table root = toml::parse(text, std::string_view("drive.toml"));
    table_reader r(*root["train"].as_table(), "train", "drive.toml");
    try {
        read(r);
    } catch (const scenario_error& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(table_reader, names_file_line_and_dotted_key_of_each_mistake) {
    struct broken {
        std::string keys;
        std::function<void(table_reader&)> read;
        std::string message;
    };
    const broken cases[]{
        {"a = \"x\"\n", [](table_reader& r) { r.real("a"); }, "drive.toml:3: key \"train.a\": expected a number, found string"},
        {"a = inf\n", [](table_reader& r) { r.real("a"); }, "drive.toml:3: key \"train.a\": expected a finite number"},
        {"a = 1.5\n", [](table_reader& r) { r.integer("a"); }, "key \"train.a\": expected a whole number, found floating-point"},
        {"a = 4294967296\n", [](table_reader& r) { r.integer("a"); }, "key \"train.a\": out of the 32-bit range"},
        {"a = 7\n", [](table_reader& r) { r.integer_in("a", 0, 1, 5, "the notches"); },
         "drive.toml:3: key \"train.a\": 7 is out of range: must be from 1 to 5 (the notches)"},
        {"a = 7.5\n", [](table_reader& r) { r.real_in("a", 0.0, 0.0, 2.5, "m"); }, "key \"train.a\": must be from 0 to 2.5 m"},
        {"a = -1\n", [](table_reader& r) { r.non_negative("a", 0.0); }, "key \"train.a\": must not be negative"},
        // A missing key has no line of its own: the table's header stands for it.
        {"", [](table_reader& r) { r.required_real("a"); }, "drive.toml:2: key \"train.a\": missing (a number is required)"},
        {"a = 1\n", [](table_reader& r) { r.boolean("a"); }, "key \"train.a\": expected true or false, found integer"},
        {"a = [1.0, \"x\"]\n", [](table_reader& r) { r.reals("a"); }, "key \"train.a\": expected numbers in the array, found string"},
        {"a = [-1.0]\n", [](table_reader& r) { r.reals("a"); }, "key \"train.a\": expected finite numbers of at least 0"},
        {"a = [\"x\", 2]\n", [](table_reader& r) { r.texts("a"); }, "key \"train.a\": expected strings in the array, found integer"},
        {"a = 1\n", [](table_reader& r) { r.tables("a"); }, "key \"train.a\": expected [[train.a]] tables"},
        {"a = 1\n", [](table_reader& r) { r.table("a"); }, "key \"train.a\": expected a [train.a] table, found integer"},
        // Only the keys asked for are known; the rest is named with them.
        {"a = 1\nb = 2\nc = 3\n", [](table_reader& r) { r.integer("c"); r.has("a"); r.no_other_keys(); },
         "drive.toml:4: key \"train.b\": not a known key here; known keys: a, c"},
    };
    for (const broken& c : cases) {
        const std::string text = "\n[train]\n" + c.keys;
        SCOPED_TRACE(c.keys);
        const std::string message = error_of(text, c.read);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(table_reader, reads_values_defaults_and_both_forms_of_a_table_list) {
    const toml::table root = toml::parse("[train]\nn = 3\nx = 2\nnames = [\"a\", \"b\"]\n[train.one]\nk = 1\n"
                                         "[[train.many]]\nk = 1\n[[train.many]]\nk = 2\n");
    table_reader r(*root["train"].as_table(), "train", "drive.toml");
    EXPECT_EQ(r.integer("n", 0), 3);
    EXPECT_EQ(r.integer("absent", 9), 9);
    EXPECT_EQ(r.real("x", 0.0), 2.0);  // a whole number is a number too
    EXPECT_EQ(r.texts("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.tables("one").size(), 1u);
    EXPECT_EQ(r.tables("many").size(), 2u);
    EXPECT_TRUE(r.tables("absent_list").empty());
    EXPECT_EQ(r.line_of("x"), 3);
    EXPECT_NO_THROW(r.no_other_keys());
}

}  // namespace
}  // namespace korin::sim

namespace korin::sim {
namespace {

// What toml++ says of a file that is no TOML: its own English for an English user, the
// table's Japanese for a Japanese one, the quoted characters and keys kept.
TEST(table_reader, toml_mistakes_in_the_users_language) {
    struct mistake_case {
        const char* text;
        const char* japanese;
    };
    const mistake_case cases[] = {
        {"duration_s = 10\n[train\n", "テーブルの見出しの読み取り中: ']' が必要な所に改行があります"},
        {"duration_s = 1x\n", "数値の読み取り中: 数字が必要な所に 'x' があります"},
        {"duration_s = 10\nduration_s = 11\n", "キーと値の組の読み取り中: \"duration_s\" がもう一度書かれています"},
        {"name = abc\n", "値の読み取り中: TOML の値として読めません（文字列には引用符が必要です）"},
        {"x = [1, 2\n", "配列の読み取り中: ファイルが途中で終わっています"},
    };
    for (const mistake_case& c : cases) {
        std::string description;
        try {
            (void)toml::parse(c.text, std::string_view("drive.toml"));
        } catch (const toml::parse_error& e) {
            description = std::string(e.description());
        }
        SCOPED_TRACE(description);
        ASSERT_FALSE(description.empty());
        EXPECT_EQ(toml_mistake(description), description);
        choose_language(language::japanese);
        EXPECT_EQ(toml_mistake(description), c.japanese);
        choose_language(language::english);
    }
}

}  // namespace
}  // namespace korin::sim
