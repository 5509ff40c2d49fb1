// The scenario reader: the train, the track, the driver's actions and the expectations, each
// checked against the vehicle and korin's own names as its table is read.
#include "sim/drive/scenario.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

#include "vocabulary/beacons.h"
#include "vocabulary/signals.h"
#include "sim/host/input_file.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "sim/drive/event_names.h"
#include "sim/drive/table_reader.h"
#include "sim/drive/table_runs.h"
#include "platform/path_text.h"

namespace korin::sim {

namespace {

// The built-in drive, generated from scenarios/default.toml at build time.
#include "default_scenario.inc"

// Returns the position of the named key in key::table, so the order of that table decides what
// number an action carries. An absent field gives nullopt. A name not in the table ends in fail,
// with all known names listed. Nothing is returned after that call, so the code relies on fail not
// coming back, as do the other readers here.
std::optional<std::int32_t> key_by_name(table_reader& r, std::string_view field) {
    const auto name = r.text(field);
    if (!name) return std::nullopt;
    for (std::size_t i = 0; i < key::table.size(); ++i)
        if (key::table[i].name.text() == *name) return static_cast<std::int32_t>(i);
    std::vector<std::string> names;
    for (const signal_def& k : key::table) names.emplace_back(k.name.text());
    r.fail(r.node(field), field, say(message::scenario_not_a_cab_key, {in_quotes(*name), joined(names)}));
}

// Bounds the starting speed in both directions, and the speed triggers from zero up.
constexpr double max_speed_kmh = 500.0;

// Without its own aspect, a beacon tells that of the signal it belongs to. A type that
// measures its effect to that signal (distance_m) belongs to the signal distance_m ahead,
// whose section begins there. Any other type belongs to the signal the train approaches
// at the beacon: the next section beginning beyond it, or, past the last signal, the one
// in force there.
std::int32_t default_beacon_signal(const placed_beacon& b, const std::vector<signal_section>& sections) {
    // Whether the beacon's type is listed as measured decides which of the two searches below is
    // used. With sections at 0 m (aspect 4) and 500 m (aspect 0), a measured beacon at 300 m with
    // distance_m 200 looks up 500 m and gets aspect 0. An unmeasured one at 300 m gets aspect 0
    // too, as the next section ahead is the one at 500 m.
    const bool measured = std::find(beacon::measured_to_signal.begin(), beacon::measured_to_signal.end(),
                                    b.beacon.type) != beacon::measured_to_signal.end();
    // The sections are sorted by location: the first beginning beyond a place is found by halves.
    auto beyond = [&](double at_m) {
        // upper_bound finds the first section strictly beyond the place, so a section beginning
        // exactly there counts as already reached. The search needs the sections sorted by from_m,
        // which read_scenario does before it reads any beacon.
        return std::upper_bound(sections.begin(), sections.end(), at_m,
                                [](double m, const signal_section& sec) { return m < sec.from_m; });
    };
    if (measured) {
        // The section in force at the signal is the one just before the first section beyond it.
        // If that first one is already the start of the list, the place lies before every section,
        // or there are none, and the aspect is 0. The test also keeps std::prev from stepping off
        // the front.
        const auto next = beyond(b.at_m + static_cast<double>(b.beacon.distance_m));
        return next == sections.begin() ? 0 : std::prev(next)->aspect;
    }
    const auto next = beyond(b.at_m);
    // Before the first section this gives the first section's aspect, unlike the measured case,
    // which gives 0. Past the last beginning, the last section still holds, and a route without
    // sections gives 0.
    if (next != sections.end()) return next->aspect;
    return sections.empty() ? 0 : sections.back().aspect;
}

// The driver's handles as the vehicle has them.
struct handle_ranges {
    // The brake has one position beyond its service notches, so 8 notches give a range of 0 to 9;
    // power has none, so 5 notches give 0 to 5. The vehicle's notch counts must have been read
    // before this is built. The texts are the range messages handed to the reader along with the
    // bounds.
    explicit handle_ranges(const host_vehicle_spec& v)
        : brake_max(v.brake_notches + 1),
          power_max(v.power_notches),
          brake_text(say(message::scenario_brake_range, {decimal(v.brake_notches + 1)})),
          power_text(say(message::scenario_power_range)),
          reverser_text(say(message::scenario_reverser_range)) {}
    std::int32_t brake_max;
    std::int32_t power_max;
    std::string brake_text;
    std::string power_text;
    std::string reverser_text;
};

// Rounds to the nearest millisecond instead of cutting off, so 1.2346 s becomes 1235 and a product
// a hair below a whole number does not lose one. The cast does not check its range; read_scenario
// checks the start time and the duration before it converts them.
std::int32_t milliseconds(double s) { return static_cast<std::int32_t>(std::llround(s * 1000.0)); }

// The order of reading matters. The notch counts come first, since the ATS notch, the two lists
// and the handle ranges are checked against them; the emergency deceleration comes before the
// service list, whose defaults and upper limit derive from it.
void read_train(table_reader& r, train_description& t, const std::filesystem::path& base_folder) {
    t.vehicle.brake_notches = r.integer_in("brake_notches", 8, 1, 100);
    t.vehicle.power_notches = r.integer_in("power_notches", 5, 1, 100);
    // The upper limit includes the position beyond the service notches, as for the driver's brake
    // handle: with 8 notches, 9 is still accepted.
    t.vehicle.ats_notch = r.integer_in("ats_notch", 2, 0, t.vehicle.brake_notches + 1);
    t.acceleration_kmh_s = r.reals("acceleration_kmh_s");
    // An empty list is filled with 0.6 km/h/s per notch: five notches give 0.6, 1.2, 1.8, 2.4 and
    // 3.0. The filled list has the right length by construction, so the count check below can fail
    // only for a list the scenario gives.
    if (t.acceleration_kmh_s.empty())
        for (std::int32_t n = 1; n <= t.vehicle.power_notches; ++n) t.acceleration_kmh_s.push_back(0.6 * n);
    if (t.acceleration_kmh_s.size() != static_cast<std::size_t>(t.vehicle.power_notches))
        r.fail(r.node("acceleration_kmh_s"), "acceleration_kmh_s",
               say(message::scenario_acceleration_count,
                   {decimal(t.vehicle.power_notches), decimal(t.acceleration_kmh_s.size())}));
    t.emergency_deceleration_kmh_s = r.real("emergency_deceleration_kmh_s", 4.5);
    // Zero is refused as well as negative values, because the default service decelerations are
    // fractions of this one.
    if (t.emergency_deceleration_kmh_s <= 0.0)
        r.fail(r.node("emergency_deceleration_kmh_s"), "emergency_deceleration_kmh_s", say(message::scenario_above_zero));
    t.deceleration_kmh_s = r.reals("deceleration_kmh_s");
    // The default rises evenly to 90 % of the emergency deceleration at the last notch. With 4.5
    // and 8 notches, notch 1 gives 4.5 * 0.9 * 1 / 8 = 0.50625 and notch 8 gives 4.05, so the
    // defaults stay below the limit checked further down.
    if (t.deceleration_kmh_s.empty())
        for (std::int32_t n = 1; n <= t.vehicle.brake_notches; ++n)
            t.deceleration_kmh_s.push_back(t.emergency_deceleration_kmh_s * 0.9 * n / t.vehicle.brake_notches);
    if (t.deceleration_kmh_s.size() != static_cast<std::size_t>(t.vehicle.brake_notches))
        r.fail(r.node("deceleration_kmh_s"), "deceleration_kmh_s",
               say(message::scenario_deceleration_count,
                   {decimal(t.vehicle.brake_notches), decimal(t.deceleration_kmh_s.size())}));
    // No service notch may brake harder than the emergency brake; an equal value is allowed. The
    // notches are not compared with one another, so a list that does not rise is accepted.
    for (double d : t.deceleration_kmh_s)
        if (d > t.emergency_deceleration_kmh_s)
            r.fail(r.node("deceleration_kmh_s"), "deceleration_kmh_s",
                   say(message::scenario_service_beyond_emergency));
    // From here on a missing key keeps the value the train_description already holds, as that
    // value is passed in as the default. The defaults of these fields therefore belong in the
    // struct and not here.
    t.resistance_kmh_s = r.non_negative("resistance_kmh_s", t.resistance_kmh_s);
    t.resistance_per_kmh2 = r.non_negative("resistance_per_kmh2", t.resistance_per_kmh2);
    t.brake_cylinder_max_kpa = r.non_negative("brake_cylinder_max_kpa", t.brake_cylinder_max_kpa);
    t.brake_cylinder_rate_kpa_s = r.non_negative("brake_cylinder_rate_kpa_s", t.brake_cylinder_rate_kpa_s);
    t.straight_air_pipe_rate_kpa_s = r.non_negative("straight_air_pipe_rate_kpa_s", t.straight_air_pipe_rate_kpa_s);
    // non_negative lets zero through, which suits a resistance but not these two rates, so they
    // are tested once more.
    if (t.brake_cylinder_rate_kpa_s <= 0.0 || t.straight_air_pipe_rate_kpa_s <= 0.0)
        r.fail(nullptr, "brake_cylinder_rate_kpa_s", say(message::scenario_pressure_rates));
    t.current_per_power_notch_a = r.real("current_per_power_notch_a", t.current_per_power_notch_a);
    t.regeneration_per_brake_notch_a = r.real("regeneration_per_brake_notch_a", t.regeneration_per_brake_notch_a);
    t.start_m = r.real_in("start_m", 0.0, -max_location_m, max_location_m, "m");
    // Built only now, when the notch counts of t.vehicle are final.
    const handle_ranges handles(t.vehicle);
    t.start_brake = r.integer_in("start_brake", 0, 0, handles.brake_max, handles.brake_text);
    t.start_power = r.integer_in("start_power", 0, 0, handles.power_max, handles.power_text);
    t.start_reverser = r.integer_in("start_reverser", 0, -1, 1, handles.reverser_text);
    // A train runs backwards only in reverse; forwards it may also coast in neutral.
    t.start_kmh = r.real_in("start_kmh", 0.0, -max_speed_kmh, max_speed_kmh, "km/h");
    // start_reverser defaults to 0, so a negative starting speed needs start_reverser = -1 written
    // out. With the reverser at 0, a start at -10 km/h is refused and one at 10 km/h accepted.
    if (t.start_kmh < 0.0 && t.start_reverser != -1)
        r.fail(r.node("start_kmh"), "start_kmh",
               say(message::scenario_backwards_needs_reverse));
    if (t.start_kmh > 0.0 && t.start_reverser == -1)
        r.fail(r.node("start_kmh"), "start_kmh",
               say(message::scenario_forwards_in_reverse));
    t.doors_closed = r.boolean("doors_closed").value_or(true);
    t.log_present = r.boolean("log").value_or(false);

    const bool inline_text = r.has("unit_specification");
    const bool from_file = r.has("unit_specification_file");
    // The two flags are equal when both keys are given or neither is, and both cases are mistakes:
    // exactly one source must supply the text. The branches below rest on this when they
    // dereference the text without a test.
    if (inline_text == from_file)
        r.fail(nullptr, "unit_specification",
               say(message::scenario_unit_specification_once));
    if (inline_text) {
        t.unit_specification = *r.text("unit_specification");
        t.unit_specification_line = r.line_of("unit_specification");
        t.unit_specification_from = r.source() + ":" + decimal(t.unit_specification_line);
    } else {
        // A relative name is taken from the scenario's own folder, and an absolute one replaces
        // that folder, as the path operator does. The built-in scenario passes an empty folder,
        // which would leave a relative name to the current directory.
        const std::filesystem::path file = base_folder / platform::path_from_text(*r.text("unit_specification_file"));
        try {
            t.unit_specification = read_input(file, say(message::input_unit_specification), largest_unit_specification_bytes);
        } catch (const input_error& e) {
            // A file that cannot be read is told as a mistake at the key that names it, so the
            // caller sees the same kind of error as for a wrong value.
            r.fail(r.node("unit_specification_file"), "unit_specification_file", e.what());
        }
        // Zero marks that the text does not stand in the scenario, so there is no scenario line to
        // tell; the inline case stores the line of its key instead.
        t.unit_specification_line = 0;
        t.unit_specification_from = quoted_text(platform::path_text(file));
        t.unit_specification_file = file;
    }
    // Must come after the last key is read: an optional key that nobody has asked for yet could
    // not be told from a misspelled one. The same holds for each later call of this kind.
    r.no_other_keys();
}

// The range an expectation looks at: a time, a time range, a location range or the whole drive.
void read_range(table_reader& r, expectation& e, bool time_point_allowed) {
    // One end of a range is enough to choose its kind, so from_s alone is a time range. The three
    // kinds exclude one another: the flags are added up, and at_s = 10 beside from_m = 200 gives 2
    // and is refused. Without any of these keys e.range keeps the value it came with.
    const bool at = r.has("at_s");
    const bool times = r.has("from_s") || r.has("to_s");
    const bool places = r.has("from_m") || r.has("to_m");
    if (int(at) + int(times) + int(places) > 1)
        r.fail(nullptr, "at_s", say(message::scenario_one_range));
    if (at) {
        if (!time_point_allowed) r.fail(r.node("at_s"), "at_s", say(message::scenario_range_not_time));
        e.range = range_kind::at_time;
        e.from = r.required_real("at_s");
    } else if (times) {
        e.range = range_kind::time_range;
        e.from = r.real("from_s", 0.0);
        e.to = r.real("to_s", std::numeric_limits<double>::max());
    } else if (places) {
        e.range = range_kind::location_range;
        // An open end is filled with the furthest double on its side. It has to be lowest() for
        // the start, since min() of a double is the smallest positive value and would drop every
        // location at or below zero.
        e.from = r.real("from_m", std::numeric_limits<double>::lowest());
        e.to = r.real("to_m", std::numeric_limits<double>::max());
    }
    // A single time sets only e.from, so its e.to has no meaning and is left out of the
    // comparison. Equal ends are allowed.
    if (e.range != range_kind::at_time && e.from > e.to)
        r.fail(nullptr, times ? "from_s" : "from_m", say(message::scenario_range_backwards));
}

// The array size is a template parameter so that the panel and sound tables, whatever their
// lengths, go through the same code.
template <std::size_t n>
bool names_row(const std::array<host_array_row, n>& rows, std::string_view name) {
    for (const host_array_row& row : rows)
        if (row.signal.name.text() == name) return true;
    return false;
}

// One name can stand in several rows, so each is listed once, at its first place in table order.
// This feeds the error messages.
template <std::size_t n>
std::vector<std::string> row_names(const std::array<host_array_row, n>& rows) {
    std::vector<std::string> names;
    for (const host_array_row& row : rows)
        if (std::find(names.begin(), names.end(), row.signal.name.text()) == names.end())
            names.emplace_back(row.signal.name.text());
    return names;
}

// The panel or sound entry an expectation looks at, by its index or by a name that
// stands for one entry only.
template <std::size_t n>
void read_entry(table_reader& r, expectation& e, const std::array<host_array_row, n>& rows, const std::string& kind) {
    const auto name = r.text("name");
    const auto index = r.integer("index");
    // Giving both is refused even when they agree, so neither has to take precedence.
    if (name && index) r.fail(r.node("index"), "index", say(message::scenario_entry_name_or_index, {kind}));
    if (index) {
        // An index needs no further check for doubt: the first row that has it is taken, and its
        // name is filled in so that e carries both, just as when a name is given.
        for (const host_array_row& row : rows) {
            if (row.index != *index) continue;
            e.index = *index;
            e.name = std::string(row.signal.name.text());
            return;
        }
        std::string listed;
        for (const host_array_row& row : rows) listed += (listed.empty() ? "" : ", ") + decimal(row.index);
        r.fail(r.node("index"), "index", say(message::scenario_not_an_index, {decimal(*index), kind, listed}));
    }
    if (!name) r.fail(nullptr, "name", say(message::scenario_entry_missing, {kind}));
    // All rows with the name are collected, not just the first, because only the number of matches
    // tells an unknown name (none), a usable one (one) and an ambiguous one (more).
    std::vector<std::int32_t> indices;
    for (const host_array_row& row : rows)
        if (row.signal.name.text() == *name) indices.push_back(row.index);
    if (indices.empty())
        r.fail(r.node("name"), "name", say(message::scenario_not_an_entry, {in_quotes(*name), kind, joined(row_names(rows))}));
    if (indices.size() > 1) {
        std::string both;
        // The first index gets nothing before it, the last gets the word from list_and, and those
        // between get a comma. Indices 3, 5 and 7 are thus told as a list with the comma before 5
        // and list_and before 7; with two there is no comma at all. The choices below offer each
        // as an "index = 3" that can be written in place of the name.
        for (std::size_t i = 0; i < indices.size(); ++i)
            both += (i == 0 ? "" : i + 1 == indices.size() ? say(message::list_and) : ", ") + decimal(indices[i]);
        std::string choices;
        for (std::size_t i = 0; i < indices.size(); ++i)
            choices += (i == 0 ? "" : say(message::list_or)) + ("index = " + decimal(indices[i]));
        r.fail(r.node("name"), "name",
               say(message::scenario_entry_names_many, {in_quotes(*name), decimal(indices.size()), kind, both, choices}));
    }
    e.name = *name;
    e.index = indices.front();
}

// A list of panel or sound entry names, each one korin writes.
template <std::size_t n>
std::vector<std::string> entry_names(table_reader& r, std::string_view key, const std::array<host_array_row, n>& rows,
                                     const std::string& kind) {
    // The list is handed back as written, after every name has been checked; an absent or empty
    // list has nothing to check. Unlike read_entry, a name that stands for several rows is
    // accepted here.
    std::vector<std::string> names = r.texts(key);
    for (const std::string& name : names)
        if (!names_row(rows, name))
            r.fail(r.node(key), key, say(message::scenario_not_an_entry, {in_quotes(name), kind, joined(row_names(rows))}));
    return names;
}

// An event name and a source, as expectations and on_event actions give them.
event_kind known_event(table_reader& r, std::string_view key, const std::string& name) {
    // The lookup and the list of choices both use the names of the event tables, and the
    // dereference at the end relies on fail not returning.
    const std::optional<event_kind> kind = event_kind_named(name);
    if (!kind) {
        std::vector<std::string> names;
        for (const event_kind_row& row : event_kinds) names.emplace_back(row.name);
        r.fail(r.node(key), key, say(message::scenario_not_an_event, {in_quotes(name), joined(names)}));
    }
    return *kind;
}

// Nullopt means only that no source was given; an unknown source is a mistake and never comes back
// as nullopt.
std::optional<event_source> event_source_of(table_reader& r) {
    const auto by = r.text("by");
    if (!by) return std::nullopt;
    const std::optional<event_source> source = event_source_named(*by);
    if (!source) {
        std::vector<std::string> names;
        for (const event_source_row& row : event_sources) names.emplace_back(row.name);
        r.fail(r.node("by"), "by", say(message::scenario_not_a_source, {in_quotes(*by), joined(names)}));
    }
    return source;
}

// The kind is read early because it decides which other keys belong to the table. Each branch asks
// only for its own keys, and the call to no_other_keys at the end turns down the rest: a
// stands_before with at_s is refused, since that branch reads no range.
expectation read_expectation(table_reader& r) {
    expectation e;
    e.line = r.line();
    e.label = r.text("label").value_or("");
    e.label_ja = r.text("label_ja").value_or("");
    const auto kind = r.text("kind");
    if (!kind) r.fail(nullptr, "kind", say(message::scenario_kind_missing));
    if (*kind == "stands_before") {
        e.kind = expectation_kind::stands_before;
        e.location_m = r.required_real("location_m");
    } else if (*kind == "panel" || *kind == "sound" || *kind == "handle") {
        e.kind = *kind == "panel" ? expectation_kind::panel
                 : *kind == "sound" ? expectation_kind::sound
                                    : expectation_kind::handle;
        // A handle is looked up by name alone, since it has no row or index in the panel and sound
        // tables; an index given with it is left for no_other_keys to refuse.
        if (e.kind == expectation_kind::handle) {
            const auto name = r.text("name");
            if (!name) r.fail(nullptr, "name", say(message::scenario_handle_missing));
            const std::optional<commanded_handle> handle = commanded_handle_named(*name);
            if (!handle) {
                std::vector<std::string> names;
                for (const commanded_handle_row& row : commanded_handles) names.emplace_back(row.name);
                r.fail(r.node("name"), "name", say(message::scenario_not_a_handle, {in_quotes(*name), joined(names)}));
            }
            e.handle = *handle;
        } else if (e.kind == expectation_kind::panel) {
            read_entry(r, e, panel::rows, say(message::entry_panel));
        } else {
            read_entry(r, e, sound::rows, say(message::entry_sound));
        }
        const auto value = r.integer("value");
        // The value has no default, so a forgotten one is told instead of being compared as 0.
        if (!value) r.fail(nullptr, "value", say(message::scenario_value_missing));
        e.value = *value;
        // Panel, sound and handle values can be looked at in a single moment, so these are the
        // kinds that allow at_s; the event kinds and every_entry_shown take ranges only.
        read_range(r, e, true);
        // Without the key, e.match keeps the default of the expectation struct.
        if (const auto m = r.text("match")) {
            if (*m == "every")
                e.match = match_kind::every;
            else if (*m == "any")
                e.match = match_kind::any;
            else
                r.fail(r.node("match"), "match", say(message::scenario_every_or_any));
        }
    } else if (*kind == "event" || *kind == "no_emergency_brake" || *kind == "no_signal_passed_at_stop" ||
               *kind == "ats_p_brake") {
        // The other three kinds are short forms of an event expectation with fields filled in
        // beforehand: no_emergency_brake is the emergency_brake event with occurs = false. They do
        // not read "event" or "occurs", so those keys are refused beside them.
        e.kind = expectation_kind::event;
        if (*kind == "event") {
            const auto name = r.text("event");
            if (!name) r.fail(nullptr, "event", say(message::scenario_event_missing));
            e.event = known_event(r, "event", *name);
            e.occurs = r.boolean("occurs").value_or(true);
        } else if (*kind == "no_signal_passed_at_stop") {
            e.event = event_kind::signal_passed_at_stop;
            e.occurs = false;
        } else if (*kind == "no_emergency_brake") {
            e.event = event_kind::emergency_brake;
            e.occurs = false;
        } else {
            e.either_brake = true;
            e.by = event_source::ats_p;
        }
        // The test for the key comes first because event_source_of returns nullopt without one,
        // which would wipe out the ats_p source set just above for ats_p_brake.
        if (r.has("by")) e.by = event_source_of(r);
        read_range(r, e, false);
        // Can be checked only once read_range has settled the kind of range. Leaving the range out
        // fails here as well as giving times.
        if (*kind == "ats_p_brake" && e.range != range_kind::location_range)
            r.fail(nullptr, "from_m", say(message::scenario_ats_p_brake_range));
    } else if (*kind == "every_entry_shown") {
        e.kind = expectation_kind::every_entry_shown;
        e.except_panel = entry_names(r, "except_panel", panel::rows, say(message::entry_panel));
        e.except_sound = entry_names(r, "except_sound", sound::rows, say(message::entry_sound));
        read_range(r, e, false);
    } else {
        r.fail(r.node("kind"), "kind", say(message::scenario_not_an_expectation, {in_quotes(*kind)}));
    }
    r.no_other_keys();
    return e;
}

// on_event (with an optional by); and the trigger of a reaction (every = true), which must
// be an event or a speed.
void read_event_trigger(table_reader& r, driver_action& a, const std::string& chosen) {
    if (const auto name = r.text("on_event")) {
        // The caller has already gone through the other triggers, so a key in chosen means
        // on_event would be a second one. The caller's chosen stays empty after on_event;
        // read_action therefore looks at a.trigger when it needs to know.
        if (!chosen.empty())
            r.fail(r.node("on_event"), "on_event", say(message::scenario_one_trigger, {chosen}));
        a.trigger = trigger_kind::on_event;
        a.event = known_event(r, "on_event", *name);
        a.event_by = event_source_of(r);
    } else if (r.has("by")) {
        r.fail(r.node("by"), "by", say(message::scenario_by_without_event));
    }
    // A reaction needs something that can happen again during a drive. A fixed time, a place or a
    // wait after the previous action is refused with every = true, and so is a reaction that names
    // no trigger.
    const bool repeatable = a.trigger == trigger_kind::on_event || a.trigger == trigger_kind::speed_at_least ||
                            a.trigger == trigger_kind::speed_at_most;
    if (a.every && !repeatable)
        r.fail(r.node("every"), "every", say(message::scenario_every_repeats));
}

driver_action read_action(table_reader& r, const host_vehicle_spec& vehicle) {
    driver_action a;
    a.line = r.line();
    struct trigger_key {
        std::string_view key;
        trigger_kind kind;
        double low, high;
        const char* unit;
    };
    // One row per trigger key with its limits and unit, so that the loop below can treat them
    // alike; on_event is left out because it takes a name, not a number. Times go up to one day
    // (86400 s), and only a location may be negative.
    const trigger_key triggers[]{{"at_s", trigger_kind::at_time, 0.0, 86400.0, "s"},
                                 {"at_m", trigger_kind::at_location, -max_location_m, max_location_m, "m"},
                                 {"after_s", trigger_kind::after_previous, 0.0, 86400.0, "s"},
                                 {"speed_at_least_kmh", trigger_kind::speed_at_least, 0.0, max_speed_kmh, "km/h"},
                                 {"speed_at_most_kmh", trigger_kind::speed_at_most, 0.0, max_speed_kmh, "km/h"}};
    // A reaction's after_s is its delay, not a trigger of its own.
    a.every = r.boolean("every").value_or(false);
    // every has to be known before the triggers are read, because it changes what after_s means.
    // With every = true, after_s = 2 and speed_at_least_kmh = 60, the delay is 2 s and the speed
    // is the only trigger.
    if (a.every) a.delay_s = r.real_in("after_s", 0.0, 0.0, 86400.0, "s");
    std::string chosen;
    for (const trigger_key& t : triggers) {
        if (a.every && t.kind == trigger_kind::after_previous) continue;
        if (!r.has(t.key)) continue;
        const double v = r.real_in(t.key, 0.0, t.low, t.high, t.unit);
        // chosen holds the key of the trigger found earlier, so the message can name both: the
        // error is placed at the second key and tells of the first.
        if (!chosen.empty())
            r.fail(r.node(t.key), t.key, say(message::scenario_one_trigger, {chosen}));
        chosen = t.key;
        a.trigger = t.kind;
        a.trigger_value = v;
    }
    // Follows the loop, as it needs the final chosen to catch a second trigger and the final
    // a.trigger to judge every.
    read_event_trigger(r, a, chosen);
    const handle_ranges handles(vehicle);
    // A handle left out stays empty, which differs from one set to 0: brake = 0 is an action that
    // releases the brake.
    a.reverser = r.optional_integer_in("reverser", -1, 1, handles.reverser_text);
    a.brake = r.optional_integer_in("brake", 0, handles.brake_max, handles.brake_text);
    a.power = r.optional_integer_in("power", 0, handles.power_max, handles.power_text);
    a.key_up = key_by_name(r, "key_up");
    a.key_down = key_by_name(r, "key_down");
    a.press = key_by_name(r, "press");
    a.hold_s = r.real_in("hold_s", a.hold_s, 0.0, 86400.0, "s");
    // Kept as an optional beside a.horn, so that a written horn = false can be told from no horn
    // key when the action turns out to do nothing.
    const auto horn = r.boolean("horn");
    a.horn = horn.value_or(false);
    if (const auto doors = r.text("doors")) {
        if (*doors != "open" && *doors != "closed") r.fail(r.node("doors"), "doors", say(message::scenario_open_or_closed));
        a.doors_closed = *doors == "closed";
    }
    a.note = r.text("note").value_or("");
    a.note_ja = r.text("note_ja").value_or("");
    // A trigger with only a note is a pure wait, which a later after_s counts from.
    if (!a.reverser && !a.brake && !a.power && !a.key_up && !a.key_down && !a.press && !a.horn && !a.doors_closed &&
        a.note.empty()) {
        const std::string what = say(message::scenario_what_to_do);
        // A lone horn = false gets its own message, since the driver's script does name something
        // but it has no effect.
        if (horn) r.fail(r.node("horn"), "horn", say(message::scenario_horn_false, {what}));
        // Picks the key to blame for an action that does nothing: the trigger found in the loop,
        // or on_event, which never enters chosen. With neither, there is no key to point at, and
        // the message names the note that is missing.
        const std::string trigger = !chosen.empty()                        ? chosen
                                    : a.trigger == trigger_kind::on_event ? "on_event"
                                                                          : "";
        r.fail(trigger.empty() ? nullptr : r.node(trigger), trigger.empty() ? "note" : trigger,
               say(message::scenario_does_nothing, {what}));
    }
    r.no_other_keys();
    return a;
}

// The tables of the scenario's repeated arrays ([[beacon]], ...), each read where it stands.
class repeated_tables {
public:
    virtual ~repeated_tables() = default;
    // Asked before each reading so that read_scenario can reserve its vectors once.
    virtual std::size_t count(std::string_view name) = 0;
    // Each table of the array in file order, with its reader.
    virtual void each(std::string_view name, const std::function<void(table_reader&, const toml::table&)>& read) = 0;
};

// From the tree of the whole file.
class tables_of_tree : public repeated_tables {
public:
    // Only references are kept, so the reader and the source name must outlive this object.
    tables_of_tree(table_reader& root, const std::string& source) : root_(root), source_(source) {}
    std::size_t count(std::string_view name) override { return root_.tables(name).size(); }
    void each(std::string_view name, const std::function<void(table_reader&, const toml::table&)>& read) override {
        for (const toml::table* t : root_.tables(name)) {
            // The reader lives for one call only; the callbacks copy what they need and must not
            // keep it.
            table_reader tr(*t, std::string(name), source_);
            read(tr, *t);
        }
    }

private:
    table_reader& root_;
    const std::string& source_;
};

// The order is a contract: parse_scenario hands these names to the cutter, and
// tables_of_runs::runs uses a name's position here as the index into the cut runs.
constexpr std::string_view repeated_names[]{"section", "beacon", "action", "expect"};
// A run's tree stays a few megabytes.
constexpr std::size_t run_bytes = 256 * 1024;

// The cut runs cannot stand for the file (a key or a table of the same name outside
// them, a run that is not its tables): the whole file is read at once.
struct read_whole {};

// From the runs cut out of the text, one run's tree at a time; the rest of the file
// (the root, the train) is root's.
class tables_of_runs : public repeated_tables {
public:
    tables_of_runs(table_reader& root, const cut_tables& cut, const std::string& source)
        : root_(root), cut_(cut), source_(source) {}
    std::size_t count(std::string_view name) override {
        std::size_t n = 0;
        for (const table_run& run : runs(name)) n += run.tables;
        // With no runs for the name, its tables can only stand in the rest of the file, so the
        // root is asked, just as each does.
        return runs(name).empty() ? root_.tables(name).size() : n;
    }
    void each(std::string_view name, const std::function<void(table_reader&, const toml::table&)>& read) override {
        if (runs(name).empty()) return tables_of_tree(root_, source_).each(name, read);
        // The name stands both in the runs and in the rest, and reading the runs alone would miss
        // a part. Giving up here is cheap: parse_scenario drops what was read so far and starts
        // again with the whole file.
        if (root_.has(name)) throw read_whole{};
        for (const table_run& run : runs(name)) {
            // The tree of a run is freed before the next is parsed, which keeps memory bound to
            // the run's size and not the file's. Nothing read may point into it afterwards.
            const toml::table piece = toml::parse(run.text, source_);
            const toml::array* tables = piece[name].as_array();
            // The piece must hold exactly one key, the array asked for, with as many tables as the
            // cutter counted. Otherwise the cut went through something it did not understand, and
            // the whole file has to decide.
            if (piece.size() != 1 || tables == nullptr || tables->size() != run.tables) throw read_whole{};
            for (const toml::node& t : *tables) {
                if (!t.is_table()) throw read_whole{};
                // The parser counts lines from the start of the piece; the run's first line is
                // passed along so that the reader can tell places in the scenario file.
                table_reader tr(*t.as_table(), std::string(name), source_, run.first_line);
                read(tr, *t.as_table());
            }
        }
    }

private:
    const std::vector<table_run>& runs(std::string_view name) const {
        // The name must be one of repeated_names, as its distance from the start is used directly
        // as the index.
        const auto* at = std::find(std::begin(repeated_names), std::end(repeated_names), name);
        return cut_.runs[static_cast<std::size_t>(at - std::begin(repeated_names))];
    }

