// Reader of "unit_specification.cfg".
#include "vocabulary/unit_parameters.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

namespace korin {

namespace {

// The file as lines: split at line feeds, a carriage return before one dropped. Text
// ending in a line feed has one empty line after it; an empty text is one empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        std::size_t end = feed;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_blanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    return s.substr(i);
}

// Decimal only, whatever the process locale: no hexadecimal, "inf" or "nan". Anything
// left over, or a value a double cannot hold, gives 0.0.
double to_real(std::string_view line) {
    std::string_view s = skip_blanks(line);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const bool starts_number =
        !s.empty() && (is_digit(s[0]) || (s[0] == '.' && s.size() > 1 && is_digit(s[1])));
    if (!starts_number) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value,
                                              std::chars_format::general);
    if (error != std::errc{} || end != s.data() + s.size()) return 0.0;
    return negative ? -value : value;
}

// Base 10, optional sign; anything left over or out of int32 gives 0.
std::int32_t to_integer(std::string_view line) {
    std::string_view s = skip_blanks(line);
    // One sign at most: from_chars takes a '-' but not a '+', so drop a '+' only.
    const bool plus = !s.empty() && s[0] == '+';
    if (plus) s.remove_prefix(1);
    const std::size_t first_digit = (!plus && !s.empty() && s[0] == '-') ? 1 : 0;
    if (s.size() <= first_digit || !is_digit(s[first_digit])) return 0;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return 0;
    return value;
}

// A speed beyond single precision is as malformed as one beyond double precision.
float to_float32(double value) {
    constexpr double highest = std::numeric_limits<float>::max();
    if (value > highest || value < -highest) return 0.0f;
    return static_cast<float>(value);
}

unit_specification_result refuse(std::string text) { return {std::nullopt, std::move(text)}; }

// Why line 1 is not the header, where the file shows it: the ways an editor saves the file
// differently from what the plug-in reads.
std::string_view header_cause(std::string_view text, std::string_view first) {
    if (text.empty()) return " (the file is empty)";
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')))
        return " (it is saved as UTF-16; save it as ANSI or UTF-8 without a byte-order mark)";
    if (first.starts_with("\xEF\xBB\xBF")) return " (it starts with a byte-order mark; save the file without one)";
    const std::string_view header = unit_specification_header;
    if (first.starts_with(header) && first.size() > header.size() && first[header.size()] == '\r')
        return " (its lines end in a carriage return alone; save it with CR LF or LF line ends)";
    std::string_view trimmed = first;
    while (!trimmed.empty() && is_blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_blank(trimmed.back())) trimmed.remove_suffix(1);
    if (trimmed == header) return " (blanks stand before or after it on line 1; remove them)";
    return {};
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

unit_specification_result parse_unit_specification(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines[0] != unit_specification_header) {
        return refuse("line 1 is not " + quoted(unit_specification_header) + std::string(header_cause(text, lines[0])));
    }

    // The value line of the first line equal to key, or nothing when the key is absent.
    // A key on the very last line has no value line.
    std::string missing_value;
    auto value_of = [&](std::string_view key) -> std::optional<std::string_view> {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != key) continue;
            if (i + 1 == lines.size()) {
                if (missing_value.empty())
                    missing_value = "line " + std::to_string(i + 1) + ": key " + quoted(key) +
                                    " has no value line";
                return std::nullopt;
            }
            return lines[i + 1];
        }
        return std::nullopt;
    };

    unit_specification unit;
    if (auto v = value_of(config::electric_brake_turn_off_speed.key))
        unit.electric_brake_off_speed_kmh = to_float32(to_real(*v));
    if (auto v = value_of(config::p2_max_speed.key)) unit.p2_max_speed_kmh = to_real(*v);
    if (auto v = value_of(config::eb.key)) unit.eb_equipped = to_integer(*v) != 0;

    // Timings fill notches 1 to 7 in file order, whatever digit the key carries.
    std::size_t timings = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool is_timing_key = false;
        for (std::string_view key : config::timing_keys) is_timing_key = is_timing_key || lines[i] == key;
        if (!is_timing_key) continue;
        if (i + 1 == lines.size()) {
            if (missing_value.empty())
                missing_value = "line " + std::to_string(i + 1) + ": key " + quoted(lines[i]) +
                                " has no value line";
            break;
        }
        if (timings < unit.p_timing_kmh.size()) unit.p_timing_kmh[timings] = to_real(lines[i + 1]);
        ++timings;
    }

    if (auto v = value_of(config::electric_brake_turn_on_notch.key))
        unit.electric_brake_on_notch = to_integer(*v);
    if (auto v = value_of(config::lb_on_basetime.key)) unit.lb_on_base_time_ms = to_integer(*v);
    if (auto v = value_of(config::lb_off_basetime.key)) unit.lb_off_base_time_ms = to_integer(*v);

    if (!missing_value.empty()) return refuse(missing_value);
    if (timings < unit.p_timing_kmh.size())
        return refuse("only " + std::to_string(timings) +
                      " of the seven timing keys #P1_TIMING ... #P7_TIMING");
    return {unit, {}};
}

unit_specification_result read_unit_specification(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return refuse("cannot open " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return parse_unit_specification(text.str());
}

}  // namespace korin
