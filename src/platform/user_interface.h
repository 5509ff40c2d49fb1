// The user's side of a program's terminal: which language the user reads, and text that
// reaches the console as the characters it holds.
#pragma once

#include <string>

namespace korin::platform {

// The user interface language as an ISO 639 code ("ja", "en", ...). On POSIX the first set
// of LC_ALL, LC_MESSAGES and LANG, as the C library takes them ("C" and "POSIX" are "en");
// on Windows the user's interface language.
std::string user_interface_language();

#ifndef _WIN32
// The language code of a POSIX locale name: "ja_JP.UTF-8" gives "ja", "C" gives "en".
std::string language_of_locale(const std::string& locale);
#endif

// Makes the standard output and error streams show UTF-8 text correctly: on a Windows
// console as wide characters; through a pipe or into a file, and on POSIX, as the bytes
// they are. Call once, before anything is printed.
void show_utf8_on_console();

}  // namespace korin::platform
