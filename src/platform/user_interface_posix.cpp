// The user's language and terminal on POSIX: the locale variables, and bytes as they are.
#include <cstdlib>

#include "platform/user_interface.h"

namespace korin::platform {

std::string language_of_locale(const std::string& locale) {
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code.empty() || code == "C" || code == "POSIX") return "en";
    return code;
}

std::string user_interface_language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return language_of_locale(value);
    }
    return "en";
}

void show_utf8_on_console() {}

}  // namespace korin::platform
