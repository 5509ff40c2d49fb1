// The scenario reader: TOML through toml++, with every mistake reported by file, line and key.
#include "sim/drive/scenario.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "vocabulary/signals.h"
#include "sim/host/input_file.h"
#include "sim/text/number_text.h"
#include "sim/drive/protection_events.h"
#include "platform/path_text.h"

namespace korin::sim {

namespace {

// The built-in drive, generated from scenarios/default.toml at build time.
#include "default_scenario.inc"

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// One TOML table with the dotted name of where it sits, so that every message can say
// which key of which line is wrong, and which keys were not understood.
class table_reader {
public:
    table_reader(const toml::table& table, std::string path, std::string source)
        : table_(table), path_(std::move(path)), source_(std::move(source)) {}

    [[noreturn]] void fail(const toml::node* node, std::string_view key, const std::string& why) const {
        const auto line = node != nullptr ? node->source().begin.line : table_.source().begin.line;
        std::string where = source_;
        if (line > 0) where += ":" + std::to_string(line);
        throw scenario_error(where + ": key " + in_quotes(full(key)) + ": " + why);
    }

    std::string full(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }
    int line() const { return static_cast<int>(table_.source().begin.line); }
    int line_of(std::string_view key) const {
        const toml::node* n = table_.get(key);
        return n != nullptr ? static_cast<int>(n->source().begin.line) : line();
    }
    bool has(std::string_view key) {
        known_.insert(std::string(key));
        return table_.contains(key);
    }
    const toml::node* node(std::string_view key) {
        known_.insert(std::string(key));
        return table_.get(key);
    }

    std::optional<double> real(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return std::nullopt;
        if (!n->is_number()) fail(n, key, "expected a number, found " + type_name(*n));
        const double v = n->value<double>().value_or(0.0);
        if (!std::isfinite(v)) fail(n, key, "expected a finite number");
        return v;
    }
    double real(std::string_view key, double fallback) { return real(key).value_or(fallback); }
    double required_real(std::string_view key) {
        if (auto v = real(key)) return *v;
        fail(nullptr, key, "missing (a number is required)");
    }
    double non_negative(std::string_view key, double fallback) {
        const double v = real(key, fallback);
        if (v < 0.0) fail(table_.get(key), key, "must not be negative");
        return v;
    }

    std::optional<std::int32_t> integer(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return std::nullopt;
        if (!n->is_integer()) fail(n, key, "expected a whole number, found " + type_name(*n));
        const std::int64_t v = n->as_integer()->get();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            fail(n, key, "out of the 32-bit range");
        return static_cast<std::int32_t>(v);
    }
    std::int32_t integer(std::string_view key, std::int32_t fallback) { return integer(key).value_or(fallback); }
    std::int32_t integer_in(std::string_view key, std::int32_t fallback, std::int32_t low, std::int32_t high,
                            const std::string& what = "") {
        return optional_integer_in(key, low, high, what).value_or(fallback);
    }
    // what, if given, says where the range comes from ("the vehicle's power notches").
    std::optional<std::int32_t> optional_integer_in(std::string_view key, std::int32_t low, std::int32_t high,
                                                    const std::string& what = "") {
        const auto v = integer(key);
        if (v && (*v < low || *v > high))
            fail(table_.get(key), key,
                 std::to_string(*v) + " is out of range: must be from " + std::to_string(low) + " to " +
                     std::to_string(high) + (what.empty() ? "" : " (" + what + ")"));
        return v;
    }
    double real_in(std::string_view key, double fallback, double low, double high, const std::string& unit) {
        const double v = real(key, fallback);
        if (v < low || v > high)
            fail(table_.get(key), key, "must be from " + shortest(low) + " to " + shortest(high) + " " + unit);
        return v;
    }

