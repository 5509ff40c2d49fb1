// The cab page's way into the plug-in: plain C functions that the page's script calls,
// handing text in and reading JSON text, the host arrays and the drive's state back out.
// One drive at a time; every text returned lives until the next call that returns text.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sim/cab/live_drive.h"
#include "sim/host/linked_exports.h"
#include "sim/output/json_text.h"
#include "sim/text/beacon_text.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "sim/tools/indices.h"
#include "sim/tools/unit_check.h"
#include "vocabulary/signals.h"

namespace {

using namespace korin;
using namespace korin::sim;

// The plug-in's folder in the page's memory.
constexpr const char* plugin_folder = "/plugin";

std::unique_ptr<scenario> opened;
std::unique_ptr<live_drive> running;
std::string answer;
// Time, place, speed, pressures, commands, driver's handles, aspect, the ATS-P pattern.
double state_values[20];

void field(std::string& out, std::string_view name, std::string_view text) {
    if (out.back() != '{') out += ',';
    append_json_string(out, name);
    out += ':';
    append_json_string(out, text);
}

void field(std::string& out, std::string_view name, double number) {
    if (out.back() != '{') out += ',';
    append_json_string(out, name);
    out += ':';
    out += shortest(number);
}

template <std::size_t n>
void rows(std::string& out, const std::array<host_array_row, n>& table, cab_entry_note (*note_of)(std::string_view)) {
    out += '[';
    for (const host_array_row& row : table) {
        if (out.back() != '[') out += ',';
        const cab_entry_note note = note_of(row.signal.name.text());
        out += '{';
        field(out, "index", row.index);
        field(out, "name", row.signal.name.text());
        field(out, "meaning", row.signal.meaning);
        field(out, "meaning_ja", row.signal.meaning_ja);
        field(out, "values", note.values);
        field(out, "group", note.written_by);
        out += '}';
    }
    out += ']';
}

}  // namespace

