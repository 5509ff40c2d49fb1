// A scripted drive for korin-sim: the train, the track, the driver's actions and what the
// author expects to happen, read from a TOML file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/drive/commanded_handle.h"
#include "sim/drive/event_names.h"
#include "vocabulary/host_records.h"

namespace korin::sim {

// Raised for a scenario that cannot be run; the text names the file, the line and the key.
class scenario_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Far beyond any line and any train, yet small enough for every message and trace to print
// the number plainly.
constexpr double max_location_m = 1.0e7;
// The host's signal aspects.
constexpr std::int32_t max_aspect = 255;
// The longest drive: a day.
constexpr double max_duration_s = 86400.0;

struct train_description {
    host_vehicle_spec vehicle{8, 5, 2, 0, 0};
    std::vector<double> acceleration_kmh_s;   // one per power notch
    std::vector<double> deceleration_kmh_s;   // one per service brake notch
    double emergency_deceleration_kmh_s = 4.5;
    double resistance_kmh_s = 0.02;           // constant part of the running resistance
    double resistance_per_kmh2 = 0.00001;     // times the speed squared
    double brake_cylinder_max_kpa = 440.0;    // at the emergency deceleration
    double brake_cylinder_rate_kpa_s = 400.0; // how fast the cylinder follows the command
    double straight_air_pipe_rate_kpa_s = 800.0;
    double current_per_power_notch_a = 100.0;
    double regeneration_per_brake_notch_a = 50.0;
    double start_m = 0.0;
    double start_kmh = 0.0;
    std::int32_t start_brake = 0;
    std::int32_t start_power = 0;
    std::int32_t start_reverser = 0;
    bool doors_closed = true;
    std::string unit_specification;      // the text put beside the plug-in
    std::string unit_specification_from; // where it came from, for messages
    int unit_specification_line = 0;     // line of the key in the scenario
    std::filesystem::path unit_specification_file;  // the file it was read from; empty when inline
    bool log_present = false;
};

struct placed_beacon {
    double at_m = 0.0;
    host_beacon beacon{};
    int line = 0;
};

// The aspect of the signal ahead from this location on, until the next section.
struct signal_section {
    double from_m = 0.0;
    std::int32_t aspect = 0;
    int line = 0;
};

enum class trigger_kind { immediately, at_time, at_location, after_previous, speed_at_least, speed_at_most, on_event };

struct driver_action {
    trigger_kind trigger = trigger_kind::immediately;
    double trigger_value = 0.0;  // s, m, s, km/h, km/h
    // on_event: a protection event, and its source (none for any)
    event_kind event = event_kind::warning;
    std::optional<event_source> event_by;
    // A reaction, outside the sequence: done each time its trigger comes anew (each matching
    // event; each time the speed comes into the range).
    bool every = false;
    double delay_s = 0.0;  // a reaction's after_s: how long after its trigger it is done
    std::optional<std::int32_t> reverser, brake, power;
    std::optional<std::int32_t> key_up, key_down, press;
    double hold_s = 0.2;  // how long a pressed key is held
    bool horn = false;
    std::optional<bool> doors_closed;
    // The author's words, and the same in Japanese (note_ja) for a Japanese user.
    std::string note;
    std::string note_ja;
    int line = 0;
};

enum class expectation_kind { stands_before, panel, sound, handle, event, every_entry_shown };
enum class range_kind { whole_drive, at_time, time_range, location_range };
enum class match_kind { every, any };

struct expectation {
    expectation_kind kind = expectation_kind::event;
    std::string name;       // panel or sound signal
    std::int32_t index = -1;  // panel or sound: the entry's index; -1 for the first entry of that name
    commanded_handle handle = commanded_handle::brake;
    // event: its kind, or either brake (a service or an emergency brake, as ats_p_brake
    // expects); its source, none for any
    event_kind event = event_kind::warning;
    bool either_brake = false;
    std::optional<event_source> by;
    std::int32_t value = 0;
    double location_m = 0.0;  // stands_before
    range_kind range = range_kind::whole_drive;
    double from = 0.0, to = 0.0;  // s or m; at_time uses from
    match_kind match = match_kind::every;
    bool occurs = true;
    // every_entry_shown: the panel and sound entries, by name, that need not show anything.
    std::vector<std::string> except_panel, except_sound;
    std::string label;     // the author's words, if given
    std::string label_ja;  // the same in Japanese, if given
    int line = 0;
};

struct scenario {
    std::string name;
    std::string description;
    // The same in Japanese (name_ja, description_ja), shown to a Japanese user; empty when
    // the author wrote none, and the English is shown.
    std::string name_ja;
    std::string description_ja;
    std::string source;  // file name for messages
    std::int32_t frame_ms = 16;
    std::int32_t start_time_ms = 0;
    std::int32_t duration_ms = 0;
    std::optional<double> end_m;
    train_description train;
    std::vector<signal_section> sections;  // sorted by location
    std::vector<placed_beacon> beacons;    // sorted by location, file order kept
    std::vector<driver_action> actions;    // in file order
    std::vector<expectation> expectations;
};

// Parses scenario text; source names it in messages, base_folder resolves relative paths.
scenario parse_scenario(std::string_view text, const std::string& source,
                        const std::filesystem::path& base_folder);

// Reads and parses a scenario file.
scenario load_scenario(const std::filesystem::path& file);

// The scenario built into the program.
scenario default_scenario();

}  // namespace korin::sim