    std::optional<std::string> text(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return std::nullopt;
        if (!n->is_string()) fail(n, key, "expected a string, found " + type_name(*n));
        return n->as_string()->get();
    }
    std::optional<bool> boolean(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return std::nullopt;
        if (!n->is_boolean()) fail(n, key, "expected true or false, found " + type_name(*n));
        return n->as_boolean()->get();
    }

    std::vector<std::string> texts(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return {};
        const toml::array* a = n->as_array();
        if (a == nullptr) fail(n, key, "expected an array of strings, found " + type_name(*n));
        std::vector<std::string> values;
        for (const toml::node& e : *a) {
            if (!e.is_string()) fail(&e, key, "expected strings in the array, found " + type_name(e));
            values.push_back(e.as_string()->get());
        }
        return values;
    }

    std::vector<double> reals(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return {};
        const toml::array* a = n->as_array();
        if (a == nullptr) fail(n, key, "expected an array of numbers, found " + type_name(*n));
        std::vector<double> values;
        for (const toml::node& e : *a) {
            if (!e.is_number()) fail(&e, key, "expected numbers in the array, found " + type_name(e));
            const double v = e.value<double>().value_or(0.0);
            if (!std::isfinite(v) || v < 0.0) fail(&e, key, "expected finite numbers of at least 0");
            values.push_back(v);
        }
        return values;
    }

    // The tables of an array of tables such as [[beacon]]; none when the key is absent.
    std::vector<const toml::table*> tables(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return {};
        std::vector<const toml::table*> list;
        if (const toml::table* t = n->as_table()) {
            list.push_back(t);
            return list;
        }
        const toml::array* a = n->as_array();
        if (a == nullptr) fail(n, key, "expected [[" + full(key) + "]] tables");
        for (const toml::node& e : *a) {
            if (!e.is_table()) fail(&e, key, "expected [[" + full(key) + "]] tables, found " + type_name(e));
            list.push_back(e.as_table());
        }
        return list;
    }
    const toml::table* table(std::string_view key) {
        const toml::node* n = node(key);
        if (n == nullptr) return nullptr;
        if (!n->is_table()) fail(n, key, "expected a [" + full(key) + "] table, found " + type_name(*n));
        return n->as_table();
    }

    // Call last: any key that nothing asked for is a mistake, most often a typing error.
    void no_other_keys() const {
        for (auto&& [key, value] : table_) {
            if (known_.count(std::string(key.str())) != 0) continue;
            std::vector<std::string> names(known_.begin(), known_.end());
            fail(&value, key.str(), "not a known key here; known keys: " + joined(names));
        }
    }

    const std::string& source() const { return source_; }

private:
    static std::string type_name(const toml::node& n) {
        std::ostringstream s;
        s << n.type();
        return s.str();
    }

