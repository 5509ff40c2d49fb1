// The unit specification check. The verdict and the values come from the plug-in's own
// reader; the line numbers, notes and warnings only point the author at the lines it used
// and at what the values will do in the cab.
#include "sim/tools/unit_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "vocabulary/library_file.h"
#include "sim/host/input_file.h"
#include "sim/text/external_text.h"
#include "sim/text/number_text.h"
#include "sim/text/messages.h"
#include "platform/floating_chars.h"
#include "platform/path_text.h"
#include "platform/utf8.h"
#include "vocabulary/braking_pattern.h"
#include "vocabulary/text_lines.h"

namespace korin::sim {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// Whether a value line is a plain number as the reader wants it; anything else reads as 0.
bool plain_number(std::string_view s, bool real) {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    bool any = i > digits;
    if (real && i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fraction = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        any = any || i > fraction;
    }
    if (!any) return false;
    if (real && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        if (i == exponent) return false;
    }
    return i == s.size();
}

std::string trimmed_upper(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    std::string t(s.substr(b, e - b));
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A near miss within this many letters gets "did you mean".
constexpr std::size_t close_distance = 2;

std::vector<std::string_view> every_key() {
    std::vector<std::string_view> keys{config::electric_brake_turn_off_speed.key, config::p2_max_speed.key,
                                       config::eb.key};
    keys.insert(keys.end(), config::timing_keys.begin(), config::timing_keys.end());
    keys.insert(keys.end(), {config::electric_brake_turn_on_notch.key, config::lb_on_basetime.key,
                             config::lb_off_basetime.key});
    return keys;
}

bool is_key(std::string_view line) {
    for (std::string_view k : every_key())
        if (line == k) return true;
    return false;
}

enum class conversion { real, single_precision_real, whole };

// Not "quoted": std::quoted would be found for a std::string beside <filesystem>. The
// file's bytes are decoded here, on their own, never with the message around them.
std::string in_quotes(std::string_view s) { return "\"" + quoted_text(s) + "\""; }

// A line of the file as its author sees it: UTF-8, else code page 932.
std::string decoded(std::string_view line) { return readable_text(line); }

// The text an IME's full-width mode or a Japanese keyboard turns ASCII into, in ASCII again:
// full-width letters, digits and signs, the ideographic space, the minus sign and the long
// vowel mark typed for one. Every other character stays.
std::string half_width(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const auto c = platform::decode_utf8(utf8, i);
        if (c && *c >= 0xFF01 && *c <= 0xFF5E)
            out += static_cast<char>(*c - 0xFF01 + 0x21);
        else if (c && *c == 0x3000)
            out += ' ';
        else if (c && (*c == 0x2212 || *c == 0x30FC))
            out += '-';
        else
            out.append(utf8.substr(at, i - at));
    }
    return out;
}

bool has_ideographic_space(std::string_view utf8) { return utf8.find("\xE3\x80\x80") != std::string_view::npos; }

std::string_view without_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Why a value line of key reads as 0 though its author wrote something else; nothing when
// it reads as written. Mirrors the reader's conversions.
std::optional<std::string> zero_reason(std::string_view value, std::string_view key, conversion how) {
    const bool real = how != conversion::whole;
    if (value.empty()) return say(message::value_empty, {key});
    if (is_key(value)) return say(message::value_is_key, {key, in_quotes(value)});
    if (!plain_number(value, real)) {
        // What a keyboard or an IME made of a number, named with its fix.
        const std::string typed = decoded(value);
        const std::string ascii = std::string(without_blanks(half_width(typed)));
        if (ascii != without_blanks(typed) && plain_number(ascii, real))
            return say(message::full_width_number, {in_quotes(value), ascii});
        if (plain_number(without_blanks(value), real)) return say(message::blank_after_number, {in_quotes(value)});
        return say(real ? message::not_a_number : message::not_a_whole_number, {in_quotes(value)});
    }

    std::string_view s = value;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    if (s.front() == '+' || (real && s.front() == '-')) s.remove_prefix(1);
    if (!real) {
        std::int32_t whole = 0;
        if (korin::platform::from_chars(s.data(), s.data() + s.size(), whole).ec == std::errc::result_out_of_range)
            return say(message::whole_out_of_range, {in_quotes(value)});
        return std::nullopt;
    }
    double number = 0.0;
    if (korin::platform::from_chars(s.data(), s.data() + s.size(), number, std::chars_format::general).ec ==
        std::errc::result_out_of_range)
        return say(message::number_out_of_range, {in_quotes(value)});
    if (how == conversion::single_precision_real) {
        if (number > std::numeric_limits<float>::max())
            return say(message::too_large_single, {in_quotes(value)});
        if (number != 0.0 && static_cast<float>(number) == 0.0f)
            return say(message::too_small_single, {in_quotes(value)});
    }
    return std::nullopt;
}

}  // namespace

