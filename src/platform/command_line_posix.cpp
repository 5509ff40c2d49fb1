// The command line on Linux: already bytes, UTF-8 by custom.
#include "platform/command_line.h"

namespace korin::platform {

// Copies argv unchanged, and quotes an argument only where a shell could read it differently.
std::vector<std::string> command_line_arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::string quoted_argument(std::string_view utf8) {
    // An empty argument needs quotes, or the shell would drop it.
    bool plain = !utf8.empty();
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || b >= 0x80;
        if (!word && std::string_view("_./:@%+=,-").find(c) == std::string_view::npos) plain = false;
    }
    if (plain) return std::string(utf8);
    std::string out = "'";
    // Nothing escapes inside single quotes, so an apostrophe closes them, adds \' and reopens:
    // it's becomes 'it'\''s'.
    for (const char c : utf8) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace korin::platform
