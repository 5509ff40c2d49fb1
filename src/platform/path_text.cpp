// Paths as UTF-8 text and back.
#include "platform/path_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace korin::platform {

namespace {

// Converts names one character at a time on Windows, pairing surrogates on the way out and
// splitting them on the way in; on other systems both directions copy the bytes unchanged.
template <typename Wide>
std::string utf8_of_utf16(const Wide& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::uint16_t>(text[i]);
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<std::uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                c = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate still here had no partner, and append_utf8 takes none.
        if (c >= 0xD800 && c <= 0xDFFF) c = replacement_character;
        append_utf8(out, c);
    }
    return out;
}

}  // namespace

std::string path_text(const std::filesystem::path& path) {
#if defined(_WIN32)
    return utf8_of_utf16(path.native());
#else
    return path.native();
#endif
}

std::filesystem::path path_from_text(std::string_view utf8) {
#if defined(_WIN32)
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // decode_utf8 moves i itself, by one byte on failure, so the loop always ends.
        const utf16_character units = utf16_of(decode_utf8(utf8, i).value_or(replacement_character));
        for (std::size_t k = 0; k < units.count; ++k) wide += static_cast<wchar_t>(units.unit[k]);
    }
    return std::filesystem::path(wide);
#else
    return std::filesystem::path(std::string(utf8));
#endif
}

}  // namespace korin::platform
