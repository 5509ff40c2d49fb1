// Paths as UTF-8 text and back. Windows names files in UTF-16, Linux in bytes (UTF-8 by
// custom); text inside korin is UTF-8 on both, so names cross here and nowhere else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korin::platform {

constexpr char32_t replacement_character = 0xFFFD;

// Appends the character c (at most U+10FFFF, no surrogate) to out as UTF-8.
void append_utf8(std::string& out, char32_t c);

// The UTF-8 character at text[i], i moved past it; nothing, and i moved one byte on, where
// the bytes there are not UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i);

// The path as UTF-8: on Windows converted from UTF-16 (an unpaired surrogate becomes
// U+FFFD), elsewhere the bytes as they are. Never throws on a strange name.
std::string path_text(const std::filesystem::path& path);

// The path named by UTF-8 text: on Windows converted to UTF-16 (a byte that is not UTF-8
// becomes U+FFFD), elsewhere the bytes as they are.
std::filesystem::path path_from_text(std::string_view utf8);

}  // namespace korin::platform