    table_reader& root_;
    const cut_tables& cut_;
    const std::string& source_;
};

// Works the same on runs and on a whole tree, as the repeated tables come through the interface.
// The steps build on each other: the train gives start_m for the end_m check and the vehicle for
// the actions, and the sections must be read and sorted before a beacon can take its aspect from
// them.
scenario read_scenario(table_reader& r, const std::string& source, const std::filesystem::path& base_folder,
                       repeated_tables& repeated) {
    scenario s;
    s.source = source;
    // A scenario without a name takes that of its file without folder and extension:
    // drives/night.toml is called night.
    s.name = r.text("name").value_or(platform::path_text(platform::path_from_text(source).stem()));
    s.description = r.text("description").value_or("");
    s.name_ja = r.text("name_ja").value_or("");
    s.description_ja = r.text("description_ja").value_or("");
    s.frame_ms = r.integer_in("frame_ms", 16, 1, 1000);
    const double start_time = r.real("start_time_s", 0.0);
    // Checked before the conversion, since milliseconds narrows to 32 bits.
    if (start_time < 0.0 || start_time > 86400.0) r.fail(r.node("start_time_s"), "start_time_s", say(message::scenario_start_time_range));
    s.start_time_ms = milliseconds(start_time);
    const double duration = r.required_real("duration_s");
    if (duration <= 0.0 || duration > max_duration_s) r.fail(r.node("duration_s"), "duration_s", say(message::scenario_duration_range));
    s.duration_ms = milliseconds(duration);
    if (r.has("end_m")) s.end_m = r.real_in("end_m", 0.0, -max_location_m, max_location_m, "m");

    const toml::table* train = r.table("train");
    if (train == nullptr) r.fail(nullptr, "train", say(message::scenario_train_missing));
    table_reader tr(*train, "train", source);
    read_train(tr, s.train, base_folder);
    // Waits until the train is read, as it needs start_m. The end must lie strictly ahead of the
    // start.
    if (s.end_m && *s.end_m <= s.train.start_m)
        r.fail(r.node("end_m"), "end_m",
               say(message::scenario_ends_where_it_starts, {shortest(*s.end_m), shortest(s.train.start_m)}));

    s.sections.reserve(repeated.count("section"));
    repeated.each("section", [&](table_reader& sr, const toml::table& t) {
        // A missing aspect has to be caught here, since integer_in would quietly put its default
        // of 0 in place of it.
        if (!t.contains("aspect")) sr.fail(nullptr, "aspect", say(message::scenario_aspect_missing));
        const double from = sr.required_real("from_m");
        // required_real insists that the key is there, while this second reading checks the
        // limits; its result is not needed. The beacon's at_m is read the same way.
        sr.real_in("from_m", 0.0, -max_location_m, max_location_m, "m");
        s.sections.push_back({from, sr.integer_in("aspect", 0, 0, max_aspect, say(message::scenario_aspect_range)),
                              sr.line()});
        sr.no_other_keys();
    });
    // The binary search in default_beacon_signal depends on this order. Being stable, the sort
    // leaves sections that begin at the same place in file order, so the later one is in force
    // there.
    std::stable_sort(s.sections.begin(), s.sections.end(),
                     [](const signal_section& a, const signal_section& b) { return a.from_m < b.from_m; });

    s.beacons.reserve(repeated.count("beacon"));
    repeated.each("beacon", [&](table_reader& br, const toml::table&) {
        placed_beacon b;
        b.line = br.line();
        b.at_m = br.required_real("at_m");
        br.real_in("at_m", 0.0, -max_location_m, max_location_m, "m");
        const auto type = br.optional_integer_in("type", 0, std::numeric_limits<std::int32_t>::max(),
                                                 say(message::scenario_beacon_type_range));
        if (!type) br.fail(nullptr, "type", say(message::scenario_type_missing));
        b.beacon.type = *type;
        b.beacon.distance_m = static_cast<float>(br.real_in("distance_m", 0.0, 0.0, max_location_m, "m"));
        b.beacon.optional = br.integer("optional", 0);
        // A written signal wins, even 0; only without one is the aspect taken from the sections,
        // which are complete and sorted by now.
        if (auto aspect = br.optional_integer_in("signal", 0, max_aspect, say(message::scenario_aspect_range)))
            b.beacon.signal = *aspect;
        else
            b.beacon.signal = default_beacon_signal(b, s.sections);
        br.no_other_keys();
        s.beacons.push_back(b);
    });
    // Sorted by place, so the file may list beacons in any order; those at the same place keep the
    // order in which they were written.
    std::stable_sort(s.beacons.begin(), s.beacons.end(),
                     [](const placed_beacon& a, const placed_beacon& b) { return a.at_m < b.at_m; });

    s.actions.reserve(repeated.count("action"));
    // Unlike sections and beacons, the actions are not sorted: an after_s trigger counts from the
    // previous action, so the file order carries meaning.
    repeated.each("action", [&](table_reader& ar, const toml::table&) { s.actions.push_back(read_action(ar, s.train.vehicle)); });
    s.expectations.reserve(repeated.count("expect"));
    repeated.each("expect", [&](table_reader& er, const toml::table&) { s.expectations.push_back(read_expectation(er)); });
    // Comes last, when all the root's own keys, the train and the repeated tables have been asked
    // for.
    r.no_other_keys();
    return s;
}

}  // namespace

// The first attempt reads run by run. If it fails in one of the three ways caught below, its error
// is dropped and the text is read again whole, and that reading gives the answer: its own error,
// or a scenario when only the cutting was at fault. A faulty file is therefore parsed twice, a
// good one usually once.
scenario parse_scenario(std::string_view text, const std::string& source, const std::filesystem::path& base_folder) {
    // The repeated tables a run at a time, so that no tree of the whole file is ever held.
    // Any mistake is told as reading the whole file at once tells it: the same first one.
    try {
        // cut, rest and r have to stay alive until read_scenario returns, as the objects built on
        // them hold references.
        const cut_tables cut = cut_table_runs(text, {std::begin(repeated_names), std::end(repeated_names)}, run_bytes);
        const toml::table rest = toml::parse(cut.rest, source);
        table_reader r(rest, "", source);
        tables_of_runs repeated(r, cut, source);
        return read_scenario(r, source, base_folder, repeated);
    } catch (const toml::parse_error&) {
    } catch (const scenario_error&) {
    } catch (const read_whole&) {
    }

    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        // Turned into a scenario_error with line and column, so that a caller meets one type for
        // broken TOML and for wrong values.
        throw scenario_error(say(message::scenario_not_toml, {source, decimal(e.source().begin.line),
                                                              decimal(e.source().begin.column), toml_mistake(e.description())}));
    }
    table_reader r(root, "", source);
    tables_of_tree repeated(r, source);
    return read_scenario(r, source, base_folder, repeated);
}

// The file's folder goes along as the base for unit_specification_file, so a scenario and its
// specification can be moved together. A file that cannot be read or is over the size limit is
// told as a scenario_error too.
scenario load_scenario(const std::filesystem::path& file) {
    std::string text;
    try {
        text = read_input(file, say(message::input_scenario_file), largest_scenario_bytes);
    } catch (const input_error& e) {
        throw scenario_error(e.what());
    }
    return parse_scenario(text, platform::path_text(file), file.parent_path());
}

// Goes through the same checks as a scenario from a file. The message text stands in for the file
// name in errors, and there is no base folder.
scenario default_scenario() { return parse_scenario(default_scenario_text, say(message::scenario_built_in), {}); }

}  // namespace korin::sim
