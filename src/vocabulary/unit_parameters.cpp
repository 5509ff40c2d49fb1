// Reader of "unit_specification.cfg".
#include "vocabulary/unit_parameters.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/floating_chars.h"
#include "vocabulary/text_lines.h"

namespace korin {

namespace {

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
    const auto [end, error] = korin::platform::from_chars(s.data(), s.data() + s.size(), value,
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
    const auto [end, error] = korin::platform::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return 0;
    return value;
}

// A speed beyond single precision is as malformed as one beyond double precision.
float to_float32(double value) {
    constexpr double highest = std::numeric_limits<float>::max();
    if (value > highest || value < -highest) return 0.0f;
    return static_cast<float>(value);
}

// Why line 1 is not the header, where the file shows it: the ways an editor saves the file
// differently from what the plug-in reads.
unit_refusal first_line_refusal(std::string_view text, std::string_view first) {
    if (text.empty()) return unit_refusal::empty_file;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')))
        return unit_refusal::utf16;
    if (first.starts_with("\xEF\xBB\xBF")) return unit_refusal::byte_order_mark;
    const std::string_view header = unit_specification_header;
    if (first.starts_with(header) && first.size() > header.size() && first[header.size()] == '\r')
        return unit_refusal::carriage_returns_alone;
    std::string_view trimmed = first;
    while (!trimmed.empty() && is_blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_blank(trimmed.back())) trimmed.remove_suffix(1);
    if (trimmed == header) return unit_refusal::blanks_around_header;
    return unit_refusal::wrong_first_line;
}

unit_specification_result refuse(unit_refusal why) {
    unit_specification_result result;
    result.refusal = why;
    return result;
}

}  // namespace

unit_specification_result parse_unit_specification(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines[0] != unit_specification_header) {
        return refuse(first_line_refusal(text, lines[0]));
    }

    // The value line of the first line equal to key, or nothing when the key is absent.
    // A key on the very last line has no value line.
    unit_specification_result missing_value;
    unit_value_sources sources;
    auto value_of = [&](std::string_view key, unit_value_source& source) -> std::optional<std::string_view> {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != key) continue;
            source.key_line = i + 1;
            if (i + 1 == lines.size()) {
                if (missing_value.refusal == unit_refusal::none)
                    missing_value = {std::nullopt, unit_refusal::no_value_line, i + 1, std::string(key), 0, {}};
                return std::nullopt;
            }
            source.value_line = i + 2;
            return lines[i + 1];
        }
        return std::nullopt;
    };

    unit_specification unit;
    if (auto v = value_of(config::electric_brake_turn_off_speed.key, sources.electric_brake_off_speed))
        unit.electric_brake_off_speed_kmh = to_float32(to_real(*v));
    if (auto v = value_of(config::p2_max_speed.key, sources.p2_max_speed)) unit.p2_max_speed_kmh = to_real(*v);
    if (auto v = value_of(config::eb.key, sources.eb)) unit.eb_equipped = to_integer(*v) != 0;

    // Timings fill notches 1 to 7 in file order, whatever digit the key carries.
    std::size_t timings = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool is_timing_key = false;
        for (std::string_view key : config::timing_keys) is_timing_key = is_timing_key || lines[i] == key;
        if (!is_timing_key) continue;
        if (i + 1 == lines.size()) {
            sources.timings.push_back({i + 1, 0});
            if (missing_value.refusal == unit_refusal::none)
                missing_value = {std::nullopt, unit_refusal::no_value_line, i + 1, std::string(lines[i]), 0, {}};
            break;
        }
        sources.timings.push_back({i + 1, i + 2});
        if (timings < unit.p_timing_kmh.size()) unit.p_timing_kmh[timings] = to_real(lines[i + 1]);
        ++timings;
    }

    if (auto v = value_of(config::electric_brake_turn_on_notch.key, sources.electric_brake_on_notch))
        unit.electric_brake_on_notch = to_integer(*v);
    if (auto v = value_of(config::lb_on_basetime.key, sources.lb_on_base_time)) unit.lb_on_base_time_ms = to_integer(*v);
    if (auto v = value_of(config::lb_off_basetime.key, sources.lb_off_base_time))
        unit.lb_off_base_time_ms = to_integer(*v);

    unit_specification_result result;
    if (missing_value.refusal != unit_refusal::none) {
        result = missing_value;
    } else if (timings < unit.p_timing_kmh.size()) {
        result = refuse(unit_refusal::too_few_timings);
        result.timings_found = timings;
    } else {
        result.parsed = unit;
    }
    result.sources = std::move(sources);
    return result;
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

unit_specification_result read_unit_specification(const std::filesystem::path& path) {
    const std::optional<std::string> text = read_file_bytes(path);
    if (!text) return refuse(unit_refusal::cannot_open);
    return parse_unit_specification(*text);
}

}  // namespace korin
