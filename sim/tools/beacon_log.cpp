// Beacon log reader: the header line of each run, five lines and an empty line per beacon,
// and the closing line.
#include "sim/tools/beacon_log.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

namespace korin::sim {

namespace {

constexpr std::string_view rule = "------------ ";
constexpr std::string_view header_mark = " version : ";
constexpr std::string_view closing = "------------ module unloaded.";
constexpr std::string_view block_start = "---- called : ats_p2::do_passed_beacon location : ";

class log_lines {
public:
    log_lines(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    // The next line without its line end; none at the end of the text.
    std::optional<std::string_view> next() {
        if (at_ >= text_.size()) return std::nullopt;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end + 1;
        ++number_;
        return line;
    }
    int number() const { return number_; }

    [[noreturn]] void fail(int line, const std::string& why) const {
        throw beacon_log_error(source_ + ":" + std::to_string(line) + ": " + why);
    }

private:
    std::string_view text_;
    const std::string& source_;
    std::size_t at_ = 0;
    int number_ = 0;
};

std::string shown(std::string_view line) {
    constexpr std::size_t longest = 60;
    return "\"" + std::string(line.substr(0, longest)) + (line.size() > longest ? "...\"" : "\"");
}

bool is_header(std::string_view line) {
    return line.substr(0, rule.size()) == rule && line.find(header_mark) != std::string_view::npos;
}

template <typename Number>
Number number_in(log_lines& lines, int line, const std::string& what, std::string_view text, const char* kind) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool read = !text.empty() && error == std::errc{} && end == text.data() + text.size();
    if constexpr (std::is_floating_point_v<Number>) read = read && std::isfinite(value);
    if (!read) lines.fail(line, what + " " + shown(text) + " is not " + kind);
    return value;
}

// One of the four field lines of a block: a tab, the name, " : " and the value.
template <typename Number>
Number field(log_lines& lines, std::string_view name, const char* kind, int block_line) {
    const auto line = lines.next();
    const std::string expected = "\t" + std::string(name) + " : ";
    if (!line || line->substr(0, expected.size()) != expected) {
        const std::string found = line ? "found " + shown(*line) : "the file ends";
        lines.fail(line ? lines.number() : lines.number() + 1,
                   "the beacon block of line " + std::to_string(block_line) + " is cut short: expected its \"" +
                       std::string(name) + " : \" line, " + found);
    }
    return number_in<Number>(lines, lines.number(), "the " + std::string(name), line->substr(expected.size()), kind);
}

logged_beacon read_block(log_lines& lines, std::string_view first) {
    logged_beacon b;
    b.line = lines.number();
    b.location_m = number_in<std::int32_t>(lines, b.line, "the location", first.substr(block_start.size()),
                                           "a whole number of metres");
    b.beacon.type = field<std::int32_t>(lines, "type", "a whole number", b.line);
    b.beacon.signal = field<std::int32_t>(lines, "signal", "a whole number", b.line);
    b.beacon.distance_m = static_cast<float>(field<double>(lines, "distance", "a number", b.line));
    b.beacon.optional = field<std::int32_t>(lines, "optional", "a whole number", b.line);
    return b;
}

}  // namespace

std::vector<logged_run> read_beacon_log(std::string_view text, const std::string& source) {
    // A text editor may have put a byte order mark in front when the file was saved.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());
    log_lines lines(text, source);
    std::vector<logged_run> runs;
    while (const auto line = lines.next()) {
        if (line->empty()) continue;
        if (is_header(*line)) {
            runs.push_back({std::string(*line), lines.number(), {}, false});
            continue;
        }
        if (runs.empty())
            lines.fail(lines.number(), "not a korin beacon log: it should begin with a header line such as "
                                       "\"------------ korin.dll version : ...\", not " + shown(*line));
        logged_run& run = runs.back();
        if (run.closed)
            lines.fail(lines.number(), "after the closing line of the run of line " + std::to_string(run.line) +
                                           " a header line should follow, not " + shown(*line));
        if (*line == closing) {
            run.closed = true;
        } else if (line->substr(0, block_start.size()) == block_start) {
            run.beacons.push_back(read_block(lines, *line));
        } else {
            lines.fail(lines.number(), "not a line of a beacon log: " + shown(*line));
        }
    }
    if (runs.empty()) throw beacon_log_error(source + ": not a korin beacon log: the file is empty");
    return runs;
}

}  // namespace korin::sim