    const toml::table& table_;
    std::string path_;
    std::string source_;
    std::set<std::string> known_;
};

std::optional<std::int32_t> key_by_name(table_reader& r, std::string_view field) {
    const auto name = r.text(field);
    if (!name) return std::nullopt;
    for (std::size_t i = 0; i < key::table.size(); ++i)
        if (key::table[i].name.text() == *name) return static_cast<std::int32_t>(i);
    std::vector<std::string> names;
    for (const signal_def& k : key::table) names.emplace_back(k.name.text());
    r.fail(r.node(field), field, in_quotes(*name) + " is not a cab key; the keys are " + joined(names));
}

constexpr double max_speed_kmh = 500.0;

// Without its own aspect, a beacon tells that of the signal it belongs to. A type that
// measures its effect to that signal (distance_m) belongs to the signal distance_m ahead,
// whose section begins there. Any other type belongs to the signal the train approaches
// at the beacon: the next section beginning beyond it, or, past the last signal, the one
// in force there.
std::int32_t default_beacon_signal(const placed_beacon& b, const std::vector<signal_section>& sections) {
    constexpr std::int32_t uses_distance[]{3, 5, 50};  // ATS-P stop pattern and stop section, ATS-S stop pattern check
    const bool measured = std::find(std::begin(uses_distance), std::end(uses_distance), b.beacon.type) !=
                          std::end(uses_distance);
    std::int32_t aspect = 0;
    if (measured) {
        const double signal_at = b.at_m + static_cast<double>(b.beacon.distance_m);
        for (const signal_section& sec : sections)
            if (sec.from_m <= signal_at) aspect = sec.aspect;
        return aspect;
    }
    for (const signal_section& sec : sections) {
        if (sec.from_m > b.at_m) return sec.aspect;
        aspect = sec.aspect;
    }
    return aspect;
}

// The driver's handles as the vehicle has them.
struct handle_ranges {
    explicit handle_ranges(const host_vehicle_spec& v)
        : brake_max(v.brake_notches + 1),
          power_max(v.power_notches),
          brake_text("0 is released, " + std::to_string(v.brake_notches + 1) + " the emergency notch"),
          power_text("the vehicle's power notches"),
          reverser_text("-1 reverse, 0 neutral, 1 forward") {}
    std::int32_t brake_max;
    std::int32_t power_max;
    std::string brake_text;
    std::string power_text;
    std::string reverser_text;
};

std::int32_t milliseconds(double s) { return static_cast<std::int32_t>(std::llround(s * 1000.0)); }

void read_train(table_reader& r, train_description& t, const std::filesystem::path& base_folder) {
    t.vehicle.brake_notches = r.integer_in("brake_notches", 8, 1, 100);
    t.vehicle.power_notches = r.integer_in("power_notches", 5, 1, 100);
    t.vehicle.ats_notch = r.integer_in("ats_notch", 2, 0, t.vehicle.brake_notches + 1);
    t.acceleration_kmh_s = r.reals("acceleration_kmh_s");
    if (t.acceleration_kmh_s.empty())
        for (std::int32_t n = 1; n <= t.vehicle.power_notches; ++n) t.acceleration_kmh_s.push_back(0.6 * n);
    if (t.acceleration_kmh_s.size() != static_cast<std::size_t>(t.vehicle.power_notches))
        r.fail(r.node("acceleration_kmh_s"), "acceleration_kmh_s",
               "needs one value per power notch (" + std::to_string(t.vehicle.power_notches) + "), has " +
                   std::to_string(t.acceleration_kmh_s.size()));
    t.emergency_deceleration_kmh_s = r.real("emergency_deceleration_kmh_s", 4.5);
    if (t.emergency_deceleration_kmh_s <= 0.0)
        r.fail(r.node("emergency_deceleration_kmh_s"), "emergency_deceleration_kmh_s", "must be above 0");
    t.deceleration_kmh_s = r.reals("deceleration_kmh_s");
    if (t.deceleration_kmh_s.empty())
        for (std::int32_t n = 1; n <= t.vehicle.brake_notches; ++n)
            t.deceleration_kmh_s.push_back(t.emergency_deceleration_kmh_s * 0.9 * n / t.vehicle.brake_notches);
    if (t.deceleration_kmh_s.size() != static_cast<std::size_t>(t.vehicle.brake_notches))
        r.fail(r.node("deceleration_kmh_s"), "deceleration_kmh_s",
               "needs one value per service brake notch (" + std::to_string(t.vehicle.brake_notches) +
                   "), has " + std::to_string(t.deceleration_kmh_s.size()));
    for (double d : t.deceleration_kmh_s)
        if (d > t.emergency_deceleration_kmh_s)
            r.fail(r.node("deceleration_kmh_s"), "deceleration_kmh_s",
                   "a service notch brakes harder than the emergency notch");
    t.resistance_kmh_s = r.non_negative("resistance_kmh_s", t.resistance_kmh_s);
    t.resistance_per_kmh2 = r.non_negative("resistance_per_kmh2", t.resistance_per_kmh2);
    t.brake_cylinder_max_kpa = r.non_negative("brake_cylinder_max_kpa", t.brake_cylinder_max_kpa);
    t.brake_cylinder_rate_kpa_s = r.non_negative("brake_cylinder_rate_kpa_s", t.brake_cylinder_rate_kpa_s);
    t.straight_air_pipe_rate_kpa_s = r.non_negative("straight_air_pipe_rate_kpa_s", t.straight_air_pipe_rate_kpa_s);
    if (t.brake_cylinder_rate_kpa_s <= 0.0 || t.straight_air_pipe_rate_kpa_s <= 0.0)
        r.fail(nullptr, "brake_cylinder_rate_kpa_s", "the pressure rates must be above 0");
    t.current_per_power_notch_a = r.real("current_per_power_notch_a", t.current_per_power_notch_a);
    t.regeneration_per_brake_notch_a = r.real("regeneration_per_brake_notch_a", t.regeneration_per_brake_notch_a);
    t.start_m = r.real_in("start_m", 0.0, -max_location_m, max_location_m, "m");
    const handle_ranges handles(t.vehicle);
    t.start_brake = r.integer_in("start_brake", 0, 0, handles.brake_max, handles.brake_text);
    t.start_power = r.integer_in("start_power", 0, 0, handles.power_max, handles.power_text);
    t.start_reverser = r.integer_in("start_reverser", 0, -1, 1, handles.reverser_text);
    // A train runs backwards only in reverse; forwards it may also coast in neutral.
    t.start_kmh = r.real_in("start_kmh", 0.0, -max_speed_kmh, max_speed_kmh, "km/h");
    if (t.start_kmh < 0.0 && t.start_reverser != -1)
        r.fail(r.node("start_kmh"), "start_kmh",
               "a negative speed runs the train backwards, which needs start_reverser = -1");
    if (t.start_kmh > 0.0 && t.start_reverser == -1)
        r.fail(r.node("start_kmh"), "start_kmh",
               "the train would run forwards with the reverser in reverse (start_reverser = -1); "
               "give a negative start_kmh to run backwards");
    t.doors_closed = r.boolean("doors_closed").value_or(true);
    t.log_present = r.boolean("log").value_or(false);

    const bool inline_text = r.has("unit_specification");
    const bool from_file = r.has("unit_specification_file");
    if (inline_text == from_file)
        r.fail(nullptr, "unit_specification",
               "give the unit specification either inline (unit_specification = \"\"\"...\"\"\") or as "
               "unit_specification_file = \"path\", exactly one of them");
    if (inline_text) {
        t.unit_specification = *r.text("unit_specification");
        t.unit_specification_line = r.line_of("unit_specification");
        t.unit_specification_from = r.source() + ":" + std::to_string(t.unit_specification_line);
    } else {
        const std::filesystem::path file = base_folder / platform::path_from_text(*r.text("unit_specification_file"));
        try {
            t.unit_specification = read_input(file, "a unit specification", largest_unit_specification_bytes);
        } catch (const input_error& e) {
            r.fail(r.node("unit_specification_file"), "unit_specification_file", e.what());
        }
        t.unit_specification_line = 0;
        t.unit_specification_from = file.string();
        t.unit_specification_file = file;
    }
    r.no_other_keys();
}

// The range an expectation looks at: a time, a time range, a location range or the whole drive.
void read_range(table_reader& r, expectation& e, bool time_point_allowed) {
    const bool at = r.has("at_s");
    const bool times = r.has("from_s") || r.has("to_s");
    const bool places = r.has("from_m") || r.has("to_m");
    if (int(at) + int(times) + int(places) > 1)
        r.fail(nullptr, "at_s", "give at most one of at_s, from_s/to_s and from_m/to_m");
    if (at) {
        if (!time_point_allowed) r.fail(r.node("at_s"), "at_s", "this expectation takes a range, not a time");
        e.range = range_kind::at_time;
        e.from = r.required_real("at_s");
    } else if (times) {
        e.range = range_kind::time_range;
        e.from = r.real("from_s", 0.0);
        e.to = r.real("to_s", std::numeric_limits<double>::max());
    } else if (places) {
        e.range = range_kind::location_range;
        e.from = r.real("from_m", std::numeric_limits<double>::lowest());
        e.to = r.real("to_m", std::numeric_limits<double>::max());
    }
    if (e.range != range_kind::at_time && e.from > e.to)
        r.fail(nullptr, times ? "from_s" : "from_m", "the range ends before it starts");
}

template <std::size_t n>
bool names_row(const std::array<host_array_row, n>& rows, std::string_view name) {
    for (const host_array_row& row : rows)
        if (row.signal.name.text() == name) return true;
    return false;
}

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
    if (name && index) r.fail(r.node("index"), "index", "give the " + kind + " entry by name or by index, not both");
    if (index) {
        for (const host_array_row& row : rows) {
            if (row.index != *index) continue;
            e.index = *index;
            e.name = std::string(row.signal.name.text());
            return;
        }
        std::string listed;
        for (const host_array_row& row : rows) listed += (listed.empty() ? "" : ", ") + std::to_string(row.index);
        r.fail(r.node("index"), "index", std::to_string(*index) + " is not a " + kind + " index korin writes; they are " + listed);
    }
    if (!name) r.fail(nullptr, "name", "missing: which " + kind + " entry (name or index)");
    std::vector<std::int32_t> indices;
    for (const host_array_row& row : rows)
        if (row.signal.name.text() == *name) indices.push_back(row.index);
    if (indices.empty())
        r.fail(r.node("name"), "name", in_quotes(*name) + " is not a " + kind + " entry; the names are " + joined(row_names(rows)));
    if (indices.size() > 1) {
        std::string both;
        for (std::size_t i = 0; i < indices.size(); ++i)
            both += (i == 0 ? "" : i + 1 == indices.size() ? " and " : ", ") + std::to_string(indices[i]);
        std::string choices;
        for (std::size_t i = 0; i < indices.size(); ++i)
            choices += (i == 0 ? "" : " or ") + ("index = " + std::to_string(indices[i]));
        r.fail(r.node("name"), "name", in_quotes(*name) + " names " + std::to_string(indices.size()) + " " + kind +
                                           " entries, " + both + "; give " + choices + " instead");
    }
    e.name = *name;
    e.index = indices.front();
}

// A list of panel or sound entry names, each one korin writes.
template <std::size_t n>
std::vector<std::string> entry_names(table_reader& r, std::string_view key, const std::array<host_array_row, n>& rows,
                                     const std::string& kind) {
    std::vector<std::string> names = r.texts(key);
    for (const std::string& name : names)
        if (!names_row(rows, name))
            r.fail(r.node(key), key, in_quotes(name) + " is not a " + kind + " entry; the names are " + joined(row_names(rows)));
    return names;
}

// An event name and a source, as expectations and on_event actions give them.
std::string known_event(table_reader& r, std::string_view key, const std::string& name) {
    const auto& kinds = event_kinds();
    if (std::find(kinds.begin(), kinds.end(), name) == kinds.end()) {
        std::vector<std::string> names(kinds.begin(), kinds.end());
        r.fail(r.node(key), key, in_quotes(name) + " is not an event; the events are " + joined(names));
    }
    return name;
}

std::string event_source(table_reader& r) {
    const auto by = r.text("by");
    if (!by) return "";
    const auto& sources = event_sources();
    if (std::find(sources.begin(), sources.end(), *by) == sources.end()) {
        std::vector<std::string> names(sources.begin(), sources.end());
        r.fail(r.node("by"), "by", in_quotes(*by) + " is not a source; the sources are " + joined(names));
    }
    return *by;
}

expectation read_expectation(table_reader& r) {
    expectation e;
    e.line = r.line();
    e.label = r.text("label").value_or("");
    const auto kind = r.text("kind");
    if (!kind) r.fail(nullptr, "kind",
                      "missing; one of stands_before, panel, sound, handle, event, no_emergency_brake, "
                      "no_signal_passed_at_stop, ats_p_brake, every_entry_shown");
    if (*kind == "stands_before") {
        e.kind = expectation_kind::stands_before;
        e.location_m = r.required_real("location_m");
    } else if (*kind == "panel" || *kind == "sound" || *kind == "handle") {
        e.kind = *kind == "panel" ? expectation_kind::panel
                 : *kind == "sound" ? expectation_kind::sound
                                    : expectation_kind::handle;
        if (e.kind == expectation_kind::handle) {
            const auto name = r.text("name");
            if (!name) r.fail(nullptr, "name", "missing: which handle");
            const std::vector<std::string> names{"brake", "power", "reverser"};
            if (std::find(names.begin(), names.end(), *name) == names.end())
                r.fail(r.node("name"), "name", in_quotes(*name) + " is not a handle; the names are " + joined(names));
            e.name = *name;
        } else if (e.kind == expectation_kind::panel) {
            read_entry(r, e, panel::rows, "panel");
        } else {
            read_entry(r, e, sound::rows, "sound");
        }
        const auto value = r.integer("value");
        if (!value) r.fail(nullptr, "value", "missing: the value expected");
        e.value = *value;
        read_range(r, e, true);
        if (const auto m = r.text("match")) {
            if (*m == "every")
                e.match = match_kind::every;
            else if (*m == "any")
                e.match = match_kind::any;
            else
                r.fail(r.node("match"), "match", "expected \"every\" or \"any\"");
        }
    } else if (*kind == "event" || *kind == "no_emergency_brake" || *kind == "no_signal_passed_at_stop" ||
               *kind == "ats_p_brake") {
        e.kind = expectation_kind::event;
        if (*kind == "event") {
            const auto name = r.text("event");
            if (!name) r.fail(nullptr, "event", "missing: which event");
            e.name = known_event(r, "event", *name);
            e.occurs = r.boolean("occurs").value_or(true);
        } else if (*kind == "no_signal_passed_at_stop") {
            e.name = "signal_passed_at_stop";
            e.occurs = false;
        } else if (*kind == "no_emergency_brake") {
            e.name = "emergency_brake";
            e.occurs = false;
        } else {
            e.name = "brake";  // service or emergency
            e.by = "ATS-P";
        }
        if (r.has("by")) e.by = event_source(r);
        read_range(r, e, false);
        if (*kind == "ats_p_brake" && e.range != range_kind::location_range)
            r.fail(nullptr, "from_m", "ats_p_brake needs the locations from_m and to_m");
    } else if (*kind == "every_entry_shown") {
        e.kind = expectation_kind::every_entry_shown;
        e.except_panel = entry_names(r, "except_panel", panel::rows, "panel");
        e.except_sound = entry_names(r, "except_sound", sound::rows, "sound");
        read_range(r, e, false);
    } else {
        r.fail(r.node("kind"), "kind",
               in_quotes(*kind) + " is not an expectation; one of stands_before, panel, sound, handle, event, "
                               "no_emergency_brake, no_signal_passed_at_stop, ats_p_brake, every_entry_shown");
    }
    r.no_other_keys();
    return e;
}

// on_event (with an optional by); and the trigger of a reaction (every = true), which must
// be an event or a speed.
void read_event_trigger(table_reader& r, driver_action& a, const std::string& chosen) {
    if (const auto name = r.text("on_event")) {
        if (!chosen.empty())
            r.fail(r.node("on_event"), "on_event", "an action has one trigger; " + chosen + " is given already");
        a.trigger = trigger_kind::on_event;
        a.event = known_event(r, "on_event", *name);
        a.event_by = event_source(r);
    } else if (r.has("by")) {
        r.fail(r.node("by"), "by", "names the source of an on_event trigger, and this action has none");
    }
    const bool repeatable = a.trigger == trigger_kind::on_event || a.trigger == trigger_kind::speed_at_least ||
                            a.trigger == trigger_kind::speed_at_most;
    if (a.every && !repeatable)
        r.fail(r.node("every"), "every", "repeats an on_event, speed_at_least_kmh or speed_at_most_kmh trigger only");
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
    const trigger_key triggers[]{{"at_s", trigger_kind::at_time, 0.0, 86400.0, "s"},
                                 {"at_m", trigger_kind::at_location, -max_location_m, max_location_m, "m"},
                                 {"after_s", trigger_kind::after_previous, 0.0, 86400.0, "s"},
                                 {"speed_at_least_kmh", trigger_kind::speed_at_least, 0.0, max_speed_kmh, "km/h"},
                                 {"speed_at_most_kmh", trigger_kind::speed_at_most, 0.0, max_speed_kmh, "km/h"}};
    // A reaction's after_s is its delay, not a trigger of its own.
    a.every = r.boolean("every").value_or(false);
    if (a.every) a.delay_s = r.real_in("after_s", 0.0, 0.0, 86400.0, "s");
    std::string chosen;
    for (const trigger_key& t : triggers) {
        if (a.every && t.kind == trigger_kind::after_previous) continue;
        if (!r.has(t.key)) continue;
        const double v = r.real_in(t.key, 0.0, t.low, t.high, t.unit);
        if (!chosen.empty())
            r.fail(r.node(t.key), t.key, "an action has one trigger; " + chosen + " is given already");
        chosen = t.key;
        a.trigger = t.kind;
        a.trigger_value = v;
    }
    read_event_trigger(r, a, chosen);
    const handle_ranges handles(vehicle);
    a.reverser = r.optional_integer_in("reverser", -1, 1, handles.reverser_text);
    a.brake = r.optional_integer_in("brake", 0, handles.brake_max, handles.brake_text);
    a.power = r.optional_integer_in("power", 0, handles.power_max, handles.power_text);
    a.key_up = key_by_name(r, "key_up");
    a.key_down = key_by_name(r, "key_down");
    a.press = key_by_name(r, "press");
    a.hold_s = r.real_in("hold_s", a.hold_s, 0.0, 86400.0, "s");
    const auto horn = r.boolean("horn");
    a.horn = horn.value_or(false);
    if (const auto doors = r.text("doors")) {
        if (*doors != "open" && *doors != "closed") r.fail(r.node("doors"), "doors", "expected \"open\" or \"closed\"");
        a.doors_closed = *doors == "closed";
    }
    a.note = r.text("note").value_or("");
    // A trigger with only a note is a pure wait, which a later after_s counts from.
    if (!a.reverser && !a.brake && !a.power && !a.key_up && !a.key_down && !a.press && !a.horn && !a.doors_closed &&
        a.note.empty()) {
        const std::string what = "give power, brake, reverser, press, key_down, key_up, horn = true or doors; "
                                 "or a note, to make it a pure wait";
        if (horn) r.fail(r.node("horn"), "horn", "horn = false does nothing, and the action has nothing else; " + what);
        const std::string trigger = !chosen.empty()                        ? chosen
                                    : a.trigger == trigger_kind::on_event ? "on_event"
                                                                          : "";
        r.fail(trigger.empty() ? nullptr : r.node(trigger), trigger.empty() ? "note" : trigger,
               "the action does nothing; " + what);
    }
    r.no_other_keys();
    return a;
}

}  // namespace

