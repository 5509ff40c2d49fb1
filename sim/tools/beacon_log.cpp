// Beacon log reader: the header line of each run, five lines and an empty line per beacon,
// and the closing line.
#include "sim/tools/beacon_log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <type_traits>

#include "sim/text/number_text.h"
#include "platform/floating_chars.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "platform/utf8.h"

namespace korin::sim {

namespace {

// Reads a beacon log in one pass and hands what it finds to a visitor. log_lines cuts the stream
// into numbered lines and read_beacon_log normalises and classifies them. At the first line of a
// beacon block, block_reader draws the next four lines from the same log_lines, so the loop goes
// on behind the block. A header has to come before beacons and closing lines. A line that fits
// nowhere ends the reading with a beacon_log_error, by which time the visitor may already hold
// earlier runs.
constexpr std::string_view rule = "------------ ";
constexpr std::string_view header_mark = " version : ";
constexpr std::string_view closing = "------------ module unloaded.";
// Ends in a blank that normalise strips when no value follows, so a block line without its
// location is refused as an unknown line.
constexpr std::string_view block_start = "---- called : ats_p2::do_passed_beacon location : ";

// The lines of a stream, read a buffer at a time: LF, CR LF and a lone CR all end a line.
class log_lines {
public:
    log_lines(std::istream& in, const std::string& source) : in_(in), source_(source) {}

    // The next line without its line end; false at the end of the text.
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (at_ == size_ && !fill()) {
                if (!any) return false;
                break;
            }
            const char c = buffer_[at_++];
            // CR ends a line at once; an LF right after it is dropped here on the next call, even
            // when the two fall into different buffers. any is still false then, so "a\r\n" gives
            // one line and no empty second.
            if (after_cr_) {
                after_cr_ = false;
                if (c == '\n') continue;
            }
            any = true;
            if (c == '\n') break;
            if (c == '\r') {
                after_cr_ = true;
                break;
            }
            // Tested before the character is added: 4096 bytes pass, the 4097th fails. number_
            // counts finished lines, hence the + 1.
            if (line.size() == beacon_log_longest_line)
                fail(number_ + 1, say(message::log_line_too_long, {decimal(beacon_log_longest_line)}));
            line += c;
        }
        ++number_;
        return true;
    }
    std::int64_t number() const { return number_; }

    [[noreturn]] void fail(std::int64_t line, const std::string& why) const {
        throw beacon_log_error(source_ + ":" + decimal(line) + ": " + why);
    }

private:
    bool fill() {
        // A short last read sets the fail state, yet its bytes still count; the end is reported on
        // the call after it.
        if (!in_) return false;
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        size_ = static_cast<std::size_t>(in_.gcount());
        at_ = 0;
        // A read error must not pass for the end of the file, or a truncated log would seem
        // complete.
        if (in_.bad()) fail(number_ + 1, say(message::log_cannot_read_further));
        return size_ > 0;
    }

    std::istream& in_;
    const std::string& source_;
    std::array<char, 65536> buffer_{};
    std::size_t at_ = 0, size_ = 0;
    bool after_cr_ = false;
    std::int64_t number_ = 0;
};

// The line with each run of blanks and tabs made one blank and none at either end, so that
// a log whose fields an editor re-spaced reads as the plug-in wrote it.
void normalise(std::string_view line, std::string& out) {
    out.clear();
    bool blank = false;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            // The blank is held back until a visible character follows, which drops blanks at both
            // ends: " type  :  3 " becomes "type : 3".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
}

std::string shown(std::string_view line) {
    constexpr std::size_t longest = 60;
    // Decoded whole, then cut between characters, so that the cut never splits one.
    const std::string text = quoted_text(line);
    std::size_t cut = 0;
    for (std::size_t characters = 0; cut < text.size() && characters < longest; ++characters)
        platform::decode_utf8(text, cut);
    return "\"" + text.substr(0, cut) + (cut < text.size() ? "...\"" : "\"");
}

// The closing line starts with the same rule; the version mark tells a header from it.
bool is_header(std::string_view line) {
    return line.substr(0, rule.size()) == rule && line.find(header_mark) != std::string_view::npos;
}

template <typename Number>
Number number_in(const log_lines& lines, std::int64_t line, const std::string& what, std::string_view text,
                 message kind) {
    Number value{};
    const auto [end, error] = korin::platform::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters make a text no number: "12x" stops at the x. An integer too large for
    // its type still counts as whole, so that it gets the message with the range.
    const bool whole = !text.empty() && end == text.data() + text.size();
    if constexpr (std::is_integral_v<Number>) {
        if (whole && error == std::errc::result_out_of_range)
            lines.fail(line, say(message::log_beyond_field_range,
                                 {what, shown(text), decimal(std::numeric_limits<Number>::min()),
                                  decimal(std::numeric_limits<Number>::max())}));
    } else {
        // The plug-in writes the host's single-precision field.
        if (whole && (error == std::errc::result_out_of_range ||
                      (error == std::errc{} && std::isfinite(value) &&
                       std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))))
            lines.fail(line, say(message::log_beyond_field, {what, shown(text)}));
        // Infinity and NaN are left to this test, as the one above asks for a finite value. 1e39
        // has already failed there: it fits a double but not a float, whose largest value is about
        // 3.4e38.
        if (error == std::errc{} && !std::isfinite(value)) lines.fail(line, say(message::log_not_a, {what, shown(text), say(kind)}));
    }
    if (!whole || error != std::errc{}) lines.fail(line, say(message::log_not_a, {what, shown(text), say(kind)}));
    return value;
}

