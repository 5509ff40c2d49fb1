// Scenario text from a beacon log run, written out key by key so that the user sees and
// can change every value.
#include "sim/tools/beacon_log_import.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "sim/text/beacon_text.h"
#include "sim/text/external_text.h"
#include "sim/text/number_text.h"
#include "sim/drive/scenario.h"
#include "sim/text/messages.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/utf8.h"
#include "vocabulary/beacons.h"

namespace korin::sim {

namespace {

// Text from the log or the command line as TOML may hold it: Shift_JIS decoded, a byte that
// is no UTF-8 nor Shift_JIS, and a control character, written as \xNN.
std::string shown_in_toml(std::string_view given) {
    // A Shift_JIS line (a route author's note, a file name) reads as the Japanese it is.
    const std::string readable = readable_text(given);
    const std::string_view text = readable;
    std::string s;
    // TOML takes nothing but UTF-8, not even in a comment.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const auto c = platform::decode_utf8(text, i);
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!c || *c < 0x20 || *c == 0x7F) {
            s += "\\x";
            s += platform::hexadecimal(byte, 2).view();
            continue;
        }
        s.append(text.substr(at, i - at));
    }
    return s;
}

std::string toml_string(std::string_view text) {
    std::string s = "\"";
    for (char c : shown_in_toml(text)) {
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
bool names_a_signal(const host_beacon& b) {
    return (b.type == beacon::ats_s_stop_warning.type || b.type == beacon::ats_p_signal_stop.type) && b.distance_m > 0.0f;
}

// The host hands a beacon over between frames, and the log takes the location of the frame
// before, truncated: the beacon lies in the metre after the logged one, a frame's run on.
double beacon_at_m(const logged_beacon& b) { return static_cast<double>(b.location_m) + 1.0; }

// The train starts this far before the first beacon and the drive ends this far past the last.
constexpr double run_up_m = 200.0;
constexpr double run_out_m = 50.0;
// The drive's time before the first metre: the ATS-P self-test and the departure.
constexpr double departure_s = 60.0;
// The longest route a day's drive covers.
constexpr double longest_route_m = (max_duration_s - departure_s) * import_average_speed_m_s;
constexpr std::size_t most_notes = 100;

// Why a beacon is left out: the reason and the bound it names.
struct left_out_reason {
    message why;
    std::string bound;
};

// A beacon as the scenario reader takes it, or why not.
std::optional<left_out_reason> outside_a_scenario(const logged_beacon& b) {
    const double at = beacon_at_m(b);
    const double distance = b.beacon.distance_m;
    const std::string bound = fixed(max_location_m, 0) + " m";
    if (std::abs(at) > max_location_m - run_up_m - run_out_m) return left_out_reason{message::left_out_location, bound};
    if (b.beacon.type < 0) return left_out_reason{message::left_out_type, ""};
    if (b.beacon.signal < 0 || b.beacon.signal > max_aspect)
        return left_out_reason{message::left_out_signal, decimal(max_aspect)};
    if (!(distance >= 0.0 && distance <= max_location_m)) return left_out_reason{message::left_out_distance, bound};
    if (names_a_signal(b.beacon) && at + distance > max_location_m)
        return left_out_reason{message::left_out_signal_beyond, bound};
    return std::nullopt;
}

// A beacon's place and fields, to find it again within a metre in constant time.
struct beacon_key {
    std::int32_t location_m, type, signal, optional;
    std::uint32_t distance_bits;
    bool operator==(const beacon_key&) const = default;
};
struct beacon_key_hash {
    std::size_t operator()(const beacon_key& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t part : {static_cast<std::uint32_t>(k.location_m), static_cast<std::uint32_t>(k.type),
                                   static_cast<std::uint32_t>(k.signal), static_cast<std::uint32_t>(k.optional),
                                   k.distance_bits})
            h = (h ^ part) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};
beacon_key key_of(const logged_beacon& b, std::int32_t location_m) {
    // +0 and -0 are the same distance.
    const float distance = b.beacon.distance_m == 0.0f ? 0.0f : b.beacon.distance_m;
    // The bits by memcpy: the WebAssembly build's C++ library has no std::bit_cast.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &distance, sizeof bits);
    return {location_m, b.beacon.type, b.beacon.signal, b.beacon.optional, bits};
}

// Keeps the chosen run while the log streams past: each beacon once, at most
// import_most_beacons of them, and the first notes.
class route_collector : public beacon_log_visitor {
public:
    explicit route_collector(std::optional<std::size_t> wanted) : wanted_(wanted) {}

    void on_run(std::string_view header, std::int64_t line) override {
        ++runs_;
        taking_ = !wanted_ || *wanted_ == runs_;
        if (!taking_) return;
        // The vectors of a run passed over are kept for their room.
        std::vector<logged_beacon> kept = std::move(route_.beacons);
        kept.clear();
        route_ = imported_route{};
        route_.beacons = std::move(kept);
        route_.header = header;
        route_.line = line;
        route_.run = runs_;
        first_at_.clear();
        beyond_bound_ = 0;
        outside_ = 0;
    }

    void on_beacon(const logged_beacon& b) override {
        if (!taking_) return;
        route_.low_m = route_.logged == 0 ? b.location_m : std::min(route_.low_m, b.location_m);
        route_.high_m = route_.logged == 0 ? b.location_m : std::max(route_.high_m, b.location_m);
        ++route_.logged;
        if (const auto why = outside_a_scenario(b)) {
            note([&](language in) {
                return say_in(in, message::beacon_left_out,
                              {decimal(b.line), describe_beacon(b.beacon, in), decimal(b.location_m),
                               say_in(in, why->why, {why->bound})});
            });
            ++outside_;
            route_.whole = false;
            return;
        }
        // Each beacon once: the train that reverses over a beacon, or creeps to and fro on
        // it, passes it again within a metre of where it first did.
        std::optional<std::size_t> first;
        for (std::int64_t d = -1; d <= 1; ++d) {
            const std::int64_t at = static_cast<std::int64_t>(b.location_m) + d;
            if (at < INT32_MIN || at > INT32_MAX) continue;
            const auto found = first_at_.find(key_of(b, static_cast<std::int32_t>(at)));
            if (found != first_at_.end() && (!first || found->second < *first)) first = found->second;
        }
        if (first) {
            note(message::beacon_again, {decimal(b.line), decimal(route_.beacons[*first].line), decimal(b.location_m)});
            return;
        }
        if (route_.beacons.size() == import_most_beacons) {
            if (beyond_bound_++ == 0) first_beyond_bound_ = b.line;
            route_.whole = false;
            return;
        }
        first_at_.try_emplace(key_of(b, b.location_m), route_.beacons.size());
        route_.beacons.push_back(b);
    }

    void on_closing(std::int64_t) override {
        if (taking_) route_.closed = true;
    }

    imported_route finish(const std::string& source) {
        const std::size_t chosen = wanted_.value_or(runs_);
        if (chosen < 1 || chosen > runs_)
            throw beacon_log_error(say(runs_ == 1 ? message::no_such_run_one : message::no_such_run_many,
                                       {source, decimal(static_cast<std::int64_t>(chosen)),
                                        decimal(static_cast<std::int64_t>(runs_))}));
        const std::string run_number = decimal(static_cast<std::int64_t>(chosen));
        if (route_.logged == 0)
            throw beacon_log_error(say(message::run_without_beacons, {source, decimal(route_.line), run_number}));
        if (route_.beacons.empty())
            throw beacon_log_error(say(message::run_nothing_held,
                                       {source, decimal(route_.line), run_number,
                                        route_.notes_shown.empty() ? std::string() : route_.notes_shown.front()}));
        route_.runs_in_log = runs_;
        if (outside_ > 0)
            summary(message::beacons_left_out, {decimal(static_cast<std::int64_t>(outside_)), run_number});
        if (!route_.closed) summary(message::run_not_closed, {decimal(route_.line), run_number});
        if (beyond_bound_ > 0)
            summary(message::run_beyond_bound,
                    {decimal(first_beyond_bound_), run_number, decimal(static_cast<std::int64_t>(import_most_beacons)),
                     decimal(static_cast<std::int64_t>(beyond_bound_))});

        std::vector<logged_beacon>& beacons = route_.beacons;
        std::stable_sort(beacons.begin(), beacons.end(),
                         [](const logged_beacon& a, const logged_beacon& b) { return a.location_m < b.location_m; });
        route_.start_m = std::floor(beacon_at_m(beacons.front())) - run_up_m;
        // What a day's drive cannot reach is left out: the drive would end before it.
        const auto reached = std::find_if(beacons.begin(), beacons.end(), [&](const logged_beacon& b) {
            return beacon_at_m(b) + run_out_m - route_.start_m > longest_route_m;
        });
        if (reached != beacons.end()) {
            summary(message::route_beyond_a_day,
                    {shortest(beacon_at_m(beacons.front())), shortest(beacon_at_m(beacons.back())),
                     shortest(max_duration_s), shortest(import_average_speed_m_s),
                     decimal(static_cast<std::int64_t>(beacons.end() - reached)), shortest(beacon_at_m(*reached)),
                     decimal(reached->line)});
            beacons.erase(reached, beacons.end());
            route_.whole = false;
        }
        route_.end_m = beacon_at_m(beacons.back()) + run_out_m;
        find_signals();
        // Time enough to creep through every stop at the driver's average.
        route_.duration_s =
            departure_s + std::ceil((route_.end_m - route_.start_m) / import_average_speed_m_s / 10.0) * 10.0;
        return std::move(route_);
    }

private:
    void find_signals() {
        std::map<double, imported_signal> signals;
        for (std::size_t i = 0; i < route_.beacons.size(); ++i) {
            const logged_beacon& b = route_.beacons[i];
            if (!names_a_signal(b.beacon)) continue;
            const double at = std::round(beacon_at_m(b) + static_cast<double>(b.beacon.distance_m));
            const auto [place, added] = signals.try_emplace(at, imported_signal{at, b.beacon.signal, i});
            if (!added && place->second.aspect != b.beacon.signal)
                note(message::signal_given_twice,
                     {decimal(b.line), decimal(b.beacon.signal), shortest(at),
                      decimal(route_.beacons[place->second.beacon].line), decimal(place->second.aspect)});
        }
        for (const auto& [at, signal] : signals) route_.signals.push_back(signal);
    }

    // What decides the whole import, always kept; said in each language.
    void summary(const std::function<std::string(language)>& said) {
        route_.notes_shown.push_back(said(current_language()));
        route_.notes_written.push_back(said(language::english));
        route_.notes_written_ja.push_back(said(language::japanese));
    }
    void summary(message id, std::initializer_list<std::string_view> values) {
        summary([&](language in) { return say_in(in, id, values); });
    }
    // One of many of a kind: the first are kept, the rest counted.
    void note(const std::function<std::string(language)>& said) {
        if (route_.notes_shown.size() < most_notes)
            summary(said);
        else
            ++route_.notes_left_out;
    }
    void note(message id, std::initializer_list<std::string_view> values) {
        note([&](language in) { return say_in(in, id, values); });
    }

    std::optional<std::size_t> wanted_;
    std::size_t runs_ = 0;
    bool taking_ = false;
    imported_route route_;
    std::unordered_map<beacon_key, std::size_t, beacon_key_hash> first_at_;
    std::size_t beyond_bound_ = 0;
    std::size_t outside_ = 0;
    std::int64_t first_beyond_bound_ = 0;
};

// A comment of the scenario in English, then in Japanese, each line behind "# ".
void comment(std::ostream& out, message id, std::initializer_list<std::string_view> values = {}) {
    for (language in : {language::english, language::japanese}) {
        const std::string text = say_in(in, id, values);
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t end = std::min(text.find('\n', from), text.size());
            out << "# " << text.substr(from, end - from) << "\n";
            from = end + 1;
        }
    }
}

// An action's note, and the same in Japanese for a Japanese user's timeline.
void note_line(std::ostream& out, message id) {
    out << "note = " << toml_string(say_in(language::english, id)) << "\nnote_ja = "
        << toml_string(say_in(language::japanese, id)) << "\n";
}

void write_train(std::ostream& out, double start_m) {
    // The train of the built-in drive: the log tells nothing of the train.
    const train_description t = default_scenario().train;
    out << "\n";
    comment(out, message::import_comment_train);
    out << "[train]\n";
    out << "start_m = " << shortest(start_m) << "\n";
    out << "brake_notches = " << decimal(t.vehicle.brake_notches) << "\n";
    out << "power_notches = " << decimal(t.vehicle.power_notches) << "\n";
    out << "ats_notch = " << decimal(t.vehicle.ats_notch) << "\n";
    out << "acceleration_kmh_s = " << list(t.acceleration_kmh_s) << "\n";
    out << "deceleration_kmh_s = " << list(t.deceleration_kmh_s) << "\n";
    out << "emergency_deceleration_kmh_s = " << shortest(t.emergency_deceleration_kmh_s) << "\n";
    out << "unit_specification = '''\n" << t.unit_specification << "'''\n";
}

void write_sections(std::ostream& out, const imported_route& route) {
    out << "\n";
    comment(out, message::import_comment_signals);
    if (route.signals.empty()) comment(out, message::import_comment_no_signal);
    for (const imported_signal& signal : route.signals) {
        const logged_beacon& from = route.beacons[signal.beacon];
        const std::string at = shortest(beacon_at_m(from));
        out << "\n# " << say_in(language::english, message::import_comment_signal_at, {describe_beacon(from.beacon), at})
            << "\n# "
            << say_in(language::japanese, message::import_comment_signal_at,
                      {describe_beacon(from.beacon, language::japanese), at})
            << "\n";
        out << "[[section]]\nfrom_m = " << shortest(signal.from_m) << "\naspect = " << decimal(signal.aspect) << "\n";
    }
}

void write_beacons(std::ostream& out, const imported_route& route) {
    out << "\n";
    comment(out, message::import_comment_beacons);
    for (const logged_beacon& b : route.beacons) {
        const std::string line = decimal(b.line);
        out << "\n# " << say_in(language::english, message::import_comment_beacon, {describe_beacon(b.beacon), line})
            << "\n# "
            << say_in(language::japanese, message::import_comment_beacon,
                      {describe_beacon(b.beacon, language::japanese), line})
            << "\n";
        out << "[[beacon]]\nat_m = " << shortest(beacon_at_m(b)) << "\ntype = " << decimal(b.beacon.type)
            << "\nsignal = " << decimal(b.beacon.signal) << "\ndistance_m = " << shortest(b.beacon.distance_m)
            << "\noptional = " << decimal(b.beacon.optional) << "\n";
    }
}

struct reaction {
    std::string trigger;  // the trigger keys, each line ended
    std::string does;     // the handles and keys, each line ended
    message note;
};

void write_driver(std::ostream& out, const imported_route& route, double line_speed_kmh) {
    const train_description t = default_scenario().train;
    const std::string power = "power = " + decimal(t.vehicle.power_notches) + "\n";
    const std::string service = decimal(t.vehicle.brake_notches);
    const std::string emergency = decimal(t.vehicle.brake_notches + 1);
    // Hard enough to stay under an ATS-P pattern, and at least the ATS notch for ATS-S.
    const std::string braking = decimal(std::max(t.vehicle.ats_notch, (t.vehicle.brake_notches * 3 + 3) / 4));
    const std::string speed = shortest(line_speed_kmh);
    const std::string below = shortest(line_speed_kmh - 5.0);

    out << "\n";
    comment(out, message::import_comment_driver, {speed});
    out << "\n[[action]]\nat_s = 6\nreverser = 1\nbrake = 0\n" << power;
    note_line(out, message::import_note_depart);
    // At each beacon, in the frame that hands it over, so that a reaction to it comes after;
    // and past the end of each stop pattern, which the driver creeps up to: on the route only.
    std::map<double, message> power_points;
    const auto add = [&](double at, message why) {
        at = std::round(at);
        if (at > route.start_m && at < route.end_m) power_points.try_emplace(at, why);
    };
    for (const logged_beacon& b : route.beacons) {
        add(beacon_at_m(b), message::import_note_at_beacon);
        if (b.beacon.type == beacon::ats_p_signal_stop.type)
            add(beacon_at_m(b) + b.beacon.distance_m - beacon::signal_stop_short_m + 1.0,
                message::import_note_past_stop_pattern);
        if (b.beacon.type == beacon::ats_p_stop_point.type) add(beacon_at_m(b) + b.beacon.optional + 1.0, message::import_note_past_stop_point);
    }
    for (const auto& [at, why] : power_points) {
        out << "\n[[action]]\nat_m = " << shortest(at) << "\n" << power;
        note_line(out, why);
    }
    const reaction reactions[] = {
        {"speed_at_least_kmh = " + speed + "\n", "power = 0\n", message::import_note_coast},
        {"speed_at_most_kmh = " + below + "\n", power, message::import_note_power},
        {"on_event = \"warning\"\nby = \"ATS-S\"\n", "power = 0\nbrake = " + braking + "\npress = \"S\"\n",
         message::import_note_confirm},
        {"on_event = \"confirmation\"\nby = \"ATS-S\"\n", "press = \"A1\"\nbrake = 0\n" + power,
         message::import_note_drive_on_after_chime},
        {"on_event = \"pattern_approach\"\nby = \"ATS-P\"\n", "power = 0\nbrake = " + braking + "\n",
         message::import_note_pattern_near},
        {"on_event = \"pattern_approach_ended\"\nby = \"ATS-P\"\n", "brake = 0\npower = 0\n", message::import_note_below_pattern},
        {"on_event = \"service_brake\"\nby = \"ATS-P\"\n", "power = 0\nbrake = " + service + "\n",
         message::import_note_ats_p_brake},
        {"on_event = \"emergency_brake\"\n", "power = 0\nbrake = " + emergency + "\n", message::import_note_emergency},
        {"on_event = \"release\"\n", "brake = 0\n" + power, message::import_note_released},
        {"speed_at_most_kmh = 0\n", "power = 0\nbrake = " + emergency + "\npress = \"B1\"\n",
         message::import_note_release_at_stand},
        {"speed_at_most_kmh = 0\nafter_s = 2\n", "brake = 0\n" + power, message::import_note_drive_on},
        {"on_event = \"alarm\"\nby = \"EB\"\n", "horn = true\n", message::import_note_eb},
    };
    for (const reaction& r : reactions) {
        out << "\n[[action]]\n" << r.trigger << "every = true\n" << r.does;
        note_line(out, r.note);
    }
}

}  // namespace

