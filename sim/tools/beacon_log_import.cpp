// Scenario text from a beacon log run, written out key by key so that the user sees and
// can change every value.
#include "sim/tools/beacon_log_import.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "ats_p/ats_p2.h"
#include "sim/text/beacon_text.h"
#include "sim/text/number_text.h"
#include "sim/drive/scenario.h"
#include "sim/text/messages.h"

namespace korin::sim {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

std::string toml_string(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

std::string list(const std::vector<double>& values) {
    std::string s = "[";
    for (double v : values) s += (s.size() > 1 ? ", " : "") + shortest(v);
    return s + "]";
}

// The beacons of a run that imply the aspect of a signal at a known place: the ATS-S
// stop-signal warning and the ATS-P signal stop pattern, whose distance reaches the signal.
bool names_a_signal(const host_beacon& b) { return (b.type == 0 || b.type == 3) && b.distance_m > 0.0f; }

// The host hands a beacon over between frames, and the log takes the location of the frame
// before, truncated: the beacon lies in the metre after the logged one, a frame's run on.
std::int32_t beacon_at_m(const logged_beacon& b) { return b.location_m + 1; }

bool same_fields(const host_beacon& a, const host_beacon& b) {
    return a.type == b.type && a.signal == b.signal && a.distance_m == b.distance_m && a.optional == b.optional;
}

std::string location_range(const logged_run& run) {
    const auto [low, high] = std::minmax_element(run.beacons.begin(), run.beacons.end(),
                                                 [](const logged_beacon& a, const logged_beacon& b) {
                                                     return a.location_m < b.location_m;
                                                 });
    return "from " + number(low->location_m) + " m to " + number(high->location_m) + " m";
}

// Each beacon once: the train that reverses over a beacon, or creeps to and fro on it,
// passes it again within a metre of where it first did.
// A note of the import: the user's language on the terminal, English in the scenario's
// comments, like the rest of the file.
struct import_notes {
    std::vector<std::string> shown;
    std::vector<std::string> written;
    void add(message id, std::initializer_list<std::string_view> values) {
        shown.push_back(say(id, values));
        written.push_back(say_in(language::english, id, values));
    }
};

std::vector<logged_beacon> beacons_once(const logged_run& run, import_notes& notes) {
    std::vector<logged_beacon> kept;
    for (const logged_beacon& b : run.beacons) {
        const auto first = std::find_if(kept.begin(), kept.end(), [&](const logged_beacon& k) {
            return std::abs(k.location_m - b.location_m) <= 1 && same_fields(k.beacon, b.beacon);
        });
        if (first == kept.end()) {
            kept.push_back(b);
            continue;
        }
        notes.add(message::beacon_again, {number(b.line), number(first->line), number(b.location_m)});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const logged_beacon& a, const logged_beacon& b) { return a.location_m < b.location_m; });
    return kept;
}

void write_train(std::string& out, double start_m) {
    // The train of the built-in drive: the log tells nothing of the train.
    const train_description t = default_scenario().train;
    out += "\n# The train of korin-sim's built-in drive: the log does not tell the train; put yours here.\n";
    out += "[train]\n";
    out += "brake_notches = " + number(t.vehicle.brake_notches) + "\n";
    out += "power_notches = " + number(t.vehicle.power_notches) + "\n";
    out += "ats_notch = " + number(t.vehicle.ats_notch) + "\n";
    out += "acceleration_kmh_s = " + list(t.acceleration_kmh_s) + "\n";
    out += "deceleration_kmh_s = " + list(t.deceleration_kmh_s) + "\n";
    out += "emergency_deceleration_kmh_s = " + shortest(t.emergency_deceleration_kmh_s) + "\n";
    out += "start_m = " + shortest(start_m) + "\n";
    out += "unit_specification = '''\n" + t.unit_specification + "'''\n";
}

void write_sections(std::string& out, const std::vector<logged_beacon>& beacons, import_notes& notes) {
    struct signal_place {
        std::int32_t aspect;
        const logged_beacon* from;
    };
    std::map<double, signal_place> signals;
    for (const logged_beacon& b : beacons) {
        if (!names_a_signal(b.beacon)) continue;
        const double at = std::round(beacon_at_m(b) + static_cast<double>(b.beacon.distance_m));
        const auto [place, added] = signals.try_emplace(at, signal_place{b.beacon.signal, &b});
        if (!added && place->second.aspect != b.beacon.signal)
            notes.add(message::signal_given_twice, {number(b.line), number(b.beacon.signal), shortest(at),
                                                    number(place->second.from->line), number(place->second.aspect)});
    }
    out += "\n# The signals, inferred from the beacons that reach them (ATS-S type 0 and ATS-P type 3\n"
           "# with their distance): from each signal on, the aspect its beacons give. The aspect only\n"
           "# shows in the trace: every beacon below carries its own signal field.\n";
    if (signals.empty()) out += "# No beacon of this run reaches a signal.\n";
    for (const auto& [at, place] : signals) {
        out += "\n# " + describe_beacon(place.from->beacon) + ", at " + number(beacon_at_m(*place.from)) + " m\n";
        out += "[[section]]\nfrom_m = " + shortest(at) + "\naspect = " + number(place.aspect) + "\n";
    }
}

void write_beacons(std::string& out, const std::vector<logged_beacon>& beacons) {
    out += "\n# Every beacon, a metre past the logged location: the log keeps the train's place, in whole\n"
           "# metres, in the frame before it passed the beacon.\n";
    for (const logged_beacon& b : beacons) {
        out += "\n# " + describe_beacon(b.beacon) + " (log line " + number(b.line) + ")\n";
        out += "[[beacon]]\nat_m = " + number(beacon_at_m(b)) + "\ntype = " + number(b.beacon.type) +
               "\nsignal = " + number(b.beacon.signal) + "\ndistance_m = " + shortest(b.beacon.distance_m) +
               "\noptional = " + number(b.beacon.optional) + "\n";
    }
}

struct reaction {
    std::string trigger;  // the trigger keys, each line ended
    std::string does;     // the handles and keys, each line ended
    std::string note;
};

void write_driver(std::string& out, const std::vector<logged_beacon>& beacons, double line_speed_kmh) {
    const train_description t = default_scenario().train;
    const std::string power = "power = " + number(t.vehicle.power_notches) + "\n";
    const std::string service = number(t.vehicle.brake_notches);
    const std::string emergency = number(t.vehicle.brake_notches + 1);
    // Hard enough to stay under an ATS-P pattern, and at least the ATS notch for ATS-S.
    const std::string braking = number(std::max(t.vehicle.ats_notch, (t.vehicle.brake_notches * 3 + 3) / 4));
    const std::string speed = shortest(line_speed_kmh);
    const std::string below = shortest(line_speed_kmh - 5.0);

    out += "\n# A careful driver: departs, powers up to " + speed + " km/h and holds it, powers again at each\n"
           "# beacon and past each stop pattern; the actions with every = true are reactions to the cab,\n"
           "# done each time their trigger comes (after_s later, if given).\n";
    out += "\n[[action]]\nat_s = 6\nreverser = 1\nbrake = 0\n" + power + "note = \"depart\"\n";
    // At each beacon, in the frame that hands it over, so that a reaction to it comes after;
    // and past the end of each stop pattern, which the driver creeps up to.
    std::map<double, std::string> power_points;
    for (const logged_beacon& b : beacons) {
        power_points.try_emplace(beacon_at_m(b), "at the beacon");
        if (b.beacon.type == 3)
            power_points.try_emplace(beacon_at_m(b) + b.beacon.distance_m - ats_p2::signal_stop_short_m + 1.0,
                                     "past the stop pattern's end");
        if (b.beacon.type == 12)
            power_points.try_emplace(beacon_at_m(b) + b.beacon.optional + 1.0, "past the stop point");
    }
    for (const auto& [at, why] : power_points)
        out += "\n[[action]]\nat_m = " + shortest(std::round(at)) + "\n" + power + "note = " + toml_string(why) + "\n";
    const reaction reactions[] = {
        {"speed_at_least_kmh = " + speed + "\n", "power = 0\n", "line speed: coast"},
        {"speed_at_most_kmh = " + below + "\n", power, "below line speed: power"},
        {"on_event = \"warning\"\nby = \"ATS-S\"\n", "power = 0\nbrake = " + braking + "\npress = \"S\"\n",
         "confirm the ATS-S warning"},
        {"on_event = \"confirmation\"\nby = \"ATS-S\"\n", "press = \"A1\"\nbrake = 0\n" + power,
         "stop the chime, drive on"},
        {"on_event = \"pattern_approach\"\nby = \"ATS-P\"\n", "power = 0\nbrake = " + braking + "\n",
         "ATS-P pattern near: brake"},
        {"on_event = \"pattern_approach_ended\"\nby = \"ATS-P\"\n", "brake = 0\npower = 0\n", "below the pattern: coast"},
        {"on_event = \"service_brake\"\nby = \"ATS-P\"\n", "power = 0\nbrake = " + service + "\n",
         "brake with ATS-P"},
        {"on_event = \"emergency_brake\"\n", "power = 0\nbrake = " + emergency + "\n", "emergency brake: stop"},
        {"on_event = \"release\"\n", "brake = 0\n" + power, "released: drive on"},
        {"speed_at_most_kmh = 0\n", "power = 0\nbrake = " + emergency + "\npress = \"B1\"\n",
         "at a stand: release any brake with B1"},
        {"speed_at_most_kmh = 0\nafter_s = 2\n", "brake = 0\n" + power, "drive on from the stand"},
        {"on_event = \"alarm\"\nby = \"EB\"\n", "horn = true\n", "answer the EB alarm"},
    };
    for (const reaction& r : reactions)
        out += "\n[[action]]\n" + r.trigger + "every = true\n" + r.does + "note = " + toml_string(r.note) + "\n";
}

}  // namespace

