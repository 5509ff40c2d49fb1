// The command line in Japanese: CLI11's help aligned by display width, and each kind of
// parse mistake told in Japanese, the English word for word as CLI11 says it.
#include "sim/commands/command_line_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/text/messages.h"

namespace korin::sim {
namespace {

// A small command line with one subcommand is built with the real help texts, then either asked
// for its help or given arguments to parse, and what the user would read is compared in English
// and Japanese. The texts are fetched while the object is constructed, so the language has to be
// chosen before that. Each case builds a new object, so no parsed value or language carries over
// from the one before.
struct app_under_test {
    CLI::App app{"korin-sim"};
    CLI::App* import = nullptr;
    std::string log, out;
    double speed = 0.0;
    bool force = false, update = false;

    app_under_test() {
        app.require_subcommand(1);
        import = app.add_subcommand("import", say(message::help_import));
        import->add_option("LOG", log, say(message::help_log_file))->required();
        import->add_option("--speed", speed, say(message::help_speed));
        import->add_option("--out", out, say(message::help_out));
        CLI::Option* forcing = import->add_flag("--force", force, say(message::help_force));
        import->add_flag("--update", update, say(message::help_update))->excludes(forcing);
        speak_users_language(app);
    }

    // What the user reads for these arguments: the mistake, or "" when they parse.
    std::string mistake(std::vector<std::string> arguments) {
        // CLI11 takes the first argument for the program's name and does not parse it.
        arguments.insert(arguments.begin(), "korin-sim");
        std::vector<char*> argv;
        // The pointers lead into the strings of arguments, so they are taken only after the
        // insert, which may move the strings, and the vector must not change until parse returns.
        for (std::string& a : arguments) argv.push_back(a.data());
        try {
            app.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError& e) {
            return command_line_mistake(e);
        }
        return "";
    }
};

class command_line_words_test : public ::testing::Test {
protected:
    // The chosen language outlives the test that chose it, so it is put back even when an
    // assertion ended the test early.
    void TearDown() override { choose_language(language::english); }
};

TEST_F(command_line_words_test, help_in_japanese_aligns_every_description_at_one_display_column) {
    choose_language(language::japanese);
    app_under_test t;
    const std::string help = t.import->help();
    EXPECT_NE(help.find("使い方: import [オプション] LOG"), std::string::npos) << help;
    EXPECT_NE(help.find("引数:"), std::string::npos) << help;
    std::istringstream lines(help);
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        // An option's row: its description, which is Japanese, begins at column 30.
        if (line.rfind("  -", 0) != 0 && line.rfind("  LOG", 0) != 0) continue;
        // The search starts past the two-space indent, so the first double space found is the gap
        // between the option and its description.
        const std::size_t at = line.find("  ", 3);
        ASSERT_NE(at, std::string::npos) << line;
        // The width is measured up to the first character of the description, in display columns
        // and not bytes, since Japanese letters take several bytes and two columns.
        EXPECT_EQ(display_width(line.substr(0, line.find_first_not_of(' ', at))), 30u) << line;
        ++rows;
    }
    // LOG, the four options and CLI11's own --help; without the count, a help text with no
    // matching row would pass.
    EXPECT_EQ(rows, 6) << help;
}

TEST_F(command_line_words_test, every_kind_of_mistake_is_told_in_each_language) {
    struct mistake_case {
        std::vector<std::string> arguments;
        const char* english;
        const char* japanese;
    };
    // The message need not follow the order typed: "y z" is reported as "z y", and --update before
    // --force is still told as --force excluding --update.
    const mistake_case cases[] = {
        {{}, "A subcommand is required", "コマンドを指定してください（run、replay、import、check、indices）"},
        {{"import"}, "LOG is required", "LOG を指定してください"},
        {{"import", "x", "--frames"}, "The following argument was not expected: --frames", "次の引数は使えません: --frames"},
        {{"import", "x", "y", "z"}, "The following arguments were not expected: z y", "次の引数は使えません: z y"},
        {{"import", "x", "--out="}, "--out: 1 required TEXT missing", "--out: 値（テキスト）が 1 個足りません"},
        {{"import", "x", "--speed", "fast"}, "Could not convert: --speed = fast", "--speed の値 fast は数として読めません"},
        {{"import", "x", "--update", "--force"}, "--force excludes --update", "--force と --update は同時に使えません"},
    };
    for (const mistake_case& c : cases) {
        for (language in : {language::english, language::japanese}) {
            // Must come before the app is built, as its constructor already fetches the texts in
            // the current language.
            choose_language(in);
            app_under_test t;
            const std::string said = t.mistake(c.arguments);
            // The mistake and the hint at --help each end in a newline, and both must be in the
            // language under test.
            const std::string want = std::string(in == language::english ? c.english : c.japanese) + "\n" +
                                     say(message::cli_more_help) + "\n";
            EXPECT_EQ(said, want);
        }
    }
    // The English ends as CLI11's own does.
    EXPECT_EQ(say_in(language::english, message::cli_more_help), "Run with --help for more information.");
}

}  // namespace
}  // namespace korin::sim
