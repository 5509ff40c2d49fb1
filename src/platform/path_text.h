// Paths as UTF-8 text and back. Windows names files in UTF-16, Linux in bytes (UTF-8 by
// custom); text inside korin is UTF-8 on both, so names cross here and nowhere else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korin::platform {

// The path as UTF-8: on Windows converted from UTF-16 (an unpaired surrogate becomes
// U+FFFD), elsewhere the bytes as they are. Never throws on a strange name.
std::string path_text(const std::filesystem::path& path);

// The path named by UTF-8 text: on Windows converted to UTF-16 (a byte that is not UTF-8
// becomes U+FFFD), elsewhere the bytes as they are.
std::filesystem::path path_from_text(std::string_view utf8);

}  // namespace korin::platform
