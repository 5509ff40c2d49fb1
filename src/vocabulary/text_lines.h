// The lines of a text file as the plug-in reads them, and the blanks and digits in them:
// one reading for the plug-in and for korin-sim's check of the same file.
#pragma once

#include <string_view>
#include <vector>

namespace korin {

// Split at line feeds, a carriage return before one dropped. Text ending in a line feed has
// one empty line after it; an empty text is one empty line. The lines point into text.
std::vector<std::string_view> split_lines(std::string_view text);

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace korin
