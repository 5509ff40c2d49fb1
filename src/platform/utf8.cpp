// The one UTF-8 decoder and encoder.
#include "platform/utf8.h"

namespace korin::platform {

namespace {

// The length of the sequence a byte begins, 0 for a byte that begins none (a continuation
// byte, C0 and C1, which only overlong forms use, and F5 to FF, past U+10FFFF).
std::size_t sequence_length(unsigned char lead) {
    return lead < 0x80                  ? 1
           : lead >= 0xC2 && lead < 0xE0 ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4
                                         : 0;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequence_length(lead);
    if (length == 1) {
        ++i;
        return lead;
    }
    if (length == 0 || length > text.size() - i) {
        ++i;
        return std::nullopt;
    }
    char32_t c = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (!is_continuation(next)) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return std::nullopt;
    }
    i += length;
    return c;
}

std::size_t unfinished_utf8(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto b = static_cast<unsigned char>(text[text.size() - back]);
        if (is_continuation(b)) continue;
        const std::size_t length = sequence_length(b);
        if (length <= back) return 0;
        // Finished with the least and with the greatest continuation bytes: the characters
        // these bytes may begin run between the two, and where any of them is valid, one of
        // those two is (overlong forms lie below, values past U+10FFFF above, and the
        // surrogates fill whole blocks of 64 and the top of ED's block).
        char least[4];
        char greatest[4];
        for (std::size_t k = 0; k < length; ++k) {
            least[k] = k < back ? text[text.size() - back + k] : '\x80';
            greatest[k] = k < back ? text[text.size() - back + k] : '\xBF';
        }
        std::size_t at = 0;
        if (decode_utf8(std::string_view(least, length), at)) return back;
        at = 0;
        if (decode_utf8(std::string_view(greatest, length), at)) return back;
        return 0;
    }
    return 0;
}

utf16_character utf16_of(char32_t c) {
    if (c < 0x10000) return {{static_cast<char16_t>(c), 0}, 1};
    return {{static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))},
            2};
}

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) units += utf16_of(decode_utf8(text, i).value_or(replacement_character)).count;
    return units;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace korin::platform
