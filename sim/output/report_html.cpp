// The drive report: the drive as compact JSON inside the page template, beside the
// chart library and the page's own script, all embedded at build time.
#include "sim/output/report_html.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "sim/text/beacon_text.h"
#include "sim/output/drive_marks.h"
#include "sim/tools/indices.h"
#include "sim/output/markup_text.h"
#include "sim/text/number_text.h"
#include "vocabulary/signals.h"

namespace korin::sim {

namespace {

#include "report_assets.inc"

// A JSON string that can stand inside a <script> element: no "</script>" can form.
void append_string(std::string& s, std::string_view text) {
    s += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            static constexpr char hex[] = "0123456789abcdef";
            s += "\\u00";
            s += hex[u >> 4];
            s += hex[u & 15];
        } else {
            s += c;
        }
    }
    s += '"';
}

void append_ints(std::string& s, const std::vector<std::int64_t>& values) {
    s += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) s += ',';
        append_int(s, values[i]);
    }
    s += ']';
}

// A location or speed as a number with at most two decimals.
void append_number(std::string& s, double v) { s += std::isfinite(v) ? fixed(v, 2) : std::string("0"); }

std::int64_t hundredths(double v, std::int64_t otherwise) {
    return std::isfinite(v) && std::fabs(v) < 1e15 ? std::llround(v * 100.0) : otherwise;
}

// Lamps show lit or dark; the other entries (the notch indicator, the gauge, the mode
// selector, the unit states) show their value.
bool is_lamp(const signal_def& s) { return s.meaning.find("lamp") != std::string_view::npos; }

std::string_view curve_name(curve_kind k) {
    switch (k) {
        case curve_kind::stop_pattern: return "stop pattern";
        case curve_kind::speed_pattern: return "speed pattern";
        case curve_kind::limit: return "speed limit";
    }
    return "";
}

// One JSON object, its fields written in order with the commas between them; closed when
// the writer goes out of scope.
class json_object {
public:
    explicit json_object(std::string& s) : s_(s) { s_ += '{'; }
    json_object(const json_object&) = delete;
    json_object& operator=(const json_object&) = delete;
    ~json_object() { s_ += '}'; }

    json_object& integer(std::string_view key, std::int64_t v) {
        append_int(key_(key), v);
        return *this;
    }
    json_object& number(std::string_view key, double v) {
        append_number(key_(key), v);
        return *this;
    }
    json_object& text(std::string_view key, std::string_view v) {
        append_string(key_(key), v);
        return *this;
    }
    json_object& flag(std::string_view key, bool v) {
        key_(key) += v ? "true" : "false";
        return *this;
    }
    json_object& integers(std::string_view key, const std::vector<std::int64_t>& v) {
        append_ints(key_(key), v);
        return *this;
    }
    json_object& place(std::int32_t time_ms, double location_m) { return integer("t", time_ms).number("m", location_m); }
    // The key only; the caller writes the value.
    std::string& key_(std::string_view key) {
        if (!first_) s_ += ',';
        first_ = false;
        append_string(s_, key);
        s_ += ':';
        return s_;
    }

private:
    std::string& s_;
    bool first_ = true;
};

// A JSON array of items, each written by write(s, item).
template <typename Items, typename Write>
void append_list(std::string& s, const Items& items, Write write) {
    s += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) s += ',';
        first = false;
        write(s, item);
    }
    s += ']';
}

template <std::size_t n>
void append_rows(std::string& s, const std::array<host_array_row, n>& rows, const std::vector<change_list>& values,
                 cab_entry_note (*note_of)(std::string_view)) {
    std::size_t i = 0;
    append_list(s, rows, [&](std::string& out, const host_array_row& row) {
        const cab_entry_note note = note_of(row.signal.name.text());
        json_object(out)
            .integer("index", row.index)
            .text("name", row.signal.name.text())
            .text("meaning", row.signal.meaning)
            .text("values", note.values)
            .text("group", note.written_by)
            .flag("lamp", is_lamp(row.signal))
            .integers("changes", values[i++].pairs());
    });
}

}  // namespace

void change_list::add(std::size_t frame, std::int64_t value) {
    if (any_ && value == last_value_) return;
    pairs_.push_back(static_cast<std::int64_t>(frame - (any_ ? last_frame_ : 0)));
    pairs_.push_back(value);
    last_frame_ = frame;
    last_value_ = value;
    any_ = true;
}

