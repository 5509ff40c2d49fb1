// Text as a JSON string, for the report's data and the cab page's answers alike.
#pragma once

#include <string>
#include <string_view>

namespace korin::sim {

// text as a quoted JSON string appended to out; one that can stand inside a <script>
// element too, as no "</script>" can form.
inline void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace korin::sim