imported_route read_route(std::istream& log, const std::string& source, const import_options& options) {
    if (!(options.line_speed_kmh >= import_lowest_speed_kmh && options.line_speed_kmh <= import_highest_speed_kmh))
        throw beacon_log_error(say(message::line_speed_range));
    route_collector collector(options.run);
    read_beacon_log(log, source, collector);
    return collector.finish(source);
}

void write_imported_part(const imported_route& route, const std::string& source, const import_options& options,
                         std::ostream& out) {
    const std::string run = decimal(static_cast<std::int64_t>(route.run));
    out << imported_part_begins << "\n";
    comment(out, message::import_comment_imported,
            {shown_in_toml(source), run, decimal(static_cast<std::int64_t>(route.runs_in_log)), decimal(route.line)});
    out << "#   " << shown_in_toml(route.header) << "\n";
    const std::string file = platform::path_text(platform::path_from_text(source).filename());
    const std::string logged = decimal(static_cast<std::int64_t>(route.logged)), low = decimal(route.low_m),
                      high = decimal(route.high_m), speed = shortest(options.line_speed_kmh);
    out << "name = " << toml_string(say_in(language::english, message::import_name, {file, run})) << "\n";
    out << "name_ja = " << toml_string(say_in(language::japanese, message::import_name, {file, run})) << "\n";
    out << "description = " << toml_string(say_in(language::english, message::import_description, {logged, low, high, speed})) << "\n";
    out << "description_ja = " << toml_string(say_in(language::japanese, message::import_description, {logged, low, high, speed}))
        << "\n";
    out << "duration_s = " << shortest(route.duration_s) << "\n";
    out << "end_m = " << shortest(route.end_m) << "\n";
    write_sections(out, route);
    write_beacons(out, route);
    write_driver(out, route, options.line_speed_kmh);
    // The notes, each in English and then in Japanese.
    if (!route.notes_written.empty()) {
        out << "\n";
        comment(out, message::import_comment_notes);
        for (std::size_t k = 0; k < route.notes_written.size(); ++k)
            out << "#   " << shown_in_toml(route.notes_written[k]) << "\n#   "
                << shown_in_toml(route.notes_written_ja[k]) << "\n";
        if (route.notes_left_out > 0) {
            const std::string more = decimal(static_cast<std::int64_t>(route.notes_left_out));
            out << "#   " << say_in(language::english, message::import_notes_more, {more}) << "\n#   "
                << say_in(language::japanese, message::import_notes_more, {more}) << "\n";
        }
    }
    out << imported_part_ends << "\n";
}