drive_report::drive_report(std::string name, std::string description, const host_vehicle_spec& vehicle,
                           std::int32_t start_time_ms)
    : name_(std::move(name)),
      description_(std::move(description)),
      vehicle_(vehicle),
      start_time_ms_(start_time_ms),
      panel_(panel::rows.size()),
      sound_(sound::rows.size()) {}

void drive_report::add_frame(const frame_sample& f) {
    const std::size_t i = frames_++;
    time_step_ms_.add(i, i == 0 ? f.time_ms : static_cast<std::int64_t>(f.time_ms) - last_time_ms_);
    last_time_ms_ = f.time_ms;
    // A location or speed that is not a number keeps the last one shown.
    const std::int64_t location = hundredths(f.location_m, last_location_cm_);
    const std::int64_t speed = hundredths(f.speed_kmh, last_speed_);
    location_steps_.push_back(location - last_location_cm_);
    speed_steps_.push_back(speed - last_speed_);
    last_location_cm_ = location;
    last_speed_ = speed;
    if (std::isfinite(f.location_m)) drive_end_m_ = i == 0 ? f.location_m : std::max(drive_end_m_, f.location_m);
    if (f.speed_kmh != 0.0f)
        stood_since_ms_ = -1;
    else if (stood_since_ms_ < 0)
        stood_since_ms_ = f.time_ms;

    brake_.add(i, f.commands.brake);
    power_.add(i, f.commands.power);
    reverser_.add(i, f.commands.reverser);
    driver_brake_.add(i, f.driver_brake);
    driver_power_.add(i, f.driver_power);
    driver_reverser_.add(i, f.driver_reverser);
    intervention_.add(i, static_cast<std::int64_t>(intervention_of(f, vehicle_)));
    for (std::size_t k = 0; k < f.panel.size(); ++k) panel_[k].add(i, f.panel[k]);
    for (std::size_t k = 0; k < f.sound.size(); ++k) sound_[k].add(i, f.sound[k]);
}

void drive_report::add_beacon(const beacon_event& beacon) { beacons_.push_back(beacon); }
void drive_report::add_signal(const signal_event& signal) { signals_.push_back(signal); }
void drive_report::add_event(const protection_event& event) { events_.push_back(event); }
void drive_report::add_note(const drive_note& note) { notes_.push_back(note); }

void drive_report::add_result(const expectation& e, const expectation_result& result) {
    results_.push_back({result, moment_of(e)});
}

// Where a link from the expectation leads: the start of its range, or for the whole drive
// the first event it names, or the stop it is about.
std::string drive_report::moment_of(const expectation& e) const {
    switch (e.range) {
        case range_kind::at_time:
        case range_kind::time_range: return "t=" + fixed(e.from, 3);
        case range_kind::location_range: return "m=" + fixed(e.from, 2);
        case range_kind::whole_drive: break;
    }
    if (e.kind == expectation_kind::event) {
        for (const protection_event& ev : events_)
            if (ev.kind == e.name && (e.by.empty() || ev.by == e.by)) return "t=" + seconds(ev.time_ms - start_time_ms_);
    }
    if (e.kind == expectation_kind::stands_before && stood_since_ms_ >= 0)
        return "t=" + seconds(stood_since_ms_ - start_time_ms_);
    return "";
}

std::string drive_report::data_json() const {
    std::string s;
    s.reserve(location_steps_.size() * 8 + 65536);
    write_data(s);
    return s;
}

