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

#include "ats_p/ats_p_processor.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string line(text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start));
        if (!line.empty() && line.back() == '\r' && feed != std::string_view::npos) line.pop_back();
        lines.push_back(line);
        if (feed == std::string_view::npos) return lines;
        start = feed + 1;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

bool is_timing_key(std::string_view line) {
    return std::find(config::timing_keys.begin(), config::timing_keys.end(), line) != config::timing_keys.end();
}

enum class conversion { real, single_precision_real, whole };

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Why a value line of key reads as 0 though its author wrote something else; nothing when
// it reads as written. Mirrors the reader's conversions.
std::optional<std::string> zero_reason(std::string_view value, std::string_view key, conversion how) {
    const bool real = how != conversion::whole;
    if (value.empty()) return "the value line of " + std::string(key) + " is empty; it reads as 0";
    if (is_key(value))
        return "the value line of " + std::string(key) + " is the key " + quoted(value) + "; " + std::string(key) +
               " reads as 0 (the line under a key is always its value)";
    if (!plain_number(value, real))
        return quoted(value) + " is not a plain " + (real ? "number" : "whole number") + "; it reads as 0";

    std::string_view s = value;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    if (s.front() == '+' || (real && s.front() == '-')) s.remove_prefix(1);
    if (!real) {
        std::int32_t whole = 0;
        if (std::from_chars(s.data(), s.data() + s.size(), whole).ec == std::errc::result_out_of_range)
            return quoted(value) + " is out of range for a whole number (-2147483648 to 2147483647); it reads as 0";
        return std::nullopt;
    }
    double number = 0.0;
    if (std::from_chars(s.data(), s.data() + s.size(), number, std::chars_format::general).ec ==
        std::errc::result_out_of_range)
        return quoted(value) + " is out of range for a number; it reads as 0";
    if (how == conversion::single_precision_real) {
        if (number > std::numeric_limits<float>::max())
            return quoted(value) + " is too large for this key (single precision, at most 3.4e38); it reads as 0";
        if (number != 0.0 && static_cast<float>(number) == 0.0f)
            return quoted(value) + " is too small for this key (single precision); it reads as 0";
    }
    return std::nullopt;
}

}  // namespace

std::size_t unit_check_report::warnings() const {
    return static_cast<std::size_t>(
        std::count_if(diagnostics.begin(), diagnostics.end(), [](const unit_diagnostic& d) { return d.warning; }));
}

std::string diagnostic_text(const unit_diagnostic& d) {
    return std::string(d.warning ? "warning: " : "note: ") + (d.line > 0 ? "line " + std::to_string(d.line) + ": " : "") +
           d.text;
}

