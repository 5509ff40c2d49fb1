// UTF-8, the text of korin inside: the one decoder every reader of outside bytes uses (paths,
// unit specifications, beacon logs, the console), and the one encoder. The decoder allocates
// nothing, so the plug-in may use it inside a frame or an event call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korin::platform {

constexpr char32_t replacement_character = 0xFFFD;

// The UTF-8 character at text[i] (i < text.size()), i moved past it. Where the bytes there
// are no UTF-8 (a byte that begins no character, a sequence cut short, an overlong form, a
// surrogate, a value past U+10FFFF), nothing, and i moved one byte on: each caller says
// what such a byte becomes for its reader (U+FFFD in a Windows name, \xNN in a message).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i);

// How many bytes at the end of text begin a character that more bytes could still finish
// (0 to 3): a stream written in pieces keeps them for the next piece.
std::size_t unfinished_utf8(std::string_view text);

// The UTF-16 form of a character (at most U+10FFFF, no surrogate): one unit, or a pair.
struct utf16_character {
    char16_t unit[2];
    std::size_t count;
};
utf16_character utf16_of(char32_t c);

// How many UTF-16 units text takes as Windows names it: a byte that is no UTF-8 is one
// U+FFFD.
std::size_t utf16_length(std::string_view text);

// Appends the character c (at most U+10FFFF, no surrogate) to out as UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace korin::platform