class block_reader {
public:
    block_reader(log_lines& lines) : lines_(lines) {}

    // first must begin with block_start, as the caller has checked. A field call takes one line,
    // so the calls must keep the file's order, and the block's line is noted before number() moves
    // on.
    logged_beacon read(std::string_view first) {
        logged_beacon b;
        b.line = lines_.number();
        b.location_m = number_in<std::int32_t>(lines_, b.line, say(message::log_field_location),
                                               first.substr(block_start.size()), message::log_kind_metres);
        b.beacon.type = field<std::int32_t>("type", message::log_kind_whole, b.line);
        b.beacon.signal = field<std::int32_t>("signal", message::log_kind_whole, b.line);
        b.beacon.distance_m = static_cast<float>(field<double>("distance", message::log_kind_number, b.line));
        b.beacon.optional = field<std::int32_t>("optional", message::log_kind_whole, b.line);
        return b;
    }

private:
    // One of the four field lines of a block: a tab, the name, " : " and the value.
    template <typename Number>
    Number field(std::string_view name, message kind, std::int64_t block_line) {
        const bool there = lines_.next(raw_);
        normalise(raw_, line_);
        const std::string expected = std::string(name) + " : ";
        if (!there || line_.substr(0, expected.size()) != expected) {
            const std::string found = there ? say(message::log_found, {shown(raw_)}) : say(message::log_file_ends);
            lines_.fail(there ? lines_.number() : lines_.number() + 1,
                        say(message::log_block_cut_short, {decimal(block_line), name, found}));
        }
        return number_in<Number>(lines_, lines_.number(), say(message::log_field, {name}),
                                 std::string_view(line_).substr(expected.size()), kind);
    }

    log_lines& lines_;
    std::string raw_, line_;
};

// Keeps every run whole, for a log held in memory.
class run_collector : public beacon_log_visitor {
public:
    void on_run(std::string_view header, std::int64_t line) override {
        runs.push_back({std::string(header), line, {}, false});
    }
    // runs.back() needs an earlier on_run; read_beacon_log sees to that by refusing beacons before
    // the first header.
    void on_beacon(const logged_beacon& b) override { runs.back().beacons.push_back(b); }
    void on_closing(std::int64_t) override { runs.back().closed = true; }
    std::vector<logged_run> runs;
};

}  // namespace

void read_beacon_log(std::istream& in, const std::string& source, beacon_log_visitor& visitor) {
    log_lines lines(in, source);
    block_reader blocks(lines);
    std::string raw, line;
    bool any_run = false, closed = false;
    std::int64_t run_line = 0;
    while (lines.next(raw)) {
        // A text editor may have put a byte order mark in front when the file was saved.
        constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
        // Left in, the mark would stand before the dashes and is_header would miss the first
        // header.
        if (lines.number() == 1 && raw.starts_with(byte_order_mark)) raw.erase(0, byte_order_mark.size());
        normalise(raw, line);
        if (line.empty()) continue;
        // Tested before the closed check, since a header may follow a closing line, or a run that
        // never closed.
        if (is_header(line)) {
            any_run = true;
            closed = false;
            run_line = lines.number();
            visitor.on_run(raw, run_line);
            continue;
        }
        if (!any_run)
            lines.fail(lines.number(), say(message::log_no_header, {shown(raw)}));
        if (closed)
            lines.fail(lines.number(), say(message::log_after_closing, {decimal(run_line), shown(raw)}));
        if (line == closing) {
            closed = true;
            visitor.on_closing(lines.number());
        } else if (line.starts_with(block_start)) {
            visitor.on_beacon(blocks.read(line));
        } else {
            lines.fail(lines.number(), say(message::log_not_a_line, {shown(raw)}));
        }
    }
    // Reached when the text is empty or holds blank lines alone; other lines have failed above for
    // want of a header.
    if (!any_run) throw beacon_log_error(say(message::log_empty, {source}));
}

std::vector<logged_run> read_beacon_log(std::string_view text, const std::string& source) {
    std::istringstream in{std::string(text)};
    run_collector collector;
    read_beacon_log(in, source, collector);
    // runs is a member, which return would copy without the move.
    return std::move(collector.runs);
}

}  // namespace korin::sim