imported_scenario import_beacon_log(const std::vector<logged_run>& runs, const std::string& source,
                                    const import_options& options) {
    const std::size_t chosen = options.run.value_or(runs.size());
    if (chosen < 1 || chosen > runs.size())
        throw beacon_log_error(say(runs.size() == 1 ? message::no_such_run_one : message::no_such_run_many,
                                    {source, number(static_cast<std::int64_t>(chosen)),
                                     number(static_cast<std::int64_t>(runs.size()))}));
    if (!(options.line_speed_kmh >= 10.0 && options.line_speed_kmh <= 300.0))
        throw beacon_log_error(say(message::line_speed_range));
    const logged_run& run = runs[chosen - 1];
    const std::string run_name = "run " + number(static_cast<std::int64_t>(chosen));
    if (run.beacons.empty())
        throw beacon_log_error(say(message::run_without_beacons,
                                    {source, number(run.line), number(static_cast<std::int64_t>(chosen))}));

    imported_scenario result;
    import_notes notes;
    if (!run.closed) notes.add(message::run_not_closed, {number(run.line), number(static_cast<std::int64_t>(chosen))});
    const std::vector<logged_beacon> beacons = beacons_once(run, notes);
    const double first_m = beacon_at_m(beacons.front());
    const double last_m = beacon_at_m(beacons.back());
    const double start_m = std::floor(first_m) - 200.0;
    const double end_m = last_m + 50.0;
    // Time enough to creep through every stop at an average of 5 m/s.
    const double duration_s = std::min(86400.0, 60.0 + std::ceil((end_m - start_m) / 5.0 / 10.0) * 10.0);

    std::string& out = result.text;
    out += "# Imported by korin-sim from " + source + ", " + run_name + " of " +
           number(static_cast<std::int64_t>(runs.size())) + " (log line " + number(run.line) + "):\n#   " +
           run.header + "\n";
    out += "# Runs as written; add [[expect]] tables for what korin should do on this route.\n";
    out += "name = " + toml_string(std::filesystem::path(source).filename().string() + ", " + run_name) + "\n";
    out += "description = " + toml_string(number(static_cast<std::int64_t>(beacons.size())) + " beacons logged " +
                                    location_range(run) + ", driven at " + shortest(options.line_speed_kmh) +
                                    " km/h") + "\n";
    out += "duration_s = " + shortest(duration_s) + "\n";
    out += "end_m = " + shortest(end_m) + "\n";
    write_train(out, start_m);
    write_sections(out, beacons, notes);
    write_beacons(out, beacons);
    write_driver(out, beacons, options.line_speed_kmh);
    if (!notes.written.empty()) {
        out += "\n# Notes of the import:\n";
        for (const std::string& n : notes.written) out += "#   " + n + "\n";
    }
    result.notes = std::move(notes.shown);
    return result;
}

std::string list_runs(const std::vector<logged_run>& runs) {
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const logged_run& run = runs[i];
        out += "run " + number(static_cast<std::int64_t>(i + 1)) + " (line " + number(run.line) + "): " + run.header +
               ": ";
        const std::size_t n = run.beacons.size();
        out += n == 0 ? "no beacons" : number(static_cast<std::int64_t>(n)) + (n == 1 ? " beacon " : " beacons ") +
                                           location_range(run);
        out += run.closed ? "\n" : " (no closing line)\n";
    }
    return out;
}

}  // namespace korin::sim