std::string refusal_text(const unit_specification_result& reading, std::string_view path) {
    switch (reading.refusal) {
        case unit_refusal::cannot_open: return say(message::refused_cannot_open, {path});
        case unit_refusal::wrong_first_line: return say(message::refused_first_line);
        case unit_refusal::byte_order_mark: return say(message::refused_byte_order_mark);
        case unit_refusal::empty_file: return say(message::refused_empty_file);
        case unit_refusal::utf16: return say(message::refused_utf16);
        case unit_refusal::carriage_returns_alone: return say(message::refused_carriage_returns_alone);
        case unit_refusal::blanks_around_header: return say(message::refused_blanks_around_header);
        case unit_refusal::no_value_line:
            return say(message::refused_no_value_line, {decimal(reading.line), in_quotes(reading.key)});
        case unit_refusal::too_few_timings:
            return say(message::refused_too_few_timings, {decimal(reading.timings_found)});
        case unit_refusal::none: break;
    }
    return {};
}

std::size_t unit_check_report::warnings() const {
    return static_cast<std::size_t>(
        std::count_if(diagnostics.begin(), diagnostics.end(), [](const unit_diagnostic& d) { return d.warning; }));
}

std::string diagnostic_text(const unit_diagnostic& d) {
    return say(d.warning ? message::warning_prefix : message::note_prefix) +
           (d.line > 0 ? say(message::at_line, {decimal(d.line)}) : std::string()) + d.text;
}

