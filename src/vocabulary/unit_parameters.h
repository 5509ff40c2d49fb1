// The per-train parameters of "unit_specification.cfg" beside the plug-in, and its reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korin {

constexpr std::string_view unit_specification_file_name = "unit_specification.cfg";
constexpr std::string_view unit_specification_header = "UNITSPEC1400";

// A configuration key with its default (as text of the file would give it) and meaning.
struct config_key {
    std::string_view key;
    std::string_view default_text;
    std::string_view meaning;
};

namespace config {
constexpr config_key electric_brake_turn_off_speed{"#ELECTRICBRAKE_TURN_OFF_SPEED", "0.0",
                                                   "electric brake turn-off speed, km/h"};
constexpr config_key p2_max_speed{"#P2_MAX_SPEED", "360.0", "ATS-P maximum speed, km/h"};
constexpr config_key eb{"#EB", "0", "EB device equipped when not 0"};
constexpr std::array<std::string_view, 7> timing_keys{"#P1_TIMING", "#P2_TIMING", "#P3_TIMING",
                                                      "#P4_TIMING", "#P5_TIMING", "#P6_TIMING",
                                                      "#P7_TIMING"};
constexpr config_key timing{"#P1_TIMING … #P7_TIMING", "(required)",
                            "notch progression speeds for power notches 1 to 7, km/h, in file order"};
constexpr config_key electric_brake_turn_on_notch{"#ELECTRICBRAKE_TURN_ON_NOTCH", "1",
                                                  "brake notch from which power is cut"};
constexpr config_key lb_on_basetime{"#LB_ON_BASETIME", "400", "line breaker turn-on base time, ms"};
constexpr config_key lb_off_basetime{"#LB_OFF_BASETIME", "200", "line breaker turn-off base time, ms"};
constexpr std::array<config_key, 7> table{electric_brake_turn_off_speed, p2_max_speed, eb, timing,
                           electric_brake_turn_on_notch, lb_on_basetime, lb_off_basetime};
}  // namespace config

struct unit_specification {
    float electric_brake_off_speed_kmh = 0.0f;
    double p2_max_speed_kmh = 360.0;
    bool eb_equipped = false;
    std::array<double, 7> p_timing_kmh{};  // power notches 1 to 7
    std::int32_t electric_brake_on_notch = 1;
    std::int32_t lb_on_base_time_ms = 400;
    std::int32_t lb_off_base_time_ms = 200;
};

// Why the plug-in refuses a file; korin-sim words it for the author.
enum class unit_refusal {
    none,
    cannot_open,
    wrong_first_line,
    byte_order_mark,  // line 1 starts with a UTF-8 byte-order mark
    // Line 1 is not the header because of how the file was saved:
    empty_file,
    utf16,                   // two bytes a character, with or without a byte-order mark
    carriage_returns_alone,  // lines end in CR only, so the whole file is line 1
    blanks_around_header,    // blanks or tabs before or after "UNITSPEC1400"
    no_value_line,    // a key on the very last line
    too_few_timings,
};

// Where the reader found a key and took its value from, as 1-based lines; 0 for a key that
// is absent (its default stands) and for the value of a key on the very last line.
struct unit_value_source {
    std::size_t key_line = 0;
    std::size_t value_line = 0;
};

// Where each value came from, for korin-sim's check to point the author at; the plug-in
// itself uses only the values. Left empty when line 1 is not the header.
struct unit_value_sources {
    unit_value_source electric_brake_off_speed, p2_max_speed, eb;
    // Every timing key in file order: the first seven fill notches 1 to 7, the rest are
    // ignored; reading stops at one on the very last line.
    std::vector<unit_value_source> timings;
    unit_value_source electric_brake_on_notch, lb_on_base_time, lb_off_base_time;
};

// Either the record or why the file is refused, with where.
struct unit_specification_result {
    std::optional<unit_specification> parsed;
    unit_refusal refusal = unit_refusal::none;
    std::size_t line = 0;           // no_value_line: the key's line, 1-based
    std::string key;                // no_value_line: the key
    std::size_t timings_found = 0;  // too_few_timings
    unit_value_sources sources;
};

// Pure: the file's text to its record.
unit_specification_result parse_unit_specification(std::string_view text);

// The whole file at path (by its wide name on Windows) as bytes; none when it cannot be opened.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// Reads the file at path; a file that cannot be opened is refused.
unit_specification_result read_unit_specification(const std::filesystem::path& path);

}  // namespace korin