void drive_report::write_data(std::string& s) const {
    json_object drive(s);
    drive.text("name", name_)
        .text("description", description_)
        .integer("start_ms", start_time_ms_)
        .integer("brake_notches", vehicle_.brake_notches)
        .integer("power_notches", vehicle_.power_notches)
        .integer("ats_notch", vehicle_.ats_notch)
        .integer("frames", static_cast<std::int64_t>(frames_))
        .integers("time_step_ms", time_step_ms_.pairs())
        .integers("location_cm", location_steps_)
        .integers("speed_centi_kmh", speed_steps_);
    json_object(drive.key_("handles"))
        .integers("brake", brake_.pairs())
        .integers("power", power_.pairs())
        .integers("reverser", reverser_.pairs())
        .integers("driver_brake", driver_brake_.pairs())
        .integers("driver_power", driver_power_.pairs())
        .integers("driver_reverser", driver_reverser_.pairs())
        .integers("intervention", intervention_.pairs());
    append_rows(drive.key_("panel"), panel::rows, panel_, panel_note);
    append_rows(drive.key_("sound"), sound::rows, sound_, sound_note);
    json_object(drive.key_("sound_values"))
        .integer("silent", static_cast<std::int64_t>(sound_value::silent))
        .integer("continuous", static_cast<std::int64_t>(sound_value::continuous))
        .integer("once", static_cast<std::int64_t>(sound_value::play_once))
        .integer("no_change", static_cast<std::int64_t>(sound_value::no_change));
    append_list(drive.key_("beacons"), beacons_, [](std::string& out, const beacon_event& b) {
        json_object(out)
            .place(b.time_ms, b.location_m)
            .integer("type", b.beacon.type)
            .integer("signal", b.beacon.signal)
            .number("distance", b.beacon.distance_m)
            .integer("optional", b.beacon.optional)
            .text("text", describe_beacon(b.beacon));
    });
    append_list(drive.key_("signals"), signals_, [](std::string& out, const signal_event& e) {
        json_object(out).place(e.time_ms, e.location_m).integer("aspect", e.aspect);
    });
    append_list(drive.key_("curves"), beacon_curves(beacons_, drive_end_m_), [](std::string& out, const curve& c) {
        json_object curve_json(out);
        curve_json.text("kind", curve_name(c.kind)).integer("beacon", c.beacon_type).number("target_kmh", c.target_kmh);
        std::string& points = curve_json.key_("points");
        points += '[';
        for (std::size_t k = 0; k < c.location_m.size(); ++k) {
            if (k > 0) points += ',';
            append_number(points, c.location_m[k]);
            points += ',';
            append_number(points, c.speed_kmh[k]);
        }
        points += ']';
    });
    append_list(drive.key_("restrictions"), held_restrictions(beacons_, drive_end_m_),
                [](std::string& out, const held_restriction& r) {
                    json_object(out)
                        .integer("beacon", r.beacon_type)
                        .number("kmh", r.speed_kmh)
                        .number("from", r.from_m)
                        .number("to", r.to_m);
                });
    append_list(drive.key_("events"), events_, [](std::string& out, const protection_event& e) {
        json_object(out).place(e.time_ms, e.location_m).text("kind", e.kind).text("by", e.by).text("text", e.text);
    });
    append_list(drive.key_("notes"), notes_, [](std::string& out, const drive_note& note) {
        json_object(out).place(note.time_ms, note.location_m).text("text", note.text);
    });
    append_list(drive.key_("expectations"), results_, [](std::string& out, const result_entry& r) {
        json_object(out)
            .flag("met", r.result.met)
            .text("what", r.result.what)
            .text("detail", r.result.detail)
            .integer("line", r.result.line)
            .text("moment", r.moment);
    });
}

void drive_report::write(std::ostream& out) const {
    // The template names each piece as {{piece}}; the rest is copied as it is.
    const std::pair<std::string_view, std::string> pieces[] = {
        {"title", escaped_markup(name_)},
        {"chart_style", std::string(chart_style)},
        {"page_style", std::string(page_style)},
        {"chart_licence", escaped_markup(chart_licence)},
        {"data", data_json()},
        {"chart_script", std::string(chart_script)},
        {"page_script", std::string(page_script)},
    };
    std::string_view rest = page_template;
    for (;;) {
        const std::size_t open = rest.find("{{");
        const std::size_t close = open == std::string_view::npos ? open : rest.find("}}", open);
        if (close == std::string_view::npos) break;
        out.write(rest.data(), static_cast<std::streamsize>(open));
        const std::string_view name = rest.substr(open + 2, close - open - 2);
        for (const auto& [piece, text] : pieces)
            if (piece == name) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        rest.remove_prefix(close + 2);
    }
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
}

void write_report(const scenario& drive, const drive_outcome& outcome,
                  const std::vector<expectation_result>& results, std::ostream& out) {
    drive_report report(drive.name, drive.description, outcome.record.vehicle, drive.start_time_ms);
    for (const frame_sample& f : outcome.record.frames) report.add_frame(f);
    for (const beacon_event& b : outcome.record.beacons) report.add_beacon(b);
    for (const signal_event& s : outcome.record.signals) report.add_signal(s);
    for (const protection_event& e : outcome.events) report.add_event(e);
    for (const drive_note& n : outcome.notes) report.add_note(n);
    for (std::size_t i = 0; i < results.size() && i < drive.expectations.size(); ++i)
        report.add_result(drive.expectations[i], results[i]);
    report.write(out);
}

}  // namespace korin::sim