unit_check_report check_unit_text(std::string_view text) {
    unit_check_report report;
    report.reading = parse_unit_specification(text);
    // The lines as the reader split them; where it took each value from is its own word.
    const std::vector<std::string_view> lines = split_lines(text);
    const unit_value_sources& sources = report.reading.sources;
    // A wrong first line says all there is to say.
    if (lines[0] != unit_specification_header) return report;

    const unit_specification* const unit = report.reading.parsed ? &*report.reading.parsed : nullptr;
    auto note = [&](std::size_t line, std::string t) { report.diagnostics.push_back({line, false, std::move(t)}); };
    auto warn = [&](std::size_t line, std::string t) { report.diagnostics.push_back({line, true, std::move(t)}); };
    auto row = [&](std::string label, std::string value, std::string from) {
        if (unit) report.rows.push_back({std::move(label), std::move(value), std::move(from)});
    };

    // A key that stands once: the notes on the value the reader took and on the key's later
    // lines, which it ignores; the 1-based number of its value line (0 when the key is absent
    // or has none).
    auto single = [&](std::string_view key, const unit_value_source& source, conversion how) -> std::size_t {
        if (source.value_line == 0) return 0;
        if (auto why = zero_reason(lines[source.value_line - 1], key, how)) note(source.value_line, *why);
        for (std::size_t i = source.key_line; i < lines.size(); ++i)
            if (lines[i] == key) note(i + 1, say(message::key_again, {key, decimal(source.key_line)}));
        return source.value_line;
    };
    auto from = [](std::size_t value_line) {
        return value_line == 0 ? say(message::from_default) : say(message::from_line, {decimal(value_line)});
    };

    const std::size_t off_speed = single(config::electric_brake_turn_off_speed.key, sources.electric_brake_off_speed,
                                         conversion::single_precision_real);
    const std::size_t max_speed = single(config::p2_max_speed.key, sources.p2_max_speed, conversion::real);
    const std::size_t eb = single(config::eb.key, sources.eb, conversion::whole);
    if (unit) {
        row(std::string(config::electric_brake_turn_off_speed.key), shortest(unit->electric_brake_off_speed_kmh) + " km/h",
            from(off_speed));
        const double m = unit->p2_max_speed_kmh;
        row(std::string(config::p2_max_speed.key), shortest(m) + " km/h", from(max_speed));
        if (max_speed != 0 && m <= 0.0)
            warn(max_speed, say(message::max_speed_zero, {shortest(m)}));
        else if (max_speed != 0 && m <= ats_p_pattern::max_speed_release_margin_kmh)
            warn(max_speed, say(message::max_speed_low, {shortest(m)}));
        row(std::string(config::eb.key), say(unit->eb_equipped ? message::eb_equipped : message::eb_absent), from(eb));
    }

    // The timings go to notches 1 to 7 in file order, whatever the digit in the key.
    std::vector<std::size_t> timing_lines;  // 0-based key lines of the notches' timings
    for (const unit_value_source& timing : sources.timings) {
        const std::size_t i = timing.key_line - 1;
        if (timing_lines.size() == config::timing_keys.size()) {
            note(i + 1, say(message::eighth_timing));
            continue;
        }
        timing_lines.push_back(i);
        if (timing.value_line == 0) break;  // refused: no value line
        if (auto why = zero_reason(lines[i + 1], lines[i], conversion::real)) note(i + 2, *why);
    }
    for (std::size_t notch = 0; notch < timing_lines.size(); ++notch) {
        const std::size_t at = timing_lines[notch];
        const std::string_view key = lines[at];
        const std::string n = decimal(notch + 1);
        if (key != config::timing_keys[notch]) {
            // What the key named for this notch carries, where it stands among the seven.
            std::optional<std::size_t> named;
            for (std::size_t other = 0; other < timing_lines.size(); ++other)
                if (!named && lines[timing_lines[other]] == config::timing_keys[notch]) named = other;
            if (!unit || (named && unit->p_timing_kmh[*named] == unit->p_timing_kmh[notch]))
                note(at + 1, say(message::timing_order, {key, n}));
            else if (named)
                warn(at + 1, say(message::timing_order_takes_named,
                                  {key, n, shortest(unit->p_timing_kmh[notch]), shortest(unit->p_timing_kmh[*named]),
                                   config::timing_keys[notch]}));
            else
                warn(at + 1, say(message::timing_order_takes, {key, n, shortest(unit->p_timing_kmh[notch])}));
        }
        if (!unit) continue;
        const double timing = unit->p_timing_kmh[notch];
        if (timing < 0.0)
            note(at + 2, say(message::timing_below_zero, {n, shortest(timing)}));
        row(say(message::notch_row, {n, key}), shortest(timing) + " km/h", from(at + 2));
    }

    const std::size_t on_notch =
        single(config::electric_brake_turn_on_notch.key, sources.electric_brake_on_notch, conversion::whole);
    const std::size_t lb_on = single(config::lb_on_basetime.key, sources.lb_on_base_time, conversion::whole);
    const std::size_t lb_off = single(config::lb_off_basetime.key, sources.lb_off_base_time, conversion::whole);
    if (unit) {
        row(std::string(config::electric_brake_turn_on_notch.key), decimal(unit->electric_brake_on_notch),
            from(on_notch));
        if (on_notch != 0 && unit->electric_brake_on_notch <= 0)
            warn(on_notch, say(message::on_notch_zero, {decimal(unit->electric_brake_on_notch)}));
        row(std::string(config::lb_on_basetime.key), decimal(unit->lb_on_base_time_ms) + " ms", from(lb_on));
        if (lb_on != 0 && unit->lb_on_base_time_ms <= 0)
            warn(lb_on, say(message::lb_on_zero, {decimal(unit->lb_on_base_time_ms)}));
        row(std::string(config::lb_off_basetime.key), decimal(unit->lb_off_base_time_ms) + " ms", from(lb_off));
        if (lb_off != 0 && unit->lb_off_base_time_ms <= 0)
            warn(lb_off, say(message::lb_off_zero, {decimal(unit->lb_off_base_time_ms)}));
    }

    // Free text that looks like a key is what the plug-in silently ignores: a key in lower
    // case, in full-width letters or with a blank, a key with its value beside it, a near miss.
    const std::vector<std::string_view> keys = every_key();
    auto nearest_key = [&](std::string_view t) {
        std::pair<std::string_view, std::size_t> best{{}, none};
        for (std::string_view k : keys)
            if (const std::size_t d = edit_distance(t, k); d < best.second) best = {k, d};
        return best;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (is_key(lines[i]) || is_key(lines[i - 1])) continue;  // a key, or a key's value
        const std::string typed = decoded(lines[i]);
        const std::string t = trimmed_upper(half_width(typed));
        if (t.empty() || t[0] != '#') continue;
        const std::string quote = in_quotes(lines[i]);
        const std::size_t blank = t.find_first_of(" \t");
        if (blank != std::string::npos) {
            const std::string_view first = std::string_view(t).substr(0, blank);
            if (const auto [key, d] = nearest_key(first); d == 0) {
                note(i + 1, say(message::key_with_value, {quote, key, without_blanks(std::string_view(t).substr(blank))}));
                continue;
            }
        }
        const auto [nearest, distance] = nearest_key(t);
        if (distance == 0 && half_width(typed) != typed && !has_ideographic_space(typed))
            note(i + 1, say(message::key_full_width, {quote, nearest}));
        else if (distance == 0 && has_ideographic_space(typed))
            note(i + 1, say(message::key_full_width_space, {quote, nearest}));
        else if (distance == 0)
            note(i + 1, say(message::not_the_key, {quote, nearest}));
        else if (distance <= close_distance)
            note(i + 1, say(message::not_a_key_near, {quote, nearest}));
        else
            note(i + 1, say(message::not_a_key, {quote}));
    }

    std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(),
                     [](const unit_diagnostic& a, const unit_diagnostic& b) { return a.line < b.line; });
    return report;
}

