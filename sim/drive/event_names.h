// The kinds and sources of protection events, each once with the word a scenario names it
// by and the message that words it: a kind or a source mistyped in the code does not
// compile, and the scenario reader turns the file's words into them once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/text/messages.h"

namespace korin::sim {

enum class event_kind : std::uint8_t {
    warning,
    confirmation,
    warning_ended,
    service_brake,
    emergency_brake,
    release,
    alarm,
    alarm_reset,
    pattern_approach,
    pattern_approach_ended,
    self_test,
    self_test_ended,
    ats_mode,
    power_limited,
    power_limit_ended,
    signal_passed_at_stop,
};

// The equipment that tells an event, or the track for a signal passed at stop.
enum class event_source : std::uint8_t { ats_s, ats_p, eb, ats_mode, turn_off_preventer, track };

struct event_kind_row {
    event_kind kind;
    std::string_view name;  // as scenarios, the report and the plot's marks name it
    message words;          // as an expectation names it to the user
};

// In the order of event_kind, which is the order the scenario reader lists them in.
constexpr std::array<event_kind_row, 16> event_kinds{{
    {event_kind::warning, "warning", message::kind_warning},
    {event_kind::confirmation, "confirmation", message::kind_confirmation},
    {event_kind::warning_ended, "warning_ended", message::kind_warning_ended},
    {event_kind::service_brake, "service_brake", message::kind_service_brake},
    {event_kind::emergency_brake, "emergency_brake", message::kind_emergency_brake},
    {event_kind::release, "release", message::kind_release},
    {event_kind::alarm, "alarm", message::kind_alarm},
    {event_kind::alarm_reset, "alarm_reset", message::kind_alarm_reset},
    {event_kind::pattern_approach, "pattern_approach", message::kind_pattern_approach},
    {event_kind::pattern_approach_ended, "pattern_approach_ended", message::kind_pattern_approach_ended},
    {event_kind::self_test, "self_test", message::kind_self_test},
    {event_kind::self_test_ended, "self_test_ended", message::kind_self_test_ended},
    {event_kind::ats_mode, "ats_mode", message::kind_ats_mode},
    {event_kind::power_limited, "power_limited", message::kind_power_limited},
    {event_kind::power_limit_ended, "power_limit_ended", message::kind_power_limit_ended},
    {event_kind::signal_passed_at_stop, "signal_passed_at_stop", message::kind_signal_passed_at_stop},
}};

struct event_source_row {
    event_source source;
    std::string_view name;         // as scenarios and the report name it
    std::optional<message> words;  // none: the equipment's own name, the same in both languages
};

constexpr std::array<event_source_row, 6> event_sources{{
    {event_source::ats_s, "ATS-S", std::nullopt},
    {event_source::ats_p, "ATS-P", std::nullopt},
    {event_source::eb, "EB", std::nullopt},
    {event_source::ats_mode, "ATS mode", message::source_ats_mode},
    {event_source::turn_off_preventer, "turn-off preventer", message::source_turn_off_preventer},
    {event_source::track, "track", message::source_track},
}};

constexpr bool in_enum_order() {
    for (std::size_t i = 0; i < event_kinds.size(); ++i)
        if (static_cast<std::size_t>(event_kinds[i].kind) != i) return false;
    for (std::size_t i = 0; i < event_sources.size(); ++i)
        if (static_cast<std::size_t>(event_sources[i].source) != i) return false;
    return true;
}
static_assert(in_enum_order(), "each table row sits at its enumerator");

constexpr const event_kind_row& row_of(event_kind kind) { return event_kinds[static_cast<std::size_t>(kind)]; }
constexpr const event_source_row& row_of(event_source source) {
    return event_sources[static_cast<std::size_t>(source)];
}
constexpr std::string_view name_of(event_kind kind) { return row_of(kind).name; }
constexpr std::string_view name_of(event_source source) { return row_of(source).name; }

// The kind or source a scenario's word names; nothing for any other word.
constexpr std::optional<event_kind> event_kind_named(std::string_view name) {
    for (const event_kind_row& row : event_kinds)
        if (row.name == name) return row.kind;
    return std::nullopt;
}
constexpr std::optional<event_source> event_source_named(std::string_view name) {
    for (const event_source_row& row : event_sources)
        if (row.name == name) return row.source;
    return std::nullopt;
}

}  // namespace korin::sim