unit_check_report check_unit_text(std::string_view text) {
    unit_check_report report;
    report.reading = parse_unit_specification(text);
    const std::vector<std::string> lines = lines_of(text);
    // A wrong first line says all there is to say.
    if (lines[0] != unit_specification_header) return report;

    const unit_specification* const unit = report.reading.parsed ? &*report.reading.parsed : nullptr;
    auto note = [&](std::size_t line, std::string t) { report.diagnostics.push_back({line, false, std::move(t)}); };
    auto warn = [&](std::size_t line, std::string t) { report.diagnostics.push_back({line, true, std::move(t)}); };
    auto row = [&](std::string label, std::string value, std::string from) {
        if (unit) report.rows.push_back({std::move(label), std::move(value), std::move(from)});
    };

    // A key that stands once: its notes, and the 1-based number of its value line (0 when the
    // key is absent or has none).
    auto single = [&](std::string_view key, conversion how) -> std::size_t {
        std::size_t at = none;
        for (std::size_t i = 0; i < lines.size() && at == none; ++i)
            if (lines[i] == key) at = i;
        if (at == none || at + 1 == lines.size()) return 0;
        if (auto why = zero_reason(lines[at + 1], key, how)) note(at + 2, *why);
        for (std::size_t i = at + 1; i < lines.size(); ++i)
            if (lines[i] == key)
                note(i + 1, std::string(key) + " again; only the first, on line " + std::to_string(at + 1) + ", counts");
        return at + 2;
    };
    auto from = [](std::size_t value_line) {
        return value_line == 0 ? std::string("default (no key)") : "line " + std::to_string(value_line);
    };

    const std::size_t off_speed = single(config::electric_brake_turn_off_speed.key, conversion::single_precision_real);
    const std::size_t max_speed = single(config::p2_max_speed.key, conversion::real);
    const std::size_t eb = single(config::eb.key, conversion::whole);
    if (unit) {
        row(std::string(config::electric_brake_turn_off_speed.key), shortest(unit->electric_brake_off_speed_kmh) + " km/h",
            from(off_speed));
        const double m = unit->p2_max_speed_kmh;
        row(std::string(config::p2_max_speed.key), shortest(m) + " km/h", from(max_speed));
        if (max_speed != 0 && m <= 0.0)
            warn(max_speed, "a maximum speed of " + shortest(m) + " km/h: ATS-P brakes whenever the train moves");
        else if (max_speed != 0 && m <= ats_p_processor::max_speed_release_margin_kmh)
            warn(max_speed, "a maximum speed of " + shortest(m) +
                                " km/h: ATS-P brakes as soon as the train is faster, and releases only at a stand");
        row(std::string(config::eb.key), unit->eb_equipped ? "EB device equipped" : "no EB device", from(eb));
    }

    // The timings go to notches 1 to 7 in file order, whatever the digit in the key.
    std::vector<std::size_t> timing_lines;  // 0-based key lines of the notches' timings
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_timing_key(lines[i])) continue;
        if (timing_lines.size() == config::timing_keys.size()) {
            note(i + 1, "an eighth or later timing key; ignored");
            continue;
        }
        timing_lines.push_back(i);
        if (i + 1 == lines.size()) break;  // refused: no value line
        if (auto why = zero_reason(lines[i + 1], lines[i], conversion::real)) note(i + 2, *why);
    }
    for (std::size_t notch = 0; notch < timing_lines.size(); ++notch) {
        const std::size_t at = timing_lines[notch];
        const std::string& key = lines[at];
        const std::string n = std::to_string(notch + 1);
        if (key != config::timing_keys[notch]) {
            const std::string order = key + " gives the timing of notch " + n + ": timings count in file order";
            // What the key named for this notch carries, where it stands among the seven.
            std::optional<std::size_t> named;
            for (std::size_t other = 0; other < timing_lines.size(); ++other)
                if (!named && lines[timing_lines[other]] == config::timing_keys[notch]) named = other;
            if (!unit || (named && unit->p_timing_kmh[*named] == unit->p_timing_kmh[notch]))
                note(at + 1, order);
            else
                warn(at + 1, order + ", so notch " + n + " takes " + shortest(unit->p_timing_kmh[notch]) + " km/h" +
                                 (named ? ", not the " + shortest(unit->p_timing_kmh[*named]) + " km/h of " +
                                              std::string(config::timing_keys[notch])
                                        : std::string()));
        }
        if (!unit) continue;
        const double timing = unit->p_timing_kmh[notch];
        if (timing < 0.0)
            note(at + 2, "notch " + n + "'s timing of " + shortest(timing) +
                             " km/h is below 0: notch progression never acts in notch " + n + ", as with 0");
        row("notch " + n + " (" + key + ")", shortest(timing) + " km/h", "line " + std::to_string(at + 2));
    }

    const std::size_t on_notch = single(config::electric_brake_turn_on_notch.key, conversion::whole);
    const std::size_t lb_on = single(config::lb_on_basetime.key, conversion::whole);
    const std::size_t lb_off = single(config::lb_off_basetime.key, conversion::whole);
    if (unit) {
        row(std::string(config::electric_brake_turn_on_notch.key), std::to_string(unit->electric_brake_on_notch),
            from(on_notch));
        if (on_notch != 0 && unit->electric_brake_on_notch <= 0)
            warn(on_notch, "electric-brake turn-on notch " + std::to_string(unit->electric_brake_on_notch) +
                               ": power is cut even with the brake released, so the train cannot start");
        row(std::string(config::lb_on_basetime.key), std::to_string(unit->lb_on_base_time_ms) + " ms", from(lb_on));
        if (lb_on != 0 && unit->lb_on_base_time_ms <= 0)
            warn(lb_on, "a line-breaker closing time of " + std::to_string(unit->lb_on_base_time_ms) +
                            " ms: the line breakers close the moment power or the electric brake is called for, "
                            "with no delay");
        row(std::string(config::lb_off_basetime.key), std::to_string(unit->lb_off_base_time_ms) + " ms", from(lb_off));
        if (lb_off != 0 && unit->lb_off_base_time_ms <= 0)
            warn(lb_off, "a line-breaker opening time of " + std::to_string(unit->lb_off_base_time_ms) +
                             " ms: the line breakers open the moment the call ends, with no delay");
    }

    // Free text that looks like a key is what the plug-in silently ignores.
    const std::vector<std::string_view> keys = every_key();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (is_key(lines[i]) || is_key(lines[i - 1])) continue;  // a key, or a key's value
        const std::string t = trimmed_upper(lines[i]);
        if (t.empty() || t[0] != '#') continue;
        std::string_view nearest;
        std::size_t distance = none;
        for (std::string_view k : keys) {
            const std::size_t d = edit_distance(t, k);
            if (d < distance) distance = d, nearest = k;
        }
        if (distance == 0)
            note(i + 1, quoted(lines[i]) + " is not the key " + std::string(nearest) +
                            " (a key stands alone on its line, upper case); ignored");
        else if (distance <= close_distance)
            note(i + 1, quoted(lines[i]) + " is not a key; ignored (did you mean " + std::string(nearest) + "?)");
        else
            note(i + 1, quoted(lines[i]) + " is not a key; ignored");
    }

    std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(),
                     [](const unit_diagnostic& a, const unit_diagnostic& b) { return a.line < b.line; });
    return report;
}

int check_unit_specification(const std::string& path, bool strict, std::ostream& out) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    // A file that cannot be opened is refused by the reader itself.
    const unit_check_report report =
        file ? check_unit_text(text.str()) : unit_check_report{read_unit_specification(path), {}, {}};

    if (!report.reading.parsed) {
        out << path << ": the plug-in would end the host process with \"occured general error..\":\n  "
            << report.reading.diagnostic << '\n';
    } else {
        out << path << ": the plug-in accepts this file and takes:\n";
        for (const unit_check_row& r : report.rows)
            out << "  " << r.label << std::string(r.label.size() < 30 ? 30 - r.label.size() : 1, ' ') << r.value
                << std::string(r.value.size() < 22 ? 22 - r.value.size() : 1, ' ') << r.from << '\n';
    }
    for (const unit_diagnostic& d : report.diagnostics) out << diagnostic_text(d) << '\n';

    if (!report.reading.parsed) return 1;
    const std::size_t warnings = report.warnings();
    if (strict && warnings > 0) {
        out << "--strict: " << warnings << (warnings == 1 ? " warning fails" : " warnings fail") << " the check\n";
        return 1;
    }
    return 0;
}

}  // namespace korin::sim
