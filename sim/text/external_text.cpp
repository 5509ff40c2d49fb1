// Outside text made readable UTF-8.
#include "sim/text/external_text.h"

#include <array>
#include <optional>

#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace korin::sim {

namespace {

// Code page 932's double-byte characters, one row of UTF-8 per lead byte.
constexpr const char* cp932_rows[] = {
#include "sim/text/cp932_table.inc"
};

// Lead bytes form two blocks. The bytes 0xA1 to 0xDF between them are half-width katakana, single
// bytes that take no trail.
bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The character of a lead and trail byte pair; nothing where the pair means nothing.
std::optional<char32_t> cp932_pair(unsigned char lead, unsigned char trail) {
    // The second block's rows follow the first without a gap: 0x81 to 0x9F give rows 0 to 30, and
    // 0xE0 gives row 31. The caller must have checked both bytes, as nothing here guards the
    // index.
    const std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0xA0 - 0x81);
    // 0x7F is never a trail byte and has no column, so the bytes after it move down by one: 0x7E
    // gives column 62 and 0x80 gives column 63.
    const std::size_t column = trail < 0x7F ? trail - 0x40u : trail - 0x41u;
    const std::string_view text = cp932_rows[row];
    std::size_t at = 0;
    // UTF-8 characters differ in length, so the column is found by decoding from the row's start.
    // A row may stop early; the columns past its end have no character.
    for (std::size_t i = 0; i < column && at < text.size(); ++i) platform::decode_utf8(text, at);
    if (at >= text.size()) return std::nullopt;
    const auto c = platform::decode_utf8(text, at);
    // A replacement character in a row stands for a pair without meaning and keeps the columns
    // after it in place.
    if (!c || *c == platform::replacement_character) return std::nullopt;
    return c;
}

void append_escaped(std::string& out, unsigned char byte) {
    out += "\\x";
    out += platform::hexadecimal(byte, 2).view();
}

bool is_utf8(std::string_view line) {
    for (std::size_t i = 0; i < line.size();)
        if (!platform::decode_utf8(line, i)) return false;
    return true;
}

void append_cp932(std::string& out, std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            // The katakana keep their order in Unicode, so an offset is enough: 0xB1 is 0x10 past
            // 0xA1 and becomes U+FF71.
            platform::append_utf8(out, 0xFF61 + (b - 0xA1u));
        } else if (const auto c = is_lead(b) && i + 1 < line.size() && is_trail(static_cast<unsigned char>(line[i + 1]))
                                      ? cp932_pair(b, static_cast<unsigned char>(line[i + 1]))
                                      : std::nullopt) {
            platform::append_utf8(out, *c);
            // Skips the trail byte; the loop's own step covers the lead.
            ++i;
        } else {
            // Only this one byte is escaped. After a lead without a valid partner, the next byte
            // is judged afresh, so an ASCII character there is not swallowed.
            append_escaped(out, b);
        }
    }
}

}  // namespace

// Each line is judged by itself, so a single line in code page 932 does not change how the UTF-8
// lines around it are read.
std::string readable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (is_utf8(line))
            out += line;
        else
            append_cp932(out, line);
        // The last line gets no line feed that the input did not have; a text ending in one leaves
        // the loop through the empty remainder.
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

namespace {

bool is_control(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string single_line_text(std::string_view text) {
    std::string out;
    // Going byte by byte cannot split a character, since the bytes of a multi-byte UTF-8 character
    // are all 0x80 or above and never count as controls. Line feeds are escaped too, which keeps
    // the result on one line.
    for (const char c : readable_text(text)) {
        if (is_control(static_cast<unsigned char>(c)) && c != '\t')
            append_escaped(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string quoted_text(std::string_view piece) {
    const std::string decoded = readable_text(piece);
    std::string out;
    out.reserve(decoded.size());
    for (const char c : decoded) {
        if (c == '\t')
            out += "\\t";
        else if (is_control(static_cast<unsigned char>(c)))
            append_escaped(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string quoted_path(const std::filesystem::path& path) { return quoted_text(platform::path_text(path)); }

std::string terminal_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A run of printable ASCII, tabs and line feeds (a whole trace on the standard
        // output) goes as it is, without being decoded character by character.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto b = static_cast<unsigned char>(text[plain]);
            if (b >= 0x80 || (is_control(b) && b != '\t' && b != '\n')) break;
            ++plain;
        }
        if (plain > i) {
            out.append(text.substr(i, plain - i));
            i = plain;
            continue;
        }
        const std::size_t at = i;
        const auto c = platform::decode_utf8(text, i);
        const auto b = static_cast<unsigned char>(text[at]);
        if (!c) {
            append_escaped(out, b);
            // Steps exactly one byte past the bad one, wherever the failed decoding left i, so the
            // following bytes get their own chance to decode.
            i = at + 1;
        } else if (i == at + 1 && is_control(b) && b != '\t' && b != '\n') {
            append_escaped(out, b);
        } else {
            out.append(text.substr(at, i - at));
        }
    }
    return out;
}

// rdbuf(this) puts the filter in the stream's place and returns the buffer it had, which terminal_
// keeps for the real output. The stream must outlive the filter, whose destructor puts that buffer
// back.
terminal_filter::terminal_filter(std::ostream& stream) : stream_(stream), terminal_(stream.rdbuf(this)) {}

terminal_filter::~terminal_filter() {
    // An unfinished last line is still held in line_ and must go out before the old buffer
    // returns.
    pass_on();
    stream_.rdbuf(terminal_);
}

terminal_filter::int_type terminal_filter::overflow(int_type c) {
    // An end-of-file argument brings no character to store; the answer must differ from eof, which
    // would report failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    line_ += traits_type::to_char_type(c);
    if (line_.back() == '\n') pass_on();
    return c;
}

std::streamsize terminal_filter::xsputn(const char* s, std::streamsize n) {
    line_.append(s, static_cast<std::size_t>(n));
    if (line_.find('\n') != std::string::npos) pass_on();
    return n;
}

int terminal_filter::sync() {
    pass_on();
    return terminal_->pubsync();
}

void terminal_filter::pass_on() {
    if (line_.empty()) return;
    // Whole lines only, so that a line is judged UTF-8 or not as one piece.
    const std::size_t end = line_.rfind('\n');
    // With "ab\ncd" held, the first three characters go out and "cd" waits. Without a line feed
    // everything goes, which is how sync() shows a prompt that ends in none.
    const std::size_t whole = end == std::string::npos ? line_.size() : end + 1;
    const std::string shown = terminal_text(std::string_view(line_).substr(0, whole));
    terminal_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
    line_.erase(0, whole);
}

}  // namespace korin::sim
