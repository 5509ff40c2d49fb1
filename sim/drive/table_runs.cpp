// Cutting a scenario's repeated tables out of its text, line by line, reading past strings
// and arrays as TOML writes them.
#include "sim/drive/table_runs.h"

#include <utility>

namespace korin::sim {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool three(std::string_view line, std::size_t at, char quote) {
    return at + 3 <= line.size() && line[at] == quote && line[at + 1] == quote && line[at + 2] == quote;
}

// What a line that opens with '[' heads: the index of its array among names, or -1 for
// any other table (and for what only looks like one; the parser judges it).
int header_of(std::string_view line, const std::vector<std::string_view>& names) {
    if (line.substr(0, 2) != "[[") return -1;
    const std::size_t close = line.find("]]", 2);
    if (close == std::string_view::npos) return -1;
    std::size_t after = close + 2;
    while (after < line.size() && blank(line[after])) ++after;
    if (after < line.size() && line[after] != '#') return -1;
    const std::string_view name = line.substr(2, close - 2);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// Where a line leaves the reading: inside a multi-line string, and how many brackets and
// braces of a value are still open.
class value_state {
public:
    bool at_top() const { return open_ == none && depth_ == 0; }

    void read(std::string_view line) {
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n) {
            if (open_ != none) {
                const char quote = open_ == basic ? '"' : '\'';
                if (open_ == basic && line[i] == '\\') {
                    i += 2;
                } else if (three(line, i, quote)) {
                    // Up to two more quotes are the string's own last characters.
                    i += 3;
                    for (int extra = 0; extra < 2 && i < n && line[i] == quote; ++extra) ++i;
                    open_ = none;
                } else {
                    ++i;
                }
                continue;
            }
            const char c = line[i];
            if (c == '#') return;
            if (c == '"' || c == '\'') {
                if (three(line, i, c)) {
                    open_ = c == '"' ? basic : literal;
                    i += 3;
                    continue;
                }
                // A string of one line: to its closing quote, past escaped ones in a basic string.
                for (++i; i < n && line[i] != c; ++i)
                    if (c == '"' && line[i] == '\\') ++i;
                ++i;
                continue;
            }
            if (c == '[' || c == '{') ++depth_;
            if ((c == ']' || c == '}') && depth_ > 0) --depth_;
            ++i;
        }
    }

private:
    enum { none, basic, literal } open_ = none;
    std::size_t depth_ = 0;
};

}  // namespace

cut_tables cut_table_runs(std::string_view text, const std::vector<std::string_view>& names, std::size_t run_bytes) {
    cut_tables cut;
    cut.runs.resize(names.size());
    std::vector<std::pair<std::size_t, std::size_t>> taken;  // [begin, end) of the text, in order

    int open_name = -1;
    std::size_t open_begin = 0;
    std::uint32_t open_line = 0;
    auto close_table = [&](std::size_t end) {
        if (open_name < 0) return;
        std::vector<table_run>& runs = cut.runs[static_cast<std::size_t>(open_name)];
        const std::size_t size = end - open_begin;
        if (!runs.empty() && runs.back().text.data() + runs.back().text.size() == text.data() + open_begin &&
            runs.back().text.size() + size <= run_bytes) {
            runs.back().text = std::string_view(runs.back().text.data(), runs.back().text.size() + size);
            ++runs.back().tables;
        } else {
            runs.push_back({text.substr(open_begin, size), open_line, 1});
        }
        if (!taken.empty() && taken.back().second == open_begin)
            taken.back().second = end;
        else
            taken.emplace_back(open_begin, end);
        open_name = -1;
    };

    value_state state;
    std::uint32_t line_number = 1;
    for (std::size_t pos = 0; pos < text.size(); ++line_number) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        std::size_t first = 0;
        while (first < line.size() && blank(line[first])) ++first;
        if (state.at_top() && first < line.size() && line[first] == '[') {
            close_table(pos);
            const int name = header_of(line.substr(first), names);
            if (name >= 0) {
                open_name = name;
                open_begin = pos;
                open_line = line_number;
            }
        } else {
            state.read(line);
        }
        pos = end + 1;
    }
    close_table(text.size());

    // The rest keeps each taken line's end.
    std::size_t size = text.size();
    for (const auto& [begin, end] : taken)
        for (std::size_t i = begin; i < end; ++i) size -= text[i] == '\n' ? 0 : 1;
    cut.rest.reserve(size);
    std::size_t from = 0;
    for (const auto& [begin, end] : taken) {
        cut.rest.append(text.substr(from, begin - from));
        for (std::size_t i = begin; i < end; ++i)
            if (text[i] == '\n') cut.rest += '\n';
        from = end;
    }
    cut.rest.append(text.substr(from));
    return cut;
}

}  // namespace korin::sim