scenario parse_scenario(std::string_view text, const std::string& source, const std::filesystem::path& base_folder) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        throw scenario_error(source + ":" + std::to_string(e.source().begin.line) + ":" +
                             std::to_string(e.source().begin.column) + ": not valid TOML: " +
                             std::string(e.description()));
    }

    scenario s;
    s.source = source;
    table_reader r(root, "", source);
    s.name = r.text("name").value_or(platform::path_text(platform::path_from_text(source).stem()));
    s.description = r.text("description").value_or("");
    s.frame_ms = r.integer_in("frame_ms", 16, 1, 1000);
    const double start_time = r.real("start_time_s", 0.0);
    if (start_time < 0.0 || start_time > 86400.0) r.fail(r.node("start_time_s"), "start_time_s", "must be from 0 to 86400 (a day)");
    s.start_time_ms = milliseconds(start_time);
    const double duration = r.required_real("duration_s");
    if (duration <= 0.0 || duration > max_duration_s) r.fail(r.node("duration_s"), "duration_s", "must be above 0 and at most a day");
    s.duration_ms = milliseconds(duration);
    if (r.has("end_m")) s.end_m = r.real_in("end_m", 0.0, -max_location_m, max_location_m, "m");

    const toml::table* train = r.table("train");
    if (train == nullptr) r.fail(nullptr, "train", "missing: the [train] table with the unit specification");
    table_reader tr(*train, "train", source);
    read_train(tr, s.train, base_folder);
    if (s.end_m && *s.end_m <= s.train.start_m)
        r.fail(r.node("end_m"), "end_m",
               "the drive would end where it starts: end_m (" + shortest(*s.end_m) + " m) must lie after "
               "train.start_m (" + shortest(s.train.start_m) + " m)");

    for (const toml::table* t : r.tables("section")) {
        table_reader sr(*t, "section", source);
        if (!t->contains("aspect")) sr.fail(nullptr, "aspect", "missing: the aspect of the signal ahead");
        const double from = sr.required_real("from_m");
        sr.real_in("from_m", 0.0, -max_location_m, max_location_m, "m");
        s.sections.push_back({from, sr.integer_in("aspect", 0, 0, max_aspect, "the host's aspects; 0 is stop"),
                              sr.line()});
        sr.no_other_keys();
    }
    std::stable_sort(s.sections.begin(), s.sections.end(),
                     [](const signal_section& a, const signal_section& b) { return a.from_m < b.from_m; });

    for (const toml::table* t : r.tables("beacon")) {
        table_reader br(*t, "beacon", source);
        placed_beacon b;
        b.line = br.line();
        b.at_m = br.required_real("at_m");
        br.real_in("at_m", 0.0, -max_location_m, max_location_m, "m");
        const auto type = br.optional_integer_in("type", 0, std::numeric_limits<std::int32_t>::max(),
                                                 "the host's beacon types are 0 and up");
        if (!type) br.fail(nullptr, "type", "missing: the beacon type");
        b.beacon.type = *type;
        b.beacon.distance_m = static_cast<float>(br.real_in("distance_m", 0.0, 0.0, max_location_m, "m"));
        b.beacon.optional = br.integer("optional", 0);
        if (auto aspect = br.optional_integer_in("signal", 0, max_aspect, "the host's aspects; 0 is stop"))
            b.beacon.signal = *aspect;
        else
            b.beacon.signal = default_beacon_signal(b, s.sections);
        br.no_other_keys();
        s.beacons.push_back(b);
    }
    std::stable_sort(s.beacons.begin(), s.beacons.end(),
                     [](const placed_beacon& a, const placed_beacon& b) { return a.at_m < b.at_m; });

    for (const toml::table* t : r.tables("action")) {
        table_reader ar(*t, "action", source);
        s.actions.push_back(read_action(ar, s.train.vehicle));
    }
    for (const toml::table* t : r.tables("expect")) {
        table_reader er(*t, "expect", source);
        s.expectations.push_back(read_expectation(er));
    }
    r.no_other_keys();
    return s;
}

scenario load_scenario(const std::filesystem::path& file) {
    std::string text;
    try {
        text = read_input(file, "a scenario file", largest_scenario_bytes);
    } catch (const input_error& e) {
        throw scenario_error(e.what());
    }
    return parse_scenario(text, file.string(), file.parent_path());
}

scenario default_scenario() { return parse_scenario(default_scenario_text, "default.toml (built in)", {}); }

}  // namespace korin::sim
