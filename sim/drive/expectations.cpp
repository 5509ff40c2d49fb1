// Expectations judged frame by frame.
#include "sim/drive/expectations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "vocabulary/signals.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

std::int32_t to_ms(double s) {
    return static_cast<std::int32_t>(std::llround(std::clamp(s, -2.0e6, 2.0e6) * 1000.0));
}

std::string metres(double m) { return fixed(m, 1) + " m"; }

template <std::size_t n>
std::size_t row_position(const std::array<host_array_row, n>& rows, const expectation& e) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (e.index >= 0 ? rows[i].index == e.index : rows[i].signal.name.text() == e.name) return i;
    return 0;
}

std::string where(std::int32_t time_ms, double location_m, std::int32_t start_ms) {
    return seconds(time_ms - start_ms) + " s, " + metres(location_m);
}

std::string range_text(const expectation& e) {
    switch (e.range) {
        case range_kind::whole_drive: return "";
        case range_kind::at_time: return " at " + fixed(e.from, 3) + " s";
        case range_kind::time_range:
            return " from " + fixed(e.from, 3) + " s" + (e.to < 1e300 ? " to " + fixed(e.to, 3) + " s" : "");
        case range_kind::location_range: {
            std::string text;
            if (e.from > -1e300) text += " from " + metres(e.from);
            if (e.to < 1e300) text += " to " + metres(e.to);
            return text;
        }
    }
    return "";
}

bool in_range(const expectation& e, std::int32_t time_ms, double location_m, std::int32_t start_ms) {
    const double t = (time_ms - start_ms) / 1000.0;
    switch (e.range) {
        case range_kind::whole_drive: return true;
        case range_kind::at_time: return false;
        case range_kind::time_range: return t >= e.from && t <= e.to;
        case range_kind::location_range: return location_m >= e.from && location_m <= e.to;
    }
    return false;
}

std::int32_t value_of(const expectation& e, const frame_sample& f) {
    switch (e.kind) {
        case expectation_kind::panel: return f.panel[row_position(panel::rows, e)];
        case expectation_kind::sound: return f.sound[row_position(sound::rows, e)];
        default: break;
    }
    if (e.name == "brake") return f.commands.brake;
    if (e.name == "power") return f.commands.power;
    return f.commands.reverser;
}

bool event_matches(const expectation& e, const protection_event& ev) {
    const bool kind = e.name == "brake" ? ev.kind == "service_brake" || ev.kind == "emergency_brake" : ev.kind == e.name;
    return kind && (e.by.empty() || e.by == ev.by);
}

}  // namespace

// One expectation and what it has seen so far.
struct expectation_checker::judge {
    judge(const expectation& e, std::int32_t start_ms) : e(e), start_ms(start_ms) {}

    void frame(const frame_sample& f) {
        switch (e.kind) {
            case expectation_kind::stands_before:
                last = f;
                if (!reached && f.location_m >= e.location_m) reached = f;
                if (f.speed_kmh != 0.0f) standing_since.reset();
                else if (!standing_since) standing_since = f.time_ms;
                return;
            case expectation_kind::panel:
            case expectation_kind::sound:
            case expectation_kind::handle: value_frame(f); return;
            case expectation_kind::event: return;
            case expectation_kind::every_entry_shown: shown_frame(f); return;
        }
    }

    void shown_frame(const frame_sample& f) {
        if (!in_range(e, f.time_ms, f.location_m, start_ms)) return;
        ++seen;
        for (std::size_t i = 0; i < panel::rows.size(); ++i)
            if (f.panel[i] != panel::rows[i].signal.default_value) panel_shown[i] = true;
        for (std::size_t i = 0; i < sound::rows.size(); ++i)
            if (f.sound[i] != sound::rows[i].signal.default_value) sound_shown[i] = true;
    }

    void value_frame(const frame_sample& f) {
        if (decided) return;
        if (e.range == range_kind::at_time) {
            if (f.time_ms < start_ms + to_ms(e.from)) return;
            decided = f;
            return;
        }
        if (!in_range(e, f.time_ms, f.location_m, start_ms)) return;
        ++seen;
        const std::int32_t v = value_of(e, f);
        values.insert(v);
        if ((e.match == match_kind::any && v == e.value) || (e.match == match_kind::every && v != e.value)) decided = f;
    }

    void event(const protection_event& ev) {
        if (!event_matches(e, ev)) return;
        if (in_range(e, ev.time_ms, ev.location_m, start_ms)) {
            if (!inside) inside = ev;
        } else if (!outside) {
            outside = ev;
        }
    }

    expectation_result result() const {
        expectation_result r;
        switch (e.kind) {
            case expectation_kind::stands_before: r = stand_result(); break;
            case expectation_kind::panel:
            case expectation_kind::sound:
            case expectation_kind::handle: r = value_result(); break;
            case expectation_kind::event: r = event_result(); break;
            case expectation_kind::every_entry_shown: r = shown_result(); break;
        }
        if (!e.label.empty()) r.what = e.label + " [" + r.what + "]";
        r.line = e.line;
        return r;
    }