extern "C" {

// The language of every text from here on: 1 Japanese, 0 English.
EMSCRIPTEN_KEEPALIVE void cab_language(int japanese) {
    choose_language(japanese ? language::japanese : language::english);
}

// The panel, sound and key tables, with meanings in both languages and the groups of the report.
EMSCRIPTEN_KEEPALIVE const char* cab_tables() {
    answer = "{\"panel\":";
    rows(answer, panel::rows, panel_note);
    answer += ",\"sound\":";
    rows(answer, sound::rows, sound_note);
    answer += ",\"keys\":[";
    for (std::size_t i = 0; i < key::table.size(); ++i) {
        if (i > 0) answer += ',';
        answer += '{';
        field(answer, "number", static_cast<double>(i));
        field(answer, "name", key::table[i].name.text());
        field(answer, "meaning", key::table[i].meaning);
        field(answer, "meaning_ja", key::table[i].meaning_ja);
        answer += '}';
    }
    answer += "],\"version\":";
    answer += std::to_string(GetPluginVersion());
    answer += '}';
    return answer.c_str();
}

// A scenario file (already in the page's memory) or, for an empty path, the built-in drive,
// for the next drive: its name, train and track. Returns JSON: the scenario's name, notches
// and unit specification, or its error.
EMSCRIPTEN_KEEPALIVE const char* cab_open(const char* path) {
    answer = "{";
    try {
        opened = std::make_unique<scenario>(*path ? load_scenario(path) : default_scenario());
        field(answer, "name", opened->name);
        field(answer, "description", opened->description);
        field(answer, "brake_notches", opened->train.vehicle.brake_notches);
        field(answer, "power_notches", opened->train.vehicle.power_notches);
        field(answer, "ats_notch", opened->train.vehicle.ats_notch);
        field(answer, "frame_ms", opened->frame_ms);
        field(answer, "start_brake", opened->train.start_brake);
        field(answer, "start_power", opened->train.start_power);
        field(answer, "start_reverser", opened->train.start_reverser);
        field(answer, "end_m", opened->end_m ? *opened->end_m : -1.0);
        field(answer, "unit_specification", opened->train.unit_specification);
    } catch (const std::exception& e) {
        opened.reset();
        field(answer, "error", e.what());
    }
    answer += '}';
    return answer.c_str();
}

// korin-sim check of a unit specification's bytes, in the chosen language, as `check` says
// it of the file called name: accepted or the cause of the refusal, then the notes and
// warnings by line.
EMSCRIPTEN_KEEPALIVE const char* cab_check_unit(const char* bytes, int size, const char* name) {
    const unit_check_report report = check_unit_text(std::string_view(bytes, static_cast<std::size_t>(size)));
    answer = "{";
    field(answer, "accepted", report.reading.parsed ? 1.0 : 0.0);
    field(answer, "heading", say(report.reading.parsed ? message::check_accepted : message::check_refused, {name}));
    if (!report.reading.parsed) field(answer, "refusal", refusal_text(report.reading, name));
    answer += ",\"diagnostics\":[";
    for (const unit_diagnostic& d : report.diagnostics) {
        if (answer.back() != '[') answer += ',';
        answer += '{';
        field(answer, "line", static_cast<double>(d.line));
        field(answer, "warning", d.warning ? 1.0 : 0.0);
        field(answer, "text", diagnostic_text(d));
        answer += '}';
    }
    answer += "]}";
    return answer.c_str();
}

// Places the opened scenario's train with these unit specification bytes (size below 0: the
// scenario's own), log.txt and the recordings folder as asked: Load, SetVehicleSpec, Initialize.
EMSCRIPTEN_KEEPALIVE int cab_start(const char* bytes, int size, int log, int record) {
    if (!opened) return 1;
    running.reset();
    const std::string unit =
        size < 0 ? opened->train.unit_specification : std::string(bytes, static_cast<std::size_t>(size));
    running = std::make_unique<live_drive>(*opened, plugin_folder, unit, log != 0, record != 0);
    return 0;
}

EMSCRIPTEN_KEEPALIVE void cab_frame(int frame_ms) {
    if (running) running->frame(frame_ms);
}

EMSCRIPTEN_KEEPALIVE void cab_power(int notch) {
    if (running) running->set_power(notch);
}
EMSCRIPTEN_KEEPALIVE void cab_brake(int notch) {
    if (running) running->set_brake(notch);
}
EMSCRIPTEN_KEEPALIVE void cab_reverser(int position) {
    if (running) running->set_reverser(position);
}
EMSCRIPTEN_KEEPALIVE void cab_key(int number, int down) {
    if (running) running->key(number, down != 0);
}
EMSCRIPTEN_KEEPALIVE void cab_horn() {
    if (running) running->horn();
}
EMSCRIPTEN_KEEPALIVE void cab_doors(int closed) {
    if (running) running->doors(closed != 0);
}

// The host's panel and sound arrays as the last Elapse filled them (256 entries each).
EMSCRIPTEN_KEEPALIVE const std::int32_t* cab_panel() { return running ? running->panel().data() : nullptr; }
EMSCRIPTEN_KEEPALIVE const std::int32_t* cab_sound() { return running ? running->sound().data() : nullptr; }

// The drive's state as doubles: time ms, location m, speed km/h, brake-cylinder and
// straight-air-pipe kPa, motor current A, brake, power and reverser commands, the driver's
// brake, power and reverser, the aspect (-1 none), the ATS-P pattern (1 or 0), its permitted
// speed, target speed and distance to the target, the number of events and beacons so far,
// and whether the track has ended.
EMSCRIPTEN_KEEPALIVE const double* cab_state() {
    if (!running) return nullptr;
    const host_vehicle_state& s = running->state();
    const pattern_view p = running->pattern();
    const double values[] = {static_cast<double>(s.time_ms), s.location_m, s.speed_kmh, s.bc_pressure,
                             s.sap_pressure, s.current, static_cast<double>(running->commands().brake),
                             static_cast<double>(running->commands().power),
                             static_cast<double>(running->commands().reverser),
                             static_cast<double>(running->driver().brake), static_cast<double>(running->driver().power),
                             static_cast<double>(running->driver().reverser),
                             static_cast<double>(running->aspect().value_or(-1)), p.present ? 1.0 : 0.0,
                             p.permitted_kmh, p.target_kmh, p.to_target_m,
                             static_cast<double>(running->events().size()),
                             static_cast<double>(running->beacons().size()), running->ended() ? 1.0 : 0.0};
    static_assert(sizeof values == sizeof state_values);
    std::copy(std::begin(values), std::end(values), state_values);
    return state_values;
}

// The protection events from number first on, in the chosen language.
EMSCRIPTEN_KEEPALIVE const char* cab_events(int first) {
    answer = "[";
    if (running) {
        const auto& events = running->events();
        for (std::size_t i = static_cast<std::size_t>(first < 0 ? 0 : first); i < events.size(); ++i) {
            const protection_event& e = events[i];
            if (answer.back() != '[') answer += ',';
            answer += '{';
            field(answer, "time_ms", e.time_ms);
            field(answer, "location_m", e.location_m);
            field(answer, "speed_kmh", e.speed_kmh);
            field(answer, "kind", name_of(e.kind));
            field(answer, "by", name_of(e.by));
            field(answer, "text", say_in(current_language(), e.what));
            answer += '}';
        }
    }
    answer += ']';
    return answer.c_str();
}

// The beacons passed from number first on, described in the chosen language.
EMSCRIPTEN_KEEPALIVE const char* cab_beacons(int first) {
    answer = "[";
    if (running) {
        const auto& beacons = running->beacons();
        for (std::size_t i = static_cast<std::size_t>(first < 0 ? 0 : first); i < beacons.size(); ++i) {
            const beacon_event& b = beacons[i];
            if (answer.back() != '[') answer += ',';
            answer += '{';
            field(answer, "time_ms", b.time_ms);
            field(answer, "location_m", b.location_m);
            field(answer, "type", b.beacon.type);
            field(answer, "text", describe_beacon(b.beacon, current_language()));
            answer += '}';
        }
    }
    answer += ']';
    return answer.c_str();
}

// The path, in the page's memory, of the recording the plug-in is writing; empty when none.
EMSCRIPTEN_KEEPALIVE const char* cab_recording() {
    answer = running ? running->recording().string() : std::string();
    return answer.c_str();
}

// Ends the drive: Dispose, as the host does; the recording is complete from then on.
EMSCRIPTEN_KEEPALIVE void cab_stop() { running.reset(); }

}  // extern "C"
