// Lines of a text file.
#include "vocabulary/text_lines.h"

namespace korin {

// Cuts text in one forward pass and gives at least one line, so parse_unit_specification can read
// lines[0] unchecked.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            // A carriage return ending this last line stays: "a\r\nb\r" gives "a" and "b\r".
            lines.push_back(text.substr(start));
            return lines;
        }
        std::size_t end = feed;
        // Without end > start, a feed at position 0 would read before text.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
}

}  // namespace korin
