// The drive report: the page template filled in as the drive runs. The frames go in as
// one JSON array of changes written frame by frame; the rest of the drive (beacons, events,
// curves, verdicts) follows as a JSON summary after the last frame, then the chart library
// and the page's own script, all embedded at build time.
#include "sim/output/report_html.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <string_view>
#include <utility>

#include "sim/text/beacon_text.h"
#include "sim/output/drive_marks.h"
#include "sim/output/event_source_text.h"
#include "sim/output/json_text.h"
#include "sim/tools/indices.h"
#include "sim/output/expectation_text.h"
#include "sim/output/markup_text.h"
#include "sim/output/note_text.h"
#include "sim/text/number_text.h"
#include "vocabulary/signals.h"

namespace korin::sim {

namespace {

#include "report_assets.inc"

// A location or speed as a number with at most two decimals.
void append_number(std::string& s, double v) { s += std::isfinite(v) ? fixed(v, 2) : std::string("0"); }

// Lamps show lit or dark; the other entries (the notch indicator, the gauge, the mode
// selector, the unit states) show their value.
bool is_lamp(const signal_def& s) { return s.meaning.find("lamp") != std::string_view::npos; }

// The three names are also keys in page_words, so a change here has to be made there too, or the
// curve's kind no longer matches its translated word.
std::string_view curve_name(curve_kind k) {
    switch (k) {
        case curve_kind::stop_pattern: return "stop pattern";
        case curve_kind::speed_pattern: return "speed pattern";
        case curve_kind::limit: return "speed limit";
    }
    // A kind outside the cases gives an empty name, which still makes valid JSON.
    return "";
}

// One JSON object, its fields written in order with the commas between them; closed when
// the writer goes out of scope.
class json_object {
public:
    // Holds a reference to the caller's string, so the string has to outlive the object. Nested
    // objects and lists append to that same string, which is why an inner value must be complete
    // before the outer object gets its next field.
    explicit json_object(std::string& s) : s_(s) { s_ += '{'; }
    // A copy would write a second closing brace into the same string when it is destroyed.
    json_object(const json_object&) = delete;
    json_object& operator=(const json_object&) = delete;
    // For an unnamed object, as in json_object(out).integer(...), the brace lands at the end of
    // the full statement, after the whole chain of fields. A named one closes at the end of its
    // block.
    ~json_object() { s_ += '}'; }

