// The imported part is found by its two lines; everything outside them is the author's.
#include "sim/tools/scenario_update.h"

#include <optional>

#include "sim/tools/beacon_log_import.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Offsets count from the start of the searched text, and text is a view into it, so a line_at is
// valid only as long as that text is.
struct line_at {
    std::size_t begin, end;  // end past the line end
    std::string_view text;   // without the line end
};

// Walks line by line from from, which must be a line start, or the tail of a line is compared as a
// whole one. An empty wanted matches the next line whatever it holds, so passing each result's end
// back in visits them all.
std::optional<line_at> find_line(std::string_view text, std::string_view wanted, std::size_t from) {
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (wanted.empty() || line == wanted) return line_at{from, end, line};
        from = end;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

renewed_scenario renew_imported_part(std::string_view old_text, std::string_view new_part, double start_m,
                                     const std::string& source) {
    const auto begins = find_line(old_text, imported_part_begins, 0);
    // Searched only after the opening line, so a closing line standing earlier does not count.
    const auto ends = begins ? find_line(old_text, imported_part_ends, begins->end) : std::nullopt;
    if (!begins || !ends)
        throw scenario_update_error(source + " has no part imported from a beacon log (between the lines \"" +
                                    std::string(imported_part_begins.substr(0, 30)) + "...\" and \"" +
                                    std::string(imported_part_ends.substr(0, 38)) +
                                    "...\"): --update renews only what korin-sim import wrote");
    renewed_scenario result;
    result.text.reserve(old_text.size() + new_part.size());
    // Both marker lines are dropped with the old part, so new_part has to bring its own for the
    // next update to find.
    result.text.append(old_text.substr(0, begins->begin));
    result.text.append(new_part);
    // The author's part, with the start of the train set for the new route: the start_m line
    // of [train], before the next table.
    const std::string_view rest = old_text.substr(ends->end);
    // Offset in rest up to which the text is already in the result.
    std::size_t kept_to = 0;
    bool in_train = false;
    for (auto line = find_line(rest, {}, 0); line; line = find_line(rest, {}, line->end)) {
        const std::string_view t = trimmed(line->text);
        if (t.starts_with("[")) in_train = t == "[train]";
        if (!in_train || !t.starts_with("start_m") || result.start_set) continue;
        const std::string_view after = trimmed(t.substr(7));
        // Passes over longer keys that merely begin with start_m.
        if (!after.starts_with("=")) continue;
        result.text.append(rest.substr(kept_to, line->begin - kept_to));
        // A last line without a line end stays without one: "start_m = 5\n" at 8 ends at 20, past
        // 8 + 11, and gets its "\n".
        result.text.append("start_m = " + shortest(start_m) + (line->end > line->begin + line->text.size() ? "\n" : ""));
        kept_to = line->end;
        result.start_set = true;
    }
    // With no start_m line found, kept_to is still 0 and the author's part is copied whole.
    result.text.append(rest.substr(kept_to));
    return result;
}

}  // namespace korin::sim
