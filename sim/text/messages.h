// What korin-sim tells its user, in English and in Japanese: every message once, in one
// table, with numbered places ({1}, {2}, ...) for what is printed alike in both languages
// (numbers, keys, line numbers, file names).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace korin::sim {

enum class language { english, japanese };

// The language of this run: English until chosen.
language current_language();
void choose_language(language chosen);

// "en" or "ja", as --lang takes them; nothing for any other word.
std::optional<language> language_named(std::string_view name);

// The language for a user whose interface language is the given ISO 639 code ("ja", "en").
language language_of_user(std::string_view code);

enum class message : std::size_t {
    // check
    check_refused,
    check_accepted,
    strict_fails_one,
    strict_fails_many,
    note_prefix,
    warning_prefix,
    at_line,
    from_default,
    from_line,
    notch_row,
    eb_equipped,
    eb_absent,
    refused_cannot_open,
    refused_first_line,
    refused_byte_order_mark,
    refused_no_value_line,
    refused_too_few_timings,
    value_empty,
    value_is_key,
    not_a_number,
    not_a_whole_number,
    whole_out_of_range,
    number_out_of_range,
    too_large_single,
    too_small_single,
    key_again,
    max_speed_zero,
    max_speed_low,
    eighth_timing,
    timing_order,
    timing_order_takes,
    timing_order_takes_named,
    timing_below_zero,
    on_notch_zero,
    lb_on_zero,
    lb_off_zero,
    not_the_key,
    not_a_key_near,
    not_a_key,
    check_folder,
    // run
    unit_heading,
    inline_lines,
    run_refused_unit,
    plugin_needs_path,
    plugin_loaded,
    plugin_ended_process,
    drive_heading,
    timeline_heading,
    host_warning,
    value_range,
    host_warning_frames,
    action_not_done,
    drive_end,
    expectation_ok,
    expectation_failed,
    expectations_met,
    // import
    cannot_open_log,
    out_is_log,
    cannot_write,
    wrote_scenario,
    import_note,
    no_such_run_one,
    no_such_run_many,
    line_speed_range,
    run_without_beacons,
    run_not_closed,
    beacon_again,
    signal_given_twice,
    // every command
    not_a_command,
    error_prefix,
    count
};

struct message_text {
    message id;
    std::string_view english;
    std::string_view japanese;
};

// The whole table, in the order of the enumeration.
const message_text* message_table();

// The message in the current language, its places filled from values in order.
std::string say(message id, std::initializer_list<std::string_view> values = {});
std::string say_in(language in, message id, std::initializer_list<std::string_view> values = {});

// Columns a text takes on a terminal: East Asian wide characters take two.
std::size_t display_width(std::string_view utf8);

}  // namespace korin::sim