    expectation_result value_result() const {
        expectation_result r;
        const char* what = e.kind == expectation_kind::panel   ? "panel"
                           : e.kind == expectation_kind::sound ? "sound"
                                                               : "handle";
        r.what = std::string(what) + (e.index >= 0 ? " " + std::to_string(e.index) : std::string()) + " \"" + e.name +
                 "\" is " + std::to_string(e.value);
        if (e.range == range_kind::at_time) {
            r.what += range_text(e);
            if (!decided) {
                r.detail = "the drive ended before then";
                return r;
            }
            const std::int32_t v = value_of(e, *decided);
            r.met = v == e.value;
            r.detail = "was " + std::to_string(v) + " at " + where(decided->time_ms, decided->location_m, start_ms);
            return r;
        }
        r.what += (e.match == match_kind::every ? " in every frame" : " in some frame") + range_text(e);
        if (decided) {
            r.met = e.match == match_kind::any;
            r.detail = r.met ? "first at " + where(decided->time_ms, decided->location_m, start_ms)
                             : "was " + std::to_string(value_of(e, *decided)) + " at " +
                                   where(decided->time_ms, decided->location_m, start_ms);
            return r;
        }
        if (seen == 0) {
            r.detail = "the drive has no frame there";
            return r;
        }
        if (e.match == match_kind::every) {
            r.met = true;
            r.detail = "in all " + std::to_string(seen) + " frames";
            return r;
        }
        std::string list;
        for (std::int32_t v : values) list += (list.empty() ? "" : ", ") + std::to_string(v);
        r.detail = "never; values seen: " + list;
        return r;
    }

    expectation_result event_result() const {
        expectation_result r;
        std::string name = e.name == "brake" ? "brake (service or emergency)" : e.name;
        std::replace(name.begin(), name.end(), '_', ' ');
        r.what = (e.occurs ? "" : "no ") + (e.by.empty() ? "" : e.by + " ") + name + range_text(e);
        r.met = inside.has_value() == e.occurs;
        if (inside)
            r.detail = inside->text + " at " + where(inside->time_ms, inside->location_m, start_ms);
        else if (outside)
            r.detail = "none there; " + outside->text + " at " + where(outside->time_ms, outside->location_m, start_ms);
        else
            r.detail = "none";
        return r;
    }

    expectation_result shown_result() const {
        expectation_result r;
        r.what = "every panel and sound entry shows more than its default";
        std::string except;
        for (const std::string& n : e.except_panel) except += (except.empty() ? "" : ", ") + ("panel \"" + n + "\"");
        for (const std::string& n : e.except_sound) except += (except.empty() ? "" : ", ") + ("sound \"" + n + "\"");
        if (!except.empty()) r.what += ", except " + except;
        r.what += range_text(e);
        if (seen == 0) {
            r.detail = "the drive has no frame there";
            return r;
        }
        std::string never;
        std::size_t checked = 0;
        auto look = [&](const char* kind, const auto& rows, const auto& shown, const std::vector<std::string>& skip) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (std::find(skip.begin(), skip.end(), rows[i].signal.name.text()) != skip.end()) continue;
                ++checked;
                if (shown[i]) continue;
                never += (never.empty() ? "" : ", ") + (std::string(kind) + " " + std::to_string(rows[i].index) + " \"" +
                                                        std::string(rows[i].signal.name.text()) + "\"");
            }
        };
        look("panel", panel::rows, panel_shown, e.except_panel);
        look("sound", sound::rows, sound_shown, e.except_sound);
        r.met = never.empty();
        r.detail = r.met ? "all " + std::to_string(checked) + " shown" : "never shown: " + never;
        return r;
    }

    expectation_result stand_result() const {
        expectation_result r;
        r.what = "the train stands before " + metres(e.location_m);
        if (reached) {
            r.detail = "reached " + metres(e.location_m) + " at " + seconds(reached->time_ms - start_ms) + " s, " +
                       fixed(reached->speed_kmh, 1) + " km/h";
            return r;
        }
        if (!last) {
            r.detail = "no frame";
            return r;
        }
        if (last->speed_kmh != 0.0f) {
            r.detail = "still moving at the end: " + fixed(last->speed_kmh, 1) + " km/h at " + metres(last->location_m);
            return r;
        }
        r.met = true;
        r.detail = "stood at " + metres(last->location_m) + " from " + seconds(*standing_since - start_ms) + " s, " +
                   metres(e.location_m - last->location_m) + " short";
        return r;
    }

    expectation e;
    std::int32_t start_ms;
    std::optional<frame_sample> last;
    // Values: the frame that decided the verdict, how many frames were in range, what they showed.
    std::optional<frame_sample> decided;
    std::size_t seen = 0;
    std::set<std::int32_t> values;
    // Every entry shown: which have shown more than their default.
    std::array<bool, panel::rows.size()> panel_shown{};
    std::array<bool, sound::rows.size()> sound_shown{};
    // Standing: the frame that reached the location, and since when the train stands.
    std::optional<frame_sample> reached;
    std::optional<std::int32_t> standing_since;
    // Events: the first that matches in the range, and the first outside it.
    std::optional<protection_event> inside;
    std::optional<protection_event> outside;
};

expectation_checker::expectation_checker(const scenario& drive) {
    for (const expectation& e : drive.expectations) judges_.push_back(std::make_unique<judge>(e, drive.start_time_ms));
}

expectation_checker::~expectation_checker() = default;

void expectation_checker::on_frame(const frame_sample& frame) {
    for (auto& j : judges_) j->frame(frame);
}

void expectation_checker::on_event(const protection_event& event) {
    for (auto& j : judges_) j->event(event);
}

std::vector<expectation_result> expectation_checker::results() const {
    std::vector<expectation_result> results;
    for (const auto& j : judges_) results.push_back(j->result());
    return results;
}

}  // namespace korin::sim