void write_scenario(const imported_route& route, const std::string& source, const import_options& options,
                    std::ostream& out) {
    write_imported_part(route, source, options, out);
    write_train(out, route.start_m);
    out << "\n";
    comment(out, message::import_comment_expect);
}

imported_scenario import_beacon_log(std::string_view log, const std::string& source, const import_options& options) {
    std::istringstream in{std::string(log)};
    const imported_route route = read_route(in, source, options);
    std::ostringstream out;
    write_scenario(route, source, options, out);
    return {out.str(), route.notes_shown, route.whole};
}

namespace {

// Prints each run as it ends, so that nothing of a long log is kept.
class run_lister : public beacon_log_visitor {
public:
    explicit run_lister(std::ostream& out) : out_(out) {}
    ~run_lister() override = default;
    void on_run(std::string_view header, std::int64_t line) override {
        end_run();
        ++runs_;
        header_ = header;
        line_ = line;
        beacons_ = 0;
        closed_ = false;
    }
    void on_beacon(const logged_beacon& b) override {
        low_ = beacons_ == 0 ? b.location_m : std::min(low_, b.location_m);
        high_ = beacons_ == 0 ? b.location_m : std::max(high_, b.location_m);
        ++beacons_;
    }
    void on_closing(std::int64_t) override { closed_ = true; }
    void end_run() {
        if (runs_ == 0) return;
        // The header as the log's own text (a driver's note may be Shift_JIS), so that the
        // line around it stays one text.
        out_ << say(message::import_list_run,
                    {decimal(static_cast<std::int64_t>(runs_)), decimal(line_), quoted_text(header_)});
        if (beacons_ == 0)
            out_ << say(message::import_list_no_beacons);
        else if (beacons_ == 1)
            out_ << say(message::import_list_one_beacon, {decimal(low_)});
        else
            out_ << say(message::import_list_beacons,
                        {decimal(static_cast<std::int64_t>(beacons_)), decimal(low_), decimal(high_)});
        out_ << (closed_ ? "" : say(message::import_list_not_closed)) << '\n';
    }

private:
    std::ostream& out_;
    std::size_t runs_ = 0, beacons_ = 0;
    std::string header_;
    std::int64_t line_ = 0;
    std::int32_t low_ = 0, high_ = 0;
    bool closed_ = false;
};

}  // namespace

void list_runs(std::istream& log, const std::string& source, std::ostream& out) {
    run_lister lister(out);
    read_beacon_log(log, source, lister);
    lister.end_run();
}

}  // namespace korin::sim