std::optional<std::string> folder_path_problem(const std::filesystem::path& file) {
    std::string own = platform::path_text(file.filename());
    for (char& c : own)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (own != unit_specification_file_name) return std::nullopt;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (error || !library_file(folder, unit_specification_file_name).empty()) return std::nullopt;
    const std::string name =
        std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)) + std::string(unit_specification_file_name);
    return say(message::folder_path_too_long, {name, decimal(utf16_units(folder / unit_specification_file_name)),
                                                decimal(library_path_limit - 1)});
}

int check_unit_specification(const std::filesystem::path& path, bool strict, std::ostream& out) {
    const std::string name = quoted_text(platform::path_text(path));
    // A file that cannot be read is refused, as the plug-in refuses one it cannot open, with
    // the cause; one beyond korin-sim's own bound is not judged at all.
    unit_check_report report;
    try {
        report = check_unit_text(read_input(path, say(message::input_unit_specification), largest_unit_specification_bytes));
    } catch (const input_too_large& e) {
        out << say(message::check_not_read, {name, e.what()}) << '\n';
        return 2;
    } catch (const input_error& e) {
        out << say(message::check_refused, {name}) << "\n  " << e.what() << '\n';
        return 1;
    }
    // In its train's folder the plug-in finds the file only within the host's path buffer.
    const std::optional<std::string> unreachable = folder_path_problem(path);
    if (unreachable) {
        out << say(message::check_refused, {name}) << "\n  " << *unreachable << '\n';
    } else if (!report.reading.parsed) {
        out << say(message::check_refused, {name}) << "\n  " << refusal_text(report.reading, name) << '\n';
    } else {
        out << say(message::check_accepted, {name}) << '\n';
        // Columns by what the terminal shows, so that Japanese labels line up too.
        auto column = [](const std::string& cell, std::size_t width) {
            const std::size_t shown = display_width(cell);
            return cell + std::string(shown < width ? width - shown : 1, ' ');
        };
        for (const unit_check_row& r : report.rows)
            out << "  " << column(r.label, 30) << column(r.value, 22) << r.from << '\n';
    }
    for (const unit_diagnostic& d : report.diagnostics) out << diagnostic_text(d) << '\n';

    if (unreachable || !report.reading.parsed) return 1;
    const std::size_t warnings = report.warnings();
    if (strict && warnings > 0) {
        out << (warnings == 1 ? say(message::strict_fails_one)
                              : say(message::strict_fails_many, {decimal(warnings)}))
            << '\n';
        return 1;
    }
    return 0;
}

}  // namespace korin::sim
