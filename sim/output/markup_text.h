// Text inside an SVG or HTML document, as element content or a quoted attribute value.
#pragma once

#include <string>
#include <string_view>

namespace korin::sim {

// The markup characters as entities; control characters, which XML 1.0 text does not
// allow, are left out (a tab is kept).
inline std::string escaped_markup(std::string_view text) {
    std::string s;
    for (char c : text) {
        switch (c) {
            case '&': s += "&amp;"; break;
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '"': s += "&quot;"; break;
            case '\'': s += "&apos;"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') s += c;
        }
    }
    return s;
}

}  // namespace korin::sim
