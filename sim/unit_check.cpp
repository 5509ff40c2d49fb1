// The unit specification check. The verdict and the values come from the plug-in's own
// reader; the line numbers and notes only point the author at the lines it used.
#include "sim/unit_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "vocabulary/unit_parameters.h"
#include "sim/number_text.h"

namespace korin::sim {

namespace {

// Splits at line feeds and drops one carriage return before each. A carriage return that ends the
// text with no feed after it stays in the last line. Text ending in a feed yields a final empty
// line, so "a\r\n" gives "a" and "", and empty text gives one empty line. Index i therefore holds
// line i + 1 of the file.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        if (!line.empty() && line.back() == '\r' && feed != std::string::npos) line.pop_back();
        lines.push_back(line);
        if (feed == std::string::npos) return lines;
        start = feed + 1;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a value line is a plain number as the reader wants it; anything else reads as 0.
bool plain_number(std::string_view s, bool real) {
    // Leading blanks and one sign may come before the digits, but nothing may follow the number.
    // As a real, "5.", ".5" and "-1e3" pass, while ".", "1e" and "12 " fail; as a whole number,
    // "1.5" stops at the point and fails.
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
        // An exponent mark must be followed by digits, so "2e+" is refused although its mantissa
        // is complete.
        if (i == exponent) return false;
    }
    return i == s.size();
}

// Folds a line to the form the keys are written in, so that a near miss can be compared with them.
// Only ASCII letters change, whatever the locale.
std::string trimmed_upper(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    std::string t(s.substr(b, e - b));
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

}  // namespace

// Runs in two passes over the same path: the reader gives the verdict and the values, then the
// text is read again to find the lines behind them. Rows are printed as they are made, while notes
// are gathered and come out after the table. A refused file ends before the second pass.
int check_unit_specification(const std::string& path, std::ostream& out) {
    const unit_specification_result result = read_unit_specification(path);
    if (!result.parsed) {
        out << path << ": the plug-in would end the host process with \"occured general error..\":\n  "
            << result.diagnostic << '\n';
        return 1;
    }
    const unit_specification& u = *result.parsed;

    // Binary mode keeps carriage returns in the text on every platform, leaving their handling to
    // lines_of.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::vector<std::string> lines = lines_of(text.str());
    std::vector<std::string> notes;

    // The whole line must equal the key, blanks and case included, and the first match wins. Line
    // numbers start at 1, which leaves 0 free to mean that the key is absent.
    auto key_line = [&](std::string_view key) -> std::size_t {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == key) return i + 1;
        return 0;
    };
    auto source = [&](std::string_view key, bool real) -> std::string {
        const std::size_t line = key_line(key);
        if (line == 0) return "default (no key)";
        const std::string& value = lines[line];  // the line after the key, which exists
        if (!plain_number(value, real))
            notes.push_back("line " + std::to_string(line + 1) + ": \"" + value + "\" is not a plain " +
                            (real ? "number" : "whole number") + "; it reads as 0");
        // As a 1-based number, line is also the index just after the first key, so the search for
        // repeats does not report the key itself.
        for (std::size_t i = line; i < lines.size(); ++i)
            if (lines[i] == key)
                notes.push_back("line " + std::to_string(i + 1) + ": " + std::string(key) +
                                " again; only the first, on line " + std::to_string(line) + ", counts");
        return "line " + std::to_string(line + 1);
    };

    out << path << ": the plug-in accepts this file and takes:\n";
    // Pads the key to 30 columns and the value to 22, with at least one space after a longer text
    // so that columns cannot run together.
    auto row = [&](std::string_view key, const std::string& value, const std::string& from) {
        out << "  " << key << std::string(key.size() < 30 ? 30 - key.size() : 1, ' ') << value
            << std::string(value.size() < 22 ? 22 - value.size() : 1, ' ') << from << '\n';
    };
    row(config::electric_brake_turn_off_speed.key, shortest(u.electric_brake_off_speed_kmh) + " km/h",
        source(config::electric_brake_turn_off_speed.key, true));
    row(config::p2_max_speed.key, shortest(u.p2_max_speed_kmh) + " km/h", source(config::p2_max_speed.key, true));
    row(config::eb.key, u.eb_equipped ? "EB device equipped" : "no EB device", source(config::eb.key, false));

    // The timings go to notches 1 to 7 in file order, whatever the digit in the key.
    std::size_t notch = 0;
    // Here notch counts the timing keys met so far, and it indexes p_timing_kmh. If the first
    // timing key in the file is the one for notch 3, its row is still labelled notch 1, and a note
    // tells the author so.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool timing = false;
        for (std::string_view k : config::timing_keys) timing = timing || lines[i] == k;
        if (!timing) continue;
        if (notch < u.p_timing_kmh.size()) {
            const std::string label = "notch " + std::to_string(notch + 1) + " (" + lines[i] + ")";
            if (!plain_number(lines[i + 1], true))
                notes.push_back("line " + std::to_string(i + 2) + ": \"" + lines[i + 1] +
                                "\" is not a plain number; it reads as 0");
            if (lines[i] != config::timing_keys[notch])
                notes.push_back("line " + std::to_string(i + 1) + ": " + lines[i] + " gives the timing of notch " +
                                std::to_string(notch + 1) + ": timings count in file order");
            row(label, shortest(u.p_timing_kmh[notch]) + " km/h", "line " + std::to_string(i + 2));
        } else {
            notes.push_back("line " + std::to_string(i + 1) + ": an eighth or later timing key; ignored");
        }
        // Surplus keys are counted too; notch then stays past the end of the array and later ones
        // also land in the ignored branch.
        ++notch;
    }
    row(config::electric_brake_turn_on_notch.key, std::to_string(u.electric_brake_on_notch),
        source(config::electric_brake_turn_on_notch.key, false));
    row(config::lb_on_basetime.key, std::to_string(u.lb_on_base_time_ms) + " ms", source(config::lb_on_basetime.key, false));
    row(config::lb_off_basetime.key, std::to_string(u.lb_off_base_time_ms) + " ms",
        source(config::lb_off_basetime.key, false));

    // Lines that look like a key but are not one are silently ignored by the plug-in.
    std::vector<std::string_view> keys{config::electric_brake_turn_off_speed.key, config::p2_max_speed.key,
                                       config::eb.key, config::electric_brake_turn_on_notch.key,
                                       config::lb_on_basetime.key, config::lb_off_basetime.key};
    keys.insert(keys.end(), config::timing_keys.begin(), config::timing_keys.end());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A match after folding with a difference before it means that only case or surrounding
        // blanks are wrong, as with a key in lower case or with a trailing space. Exact keys are
        // left out, since the rows above deal with them.
        const std::string t = trimmed_upper(lines[i]);
        for (std::string_view k : keys)
            if (t == k && lines[i] != k)
                notes.push_back("line " + std::to_string(i + 1) + ": \"" + lines[i] + "\" is not the key " +
                                std::string(k) + " (a key stands alone on its line, upper case); ignored");
    }
    // In file order: every note starts with "line N".
    auto line_number = [](const std::string& note) { return std::stoul(note.substr(5)); };
    std::stable_sort(notes.begin(), notes.end(),
                     [&](const std::string& a, const std::string& b) { return line_number(a) < line_number(b); });
    for (const std::string& n : notes) out << "note: " << n << '\n';
    // Notes do not change the exit status: a file that is accepted returns 0 however many were
    // printed.
    return 0;
}

}  // namespace korin::sim