    // key_ first writes the comma, the key and the colon, then hands back the string for the value
    // to be appended. Returning the object lets the fields be chained, and they appear in the
    // order of the calls.
    json_object& integer(std::string_view key, std::int64_t v) {
        append_int(key_(key), v);
        return *this;
    }
    json_object& number(std::string_view key, double v) {
        append_number(key_(key), v);
        return *this;
    }
    json_object& text(std::string_view key, std::string_view v) {
        append_json_string(key_(key), v);
        return *this;
    }
    json_object& flag(std::string_view key, bool v) {
        key_(key) += v ? "true" : "false";
        return *this;
    }
    json_object& place(std::int32_t time_ms, double location_m) { return integer("t", time_ms).number("m", location_m); }
    // The key only; the caller writes the value.
    std::string& key_(std::string_view key) {
        // The comma goes before each field but the first, so no field has to know whether another
        // one follows.
        if (!first_) s_ += ',';
        first_ = false;
        append_json_string(s_, key);
        s_ += ':';
        return s_;
    }

private:
    std::string& s_;
    bool first_ = true;
};

// A JSON array of the items that wanted(item) lets through, each written by write(s,
// item). With spill, what is written goes out to it as it grows, so that a long list is
// never held whole.
template <typename Items, typename Write, typename Wanted>
void append_list(std::string& s, const Items& items, Write write, Wanted wanted, std::ostream* spill = nullptr) {
    // The brackets are written even when no item passes, so an empty list comes out as [] and the
    // key before it still has a value.
    s += '[';
    bool first = true;
    for (const auto& item : items) {
        // Rejected items are left out before the comma is considered, so they leave no gap in the
        // array.
        if (!wanted(item)) continue;
        if (!first) s += ',';
        first = false;
        write(s, item);
        // The whole string goes out, with whatever stood in it before this list, so spill has to
        // be the stream where s itself ends up, and everything that precedes s must already be
        // there. The size is tested after a complete item, so the string may pass 65536 by the
        // length of one item. What remains at the end stays in s for the caller to write.
        if (spill != nullptr && s.size() >= 65536) {
            spill->write(s.data(), static_cast<std::streamsize>(s.size()));
            // The string is emptied but remains the same object, so the enclosing json_object
            // writers that refer to it can carry on.
            s.clear();
        }
    }
    s += ']';
}

template <typename Items, typename Write>
void append_list(std::string& s, const Items& items, Write write, std::ostream* spill = nullptr) {
    append_list(s, items, write, [](const auto&) { return true; }, spill);
}

// The row at position k gets channel first_channel + k, which has to be the channel add_frame
// writes that row's values to. The page finds a row's values by this number, not by its index
// field. note_of looks up the row's texts by the signal's name.
template <std::size_t n>
void append_rows(std::string& s, const std::array<host_array_row, n>& rows, std::size_t first_channel,
                 cab_entry_note (*note_of)(std::string_view)) {
    std::size_t channel = first_channel;
    append_list(s, rows, [&](std::string& out, const host_array_row& row) {
        const cab_entry_note note = note_of(row.signal.name.text());
        json_object(out)
            .integer("index", row.index)
            .text("name", row.signal.name.text())
            .text("meaning", row.signal.meaning)
            .text("meaning_ja", row.signal.meaning_ja)
            .text("values", note.values)
            .text("values_ja", note.values_ja)
            .text("group", note.written_by)
            .text("group_ja", note.written_by_ja)
            .flag("lamp", is_lamp(row.signal))
            .integer("channel", static_cast<std::int64_t>(channel++));
    });
}

// The page's own words, by the names its script asks for, each in both languages: the
// page shows them in its reader's language and switches without korin-sim.
constexpr std::pair<std::string_view, message> page_words[]{
    {"page", message::report_page},
    {"language", message::report_language},
    {"route", message::report_route},
    {"moment_shown", message::report_moment_shown},
    {"whole_drive", message::report_whole_drive},
    {"whole_drive_hint", message::report_whole_drive_hint},
    {"hint", message::report_hint},
    {"bounds", message::report_bounds},
    {"at_cursor", message::report_at_cursor},
    {"cab", message::report_cab},
    {"timeline", message::report_timeline},
    {"expectations", message::report_expectations},
    {"made_by", message::report_made_by},
    {"time", message::report_time},
    {"location", message::report_location},
    {"speed", message::report_speed},
    {"frame", message::report_frame},
    {"driver", message::report_driver},
    {"commands", message::report_commands},
    {"time_value", message::report_time_value},
    {"frame_value", message::report_frame_value},
    {"handles_value", message::report_handles_value},
    {"overridden", message::report_overridden},
    {"service", message::report_service_brake},
    {"emergency", message::report_emergency_brake},
    {"power cut", message::report_power_cut},
    {"stop pattern", message::report_stop_pattern},
    {"speed pattern", message::report_speed_pattern},
    {"speed limit", message::report_speed_limit},
    {"train speed", message::report_train_speed},
    {"location_axis", message::report_location_axis},
    {"speed_axis", message::report_speed_axis},
    {"beacon_legend", message::report_beacon_legend},
    {"unpassed_legend", message::report_unpassed_legend},
    {"signal_legend", message::report_signal_legend},
    {"beacon_tooltip", message::report_beacon_tooltip},
    {"not_passed", message::report_not_passed},
    {"passed_at", message::report_passed_at},
    {"other", message::report_other_group},
    {"lit", message::report_lit},
    {"dark", message::report_dark},
    {"playing", message::report_playing},
    {"once", message::report_once},
    {"silent", message::report_silent},
    {"no change", message::report_no_change},
    {"met", message::report_met},
    {"failed", message::report_failed},
    {"on_line", message::report_on_line},
    {"verdict", message::report_verdict},
};

// Each word as [English, Japanese], its places ({1}, ...) left for the page to fill.
void append_words(std::string& s) {
    // Each entry takes the form "key":[English,Japanese]. say_in is called without values, which
    // is what leaves the places open.
    s += '{';
    bool first = true;
    for (const auto& [key, id] : page_words) {
        if (!first) s += ',';
        first = false;
        append_json_string(s, key);
        s += ":[";
        append_json_string(s, say_in(language::english, id));
        s += ',';
        append_json_string(s, say_in(language::japanese, id));
        s += ']';
    }
    s += '}';
}

}  // namespace

namespace {

// The channels of the frames' changes: time, location and speed first, then the handles,
// then the panel and sound rows in their tables' order.
constexpr std::size_t time_channel = 0, location_channel = 1, speed_channel = 2, first_handle_channel = 3;
// The page receives this list along with first_handle_channel and so can tell that name k belongs
// to channel 3 + k. A new handle has to be added here and at the same position in add_frame.
constexpr std::string_view handle_names[] = {"brake",        "power",          "reverser",    "driver_brake",
                                             "driver_power", "driver_reverser", "intervention"};
// With seven handle names after the three leading channels, the panel begins at channel 10. Each
// start is derived from the block before it, so adding a handle or a row moves the later channels
// along.
constexpr std::size_t first_panel_channel = first_handle_channel + std::size(handle_names);
constexpr std::size_t first_sound_channel = first_panel_channel + panel::rows.size();
constexpr std::size_t channel_count = first_sound_channel + sound::rows.size();

}  // namespace

// Writing starts here: the page goes out up to the place of the frames, so whatever the pieces
// before it show has to be known at construction. The bracket opened at the end is closed by
// finish(), and add_frame fills the array in between.
drive_report::drive_report(std::ostream& out, std::string name, std::string description,
                           const host_vehicle_spec& vehicle, std::int32_t start_time_ms)
    : out_(out),
      template_rest_(page_template),
      name_(std::move(name)),
      description_(std::move(description)),
      vehicle_(vehicle),
      start_time_ms_(start_time_ms),
      channel_value_(channel_count, 0),
      location_(report_location_bound_cm),
      speed_(report_speed_bound_centi_kmh) {
    write_template_until("frames");
    out_ << '[';
}

// Copies the template up to the named piece, filling in the pieces on the way.
void drive_report::write_template_until(std::string_view until) {
    // Each round copies the text before the next marker, then the marker's content. With until
    // "frames", the template "a{{title}}b{{frames}}c" writes a, the name and b, and keeps "c" for
    // the next call.
    for (;;) {
        const std::size_t open = template_rest_.find("{{");
        const std::size_t close = open == std::string_view::npos ? open : template_rest_.find("}}", open);
        // Without a complete marker the loop ends and the rest of the template is copied as it is,
        // including an opening {{ that is not closed.
        if (close == std::string_view::npos) break;
        out_.write(template_rest_.data(), static_cast<std::streamsize>(open));
        const std::string_view piece = template_rest_.substr(open + 2, close - open - 2);
        template_rest_.remove_prefix(close + 2);
        // The named marker is taken out of the template but not filled in: the caller writes its
        // content right after this returns. An empty name matches none of the named pieces, so
        // finish() uses it to reach the template's end.
        if (piece == until) return;
        std::string text;
        // The title and the licence are text and are escaped for markup; styles and scripts go in
        // unchanged, since escaping would alter their code. A marker with no branch here leaves
        // nothing in its place.
        if (piece == "title") text = escaped_markup(name_);
        else if (piece == "chart_style") text = chart_style;
        else if (piece == "page_style") text = page_style;
        else if (piece == "chart_licence") text = escaped_markup(chart_licence);
        else if (piece == "chart_script") text = chart_script;
        else if (piece == "page_script") text = page_script;
        else if (piece == "data") write_summary(text);
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    out_.write(template_rest_.data(), static_cast<std::streamsize>(template_rest_.size()));
    template_rest_ = {};
}

// A change is three numbers: frames since the last change written, the channel, and the difference
// from the channel's last value. If the last change was in frame 5 and the brake (channel 3) goes
// from 2 to 4 in frame 8, this appends 3,3,2. A second change in the same frame has a step of 0.
// The reader adds the differences up, so one left out would shift all later values of its channel.
void drive_report::put(std::size_t frame, std::size_t channel, std::int64_t value) {
    if (any_written_) pending_ += ',';
    append_int(pending_, static_cast<std::int64_t>(frame - written_frame_));
    pending_ += ',';
    append_int(pending_, static_cast<std::int64_t>(channel));
    pending_ += ',';
    append_int(pending_, value - channel_value_[channel]);
    channel_value_[channel] = value;
    written_frame_ = frame;
    any_written_ = true;
}

// An empty point means none is due yet. A due one carries its own frame number, which may lie
// before the frame being added.
void drive_report::put_point(std::size_t channel, const std::optional<line_point>& point) {
    if (point) put(point->frame, channel, point->value);
}

// To be called before finish(), because these texts go into the summary written there.
void drive_report::name_in_japanese(std::string name, std::string description) {
    name_ja_ = std::move(name);
    description_ja_ = std::move(description);
}

void drive_report::add_route_beacon(const placed_beacon& beacon) { route_beacons_.push_back(beacon); }
// Signals have to be added in order of rising location: of those beyond the farthest point
// reached, write_summary lists the first it meets and drops the others.
void drive_report::add_route_signal(const track_signal& signal) { route_signals_.push_back(signal); }

void drive_report::add_frame(const frame_sample& f) {
    const std::size_t i = frames_++;
    // The time channel holds steps, not times, so evenly spaced frames cost nothing: frames at
    // 1000, 1020 and 1040 ms give 1000, 20 and 20, and the third writes no change. The first frame
    // gives its full time. The subtraction is done in 64 bits.
    const std::int64_t time_step = i == 0 ? f.time_ms : static_cast<std::int64_t>(f.time_ms) - last_time_ms_;
    last_time_ms_ = f.time_ms;
    // A location or speed that is not a number keeps the last one.
    if (std::isfinite(f.location_m) && std::fabs(f.location_m) < 1e13) last_location_m_ = f.location_m;
    // Values of 1e13 or more are refused as well. Times 100 they stay below 1e15, which a double
    // still holds to the unit and a 64-bit integer holds without overflow.
    if (std::isfinite(f.speed_kmh) && std::fabs(f.speed_kmh) < 1e13) last_speed_kmh_ = f.speed_kmh;
    // The start and both extremes begin at the first frame's location; reached() later judges
    // every place by these three.
    if (i == 0) first_m_ = lowest_m_ = highest_m_ = last_location_m_;
    lowest_m_ = std::min(lowest_m_, last_location_m_);
    highest_m_ = std::max(highest_m_, last_location_m_);
    // Keeps the time at which the present standstill began, or -1 while the train moves: with
    // speed 0 at 5000 and 5020 ms it stays 5000. After the last frame it therefore tells of the
    // final stop only, which moment_of relies on. The frame's own speed is tested, so a speed that
    // is not a number counts as moving.
    if (f.speed_kmh != 0.0f)
        stood_since_ms_ = -1;
    else if (stood_since_ms_ < 0)
        stood_since_ms_ = f.time_ms;

    // Kept points come a frame late, so they go before this frame's changes.
    put_point(location_channel, location_.add(last_location_m_ * 100.0));
    // Location and speed are kept in hundredths, so 61.25 km/h goes in as 6125.
    put_point(speed_channel, speed_.add(last_speed_kmh_ * 100.0));
    // The order has to be that of handle_names, because position alone decides the channel.
    const std::int64_t handles[] = {f.commands.brake, f.commands.power, f.commands.reverser, f.driver_brake,
                                    f.driver_power, f.driver_reverser,
                                    static_cast<std::int64_t>(intervention_of(f, vehicle_))};
    // The first frame writes every channel passed to it, even a zero, so the page starts from a
    // full state. Later frames write only what differs from the value last written.
    auto keep = [&](std::size_t channel, std::int64_t value) {
        if (i == 0 || value != channel_value_[channel]) put(i, channel, value);
    };
    keep(time_channel, time_step);
    for (std::size_t k = 0; k < std::size(handles); ++k) keep(first_handle_channel + k, handles[k]);
    for (std::size_t k = 0; k < f.panel.size(); ++k) keep(first_panel_channel + k, f.panel[k]);
    for (std::size_t k = 0; k < f.sound.size(); ++k) keep(first_sound_channel + k, f.sound[k]);
    // Written out with each frame, so that a long drive does not pile up in memory.
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
}

void drive_report::add_beacon(const beacon_event& beacon) { beacons_.push_back(beacon); }
void drive_report::add_signal(const signal_event& signal) { signals_.push_back(signal); }
void drive_report::add_event(const protection_event& event) { events_.push_back(event); }
void drive_report::add_note(const drive_note& note) { notes_.push_back(note); }

// The moment is worked out now and not in finish(), so all frames and events have to be in before
// the first result; otherwise a matching event or the final stop would be missed.
void drive_report::add_result(const expectation& e, const expectation_result& result) {
    results_.push_back({result, moment_of(e)});
}

// The line points still held back belong to the frames' array and go in before its bracket closes.
// The rest of the template follows, with the summary in it, so everything the summary shows has to
// be added before this call.
void drive_report::finish() {
    put_point(location_channel, location_.finish());
    put_point(speed_channel, speed_.finish());
    pending_ += ']';
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    write_template_until("");
}

// Whether the train came to a place, as the host hands over beacons: one ahead of the
// start when the train went as far, one behind it when it came back as far, one at the
// start only when it left it backwards and came back.
bool drive_report::reached(double at_m) const {
    // For a train that starts at 100 m, runs to 250 and comes back to 80, the places at 250 and 80
    // are reached and 79 is not. The place at 100 counts because 80 lies behind it; had the train
    // only gone forward, it would not.
    if (frames_ == 0) return false;
    if (at_m > first_m_) return at_m <= highest_m_;
    if (at_m < first_m_) return at_m >= lowest_m_;
    return lowest_m_ < first_m_;
}

// Where a link from the expectation leads: the start of its range, or for the whole drive
// the first event it names, or the stop it is about.
std::string drive_report::moment_of(const expectation& e) const {
    // A range leads to its own beginning: from 12.5 gives a time of 12.5 seconds, from 350 a
    // location of 350 metres.
    switch (e.range) {
        case range_kind::at_time:
        case range_kind::time_range: return "t=" + fixed(e.from, 3);
        case range_kind::location_range: return "m=" + fixed(e.from, 2);
        case range_kind::whole_drive: break;
    }
    // The first matching event in list order wins. Its time is taken from the start of the drive:
    // with a start at 36000000 ms, an event at 36012500 leads to 12.5 seconds.
    if (e.kind == expectation_kind::event) {
        for (const protection_event& ev : events())
            if (event_matches(e, ev)) return "t=" + seconds(ev.time_ms - start_time_ms_);
    }
    if (e.kind == expectation_kind::stands_before && stood_since_ms_ >= 0)
        return "t=" + seconds(stood_since_ms_ - start_time_ms_);
    // Empty when no event matched, when the train was not standing at the end, or when the
    // expectation is of another kind and covers the whole drive.
    return "";
}

void drive_report::write_summary(std::string& s) const {
    // This object stays open for the whole function; its closing brace is written on return, after
    // the last list.
    json_object drive(s);
    drive.text("name", name_)
        .text("name_ja", in_language(language::japanese, name_, name_ja_))
        .text("description", description_)
        .text("description_ja", in_language(language::japanese, description_, description_ja_))
        .integer("start_ms", start_time_ms_)
        .integer("brake_notches", vehicle_.brake_notches)
        .integer("power_notches", vehicle_.power_notches)
        .integer("ats_notch", vehicle_.ats_notch)
        .integer("frames", static_cast<std::int64_t>(frames_));
    // key_ returns the same string the object writes to, so the words are appended in place as the
    // value of this key.
    append_words(drive.key_("words"));
    // The same bounds the constructor gives to location_ and speed_, turned from hundredths back
    // into km/h and metres.
    json_object(drive.key_("bounds"))
        .number("speed_kmh", static_cast<double>(report_speed_bound_centi_kmh) / 100.0)
        .number("location_m", static_cast<double>(report_location_bound_cm) / 100.0);
    append_list(drive.key_("handles"), handle_names, [](std::string& out, std::string_view name) { append_json_string(out, name); });
    drive.integer("first_handle_channel", static_cast<std::int64_t>(first_handle_channel));
    append_rows(drive.key_("panel"), panel::rows, first_panel_channel, panel_note);
    append_rows(drive.key_("sound"), sound::rows, first_sound_channel, sound_note);
    json_object(drive.key_("sound_values"))
        .integer("silent", static_cast<std::int64_t>(sound_value::silent))
        .integer("continuous", static_cast<std::int64_t>(sound_value::continuous))
        .integer("once", static_cast<std::int64_t>(sound_value::play_once))
        .integer("no_change", static_cast<std::int64_t>(sound_value::no_change));
    // From here on the lists may send s out early. That keeps the order right only because
    // write_template_until has already written all that precedes the summary, and writes what is
    // left of s once this returns.
    std::ostream* const spill = &out_;
    append_list(drive.key_("beacons"), beacons_, [](std::string& out, const beacon_event& b) {
        json_object(out)
            .place(b.time_ms, b.location_m)
            .integer("type", b.beacon.type)
            .integer("signal", b.beacon.signal)
            .number("distance", b.beacon.distance_m)
            .integer("optional", b.beacon.optional)
            .text("text", describe_beacon(b.beacon))
            .text("text_ja", describe_beacon(b.beacon, language::japanese));
    }, spill);
    append_list(drive.key_("signals"), signals_, [](std::string& out, const signal_event& e) {
        json_object(out).place(e.time_ms, e.location_m).integer("aspect", e.aspect);
    }, spill);
    // The route's signals the train passed, and the one ahead of the farthest it came, which
    // it stood or stopped before: the chart reaches each.
    bool ahead_listed = false;
    // The filter has a memory, so append_list must ask it once for each signal and in order. The
    // flag lives outside and is captured by reference, because the filter itself is passed by
    // value. With a start at 0 and a farthest point of 500, signals at 300, 600 and 900 give 300
    // and 600. Without frames none is listed.
    const auto passed_or_ahead = [&](const track_signal& t) {
        const bool ahead = frames_ > 0 && t.at_m > highest_m_;
        if (ahead && ahead_listed) return false;
        if (!ahead && !reached(t.at_m)) return false;
        ahead_listed = ahead_listed || ahead;
        return true;
    };
    append_list(drive.key_("route_signals"), route_signals_, [](std::string& out, const track_signal& t) {
        json_object(out).number("m", t.at_m).integer("aspect", t.aspect);
    }, passed_or_ahead, spill);
    // Beacons of the route the train never came to: drawn, but they set nothing.
    const auto unpassed = [&](const placed_beacon& b) { return !reached(b.at_m); };
    // Without frames reached() is false everywhere, so the whole route is listed here.
    append_list(drive.key_("unpassed"), route_beacons(), [](std::string& out, const placed_beacon& b) {
        json_object(out)
            .number("m", b.at_m)
            .integer("type", b.beacon.type)
            .integer("signal", b.beacon.signal)
            .number("distance", b.beacon.distance_m)
            .integer("optional", b.beacon.optional)
            .text("text", describe_beacon(b.beacon))
            .text("text_ja", describe_beacon(b.beacon, language::japanese));
    }, unpassed, spill);
    // The curves one at a time: a long route has thousands.
    std::string& curves = drive.key_("curves");
    // Written by hand because the curves arrive through a callback and not as a container; the
    // comma and the spilling follow the same rules as in append_list.
    curves += '[';
    bool first_curve = true;
    for_each_beacon_curve(beacons_, highest_m_, [&](const curve& c) {
        // Tested before a new curve is begun, so what goes out ends with a whole curve. curves is
        // s itself under another name, and clearing it leaves the references to it valid.
        if (curves.size() >= 65536) {
            spill->write(curves.data(), static_cast<std::streamsize>(curves.size()));
            curves.clear();
        }
        if (!first_curve) curves += ',';
        first_curve = false;
        // Closes when the callback returns, which puts its brace after the bracket that ends the
        // points.
        json_object curve_json(curves);
        curve_json.text("kind", curve_name(c.kind)).integer("beacon", c.beacon_type).number("target_kmh", c.target_kmh);
        std::string& points = curve_json.key_("points");
        points += '[';
        // Locations and speeds alternate in one flat array: the points (100, 45) and (120, 40)
        // become 100,45,120,40. speed_kmh has to be at least as long as location_m.
        for (std::size_t k = 0; k < c.location_m.size(); ++k) {
            if (k > 0) points += ',';
            append_number(points, c.location_m[k]);
            points += ',';
            append_number(points, c.speed_kmh[k]);
        }
        points += ']';
    });
    curves += ']';
    append_list(drive.key_("restrictions"), held_restrictions(beacons_, highest_m_),
                [](std::string& out, const held_restriction& r) {
                    json_object(out)
                        .integer("beacon", r.beacon_type)
                        .number("kmh", r.speed_kmh)
                        .number("from", r.from_m)
                        .number("to", r.to_m);
                }, spill);
    append_list(drive.key_("events"), events(), [](std::string& out, const protection_event& e) {
        json_object(out)
            .place(e.time_ms, e.location_m)
            .text("kind", name_of(e.kind))
            .text("by", name_of(e.by))
            .text("by_ja", event_source_text(e.by, language::japanese))
            .text("text", say_in(language::english, e.what))
            .text("text_ja", say_in(language::japanese, e.what));
    }, spill);
    append_list(drive.key_("notes"), notes(), [](std::string& out, const drive_note& note) {
        json_object(out)
            .place(note.time_ms, note.location_m)
            .text("text", note_text(note, language::english))
            .text("text_ja", note_text(note, language::japanese));
    }, spill);
    append_list(drive.key_("expectations"), results_, [](std::string& out, const result_entry& r) {
        json_object(out)
            .flag("met", r.result.met)
            .text("what", expectation_what(r.result, language::english))
            .text("what_ja", expectation_what(r.result, language::japanese))
            .text("detail", expectation_detail(r.result, language::english))
            .text("detail_ja", expectation_detail(r.result, language::japanese))
            .integer("line", r.result.line)
            .text("moment", r.moment);
    });
}

// Constructing report_ already writes the first part of the page to out. The route is handed over
// afterwards, as it is needed only in the summary.
report_html_writer::report_html_writer(std::ostream& out, const scenario& drive)
    : report_(out, drive.name, drive.description, drive.train.vehicle, drive.start_time_ms) {
    report_.name_in_japanese(drive.name_ja, drive.description_ja);
    report_.route_beacons_of(drive.beacons);
    // A signal is placed where its section begins and shows the section's aspect.
    for (const signal_section& s : drive.sections) report_.add_route_signal({s.from_m, s.aspect});
}

// Events go in before the results, because add_result searches them for the moment each
// expectation leads to.
void report_html_writer::finish(const finished_drive& finished) {
    report_.events_of(finished.outcome.events);
    report_.notes_of(finished.outcome.notes);
    // Results and expectations are paired by position; if one list is shorter, the surplus of the
    // other is left out.
    for (std::size_t i = 0; i < finished.results.size() && i < finished.drive.expectations.size(); ++i)
        report_.add_result(finished.drive.expectations[i], finished.results[i]);
    report_.finish();
}

// Feeds a drive kept whole through the same calls as a running one and gives the same kind of
// page. The vehicle is taken from the record, not from the scenario.
void write_report(const scenario& drive, const drive_outcome& outcome,
                  const std::vector<expectation_result>& results, std::ostream& out) {
    drive_report report(out, drive.name, drive.description, outcome.record.vehicle, drive.start_time_ms);
    report.name_in_japanese(drive.name_ja, drive.description_ja);
    for (const placed_beacon& b : drive.beacons) report.add_route_beacon(b);
    for (const signal_section& s : drive.sections) report.add_route_signal({s.from_m, s.aspect});
    // All frames go in before the results, since a link to the final stop depends on the last
    // frame.
    for (const frame_sample& f : outcome.record.frames) report.add_frame(f);
    for (const beacon_event& b : outcome.record.beacons) report.add_beacon(b);
    for (const signal_event& s : outcome.record.signals) report.add_signal(s);
    for (const protection_event& e : outcome.events) report.add_event(e);
    for (const drive_note& n : outcome.notes) report.add_note(n);
    for (std::size_t i = 0; i < results.size() && i < drive.expectations.size(); ++i)
        report.add_result(drive.expectations[i], results[i]);
    report.finish();
}

}  // namespace korin::sim
