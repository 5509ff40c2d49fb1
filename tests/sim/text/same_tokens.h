// What stays the same between korin-sim's two languages on each line of a text: numbers,
// keys and quoted values. A translation that loses, adds or changes one is wrong.
#pragma once

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korin::sim::testing {

inline std::vector<std::multiset<std::string>> tokens_by_line(const std::string& text) {
    static const std::regex token(R"("[^"]*"|#[A-Z0-9_]+|-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?)");
    std::vector<std::multiset<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), token); it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        lines.push_back(found);
    }
    return lines;
}

// Whether a text has Japanese in it, not the English left in place.
inline bool has_japanese(const std::string& text) {
    return text.find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEF") != std::string::npos;
}

// The English words left in a Japanese text, outside quoted values: none but the names the
// Japanese keeps as they are (keys, field names, the product's name).
inline std::vector<std::string> english_words(const std::string& text, const std::set<std::string>& kept = {}) {
    static const std::regex quoted(R"("[^"]*")");
    static const std::regex word("[a-z]{3,}");
    const std::string bare = std::regex_replace(text, quoted, "");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(bare.begin(), bare.end(), word); it != std::sregex_iterator(); ++it)
        if (!kept.count(it->str())) found.push_back(it->str());
    return found;
}

}  // namespace korin::sim::testing
