// korin-sim indices on a terminal: the tables in the user's language, each column starting
// at one display column on every line, however wide its characters.
#include "sim/tools/indices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/text/messages.h"
#include "vocabulary/signals.h"

namespace korin::sim {
namespace {

// The display column at which the text after the n-th run of blanks begins.
std::size_t column_of(const std::string& line, int n) {
    std::size_t at = 0;
    for (int k = 0; k <= n; ++k) {
        at = line.find_first_not_of(' ', line.find(' ', at));
        if (at == std::string::npos) return std::string::npos;
    }
    return display_width(line.substr(0, at));
}

std::vector<std::string> panel_table(language in) {
    choose_language(in);
    std::ostringstream out;
    write_indices(out, false);
    choose_language(language::english);
    std::istringstream lines(out.str());
    std::vector<std::string> table;
    std::string line;
    std::getline(lines, line);  // the title
    while (std::getline(lines, line) && !line.empty()) table.push_back(line);
    return table;
}

TEST(indices_test, the_terminal_tables_speak_the_language_and_align_by_display_width) {
    for (language in : {language::english, language::japanese}) {
        const std::vector<std::string> table = panel_table(in);
        ASSERT_EQ(table.size(), panel::rows.size() + 1);
        // The meaning starts at one column on the heading and every row, and is the vocabulary's.
        const std::size_t meaning_at = column_of(table.front(), 3);
        for (std::size_t r = 0; r < panel::rows.size(); ++r) {
            const std::string& line = table[r + 1];
            SCOPED_TRACE(line);
            const std::string_view meaning =
                in == language::japanese ? panel::rows[r].signal.meaning_ja : panel::rows[r].signal.meaning;
            ASSERT_GE(line.size(), meaning.size());
            EXPECT_EQ(line.substr(line.size() - meaning.size()), meaning);
            EXPECT_EQ(display_width(line) - display_width(meaning), meaning_at);
        }
    }
    EXPECT_NE(panel_table(language::japanese).front().find("インデックス"), std::string::npos);
}

}  // namespace
}  // namespace korin::sim
