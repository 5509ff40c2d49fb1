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
    refused_empty_file,
    refused_utf16,
    refused_carriage_returns_alone,
    refused_blanks_around_header,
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
    interrupted,
    outputs_stopped,
    outputs_stopped_none,
    outputs_not_all,
    no_output,
    // run: the timeline, what the driver did, the track and the protection equipment
    note_beacon,
    note_aspect,
    note_driver,
    list_separator,
    action_doors_closed,
    action_doors_open,
    action_reverser,
    action_brake,
    action_power,
    action_key_up,
    action_key_down,
    action_press,
    action_horn,
    action_waits,
    handle_brake,
    handle_power,
    handle_reverser,
    event_ats_mode,
    event_self_test,
    event_self_test_ended,
    event_ats_s_warning,
    event_ats_s_emergency,
    event_ats_s_emergency_alarm,
    event_ats_s_confirmed,
    event_ats_s_warning_ended,
    event_ats_s_released,
    event_ats_p_service,
    event_ats_p_emergency,
    event_ats_p_released,
    event_ats_p_approach,
    event_ats_p_approach_ended,
    event_eb_alarm,
    event_eb_alarm_reset,
    event_power_limited,
    event_power_limit_ended,
    event_signal_passed_at_stop,
    // run: beacons in words
    beacon_aspect,
    beacon_aspect_stop,
    beacon_at_stop,
    beacon_no_effect,
    beacon_emergency_brake,
    beacon_ats_s_warning,
    beacon_ats_s_warning_effect,
    beacon_ats_s_brake,
    beacon_ats_s_stop_pattern,
    beacon_ats_s_fixed_speed,
    beacon_ats_s_speed_warning,
    beacon_ats_s_time_mark,
    beacon_ats_s_time_check,
    beacon_ats_s_time_check_effect,
    beacon_ats_p_signal_stop,
    beacon_ats_p_immediate_stop,
    beacon_ats_p_stop_section,
    beacon_ats_p_stop_section_effect,
    beacon_ats_p_speed_pattern_at,
    beacon_ats_p_speed_pattern_on,
    beacon_ats_p_fixed_limit,
    beacon_ats_p_stop_point,
    beacon_ats_p_pattern_end,
    beacon_ats_p_fixed_limit_end,
    beacon_ats_p_sub_command_0,
    beacon_ats_p_sub_command_charge,
    beacon_ats_p_sub_command_2,
    beacon_ats_p_sub_command_none,
    beacon_not_korin,
    // run: the expectations and what the drive showed
    at_place,
    range_at,
    range_from_to,
    range_from,
    range_to,
    entry_panel,
    entry_sound,
    entry_handle,
    value_is_at,
    value_in_every_frame,
    value_in_some_frame,
    ended_before_then,
    value_was,
    value_first_at,
    no_frame_there,
    in_all_frames,
    value_never,
    kind_warning,
    kind_confirmation,
    kind_warning_ended,
    kind_service_brake,
    kind_emergency_brake,
    kind_release,
    kind_alarm,
    kind_alarm_reset,
    kind_pattern_approach,
    kind_pattern_approach_ended,
    kind_self_test,
    kind_self_test_ended,
    kind_ats_mode,
    kind_power_limited,
    kind_power_limit_ended,
    kind_signal_passed_at_stop,
    kind_brake,
    source_ats_mode,
    source_turn_off_preventer,
    source_track,
    event_expected,
    event_not_expected,
    event_seen_at,
    event_seen_outside,
    event_none,
    every_entry_shown,
    every_entry_except,
    every_entry_all_shown,
    every_entry_never_shown,
    stands_before,
    stand_reached,
    stand_no_frame,
    stand_still_moving,
    stand_stood,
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
    speed_option_range,
    out_exists,
    updated_scenario,
    no_start_in_train,
    kept_as_it_was,
    notes_more,
    beacon_left_out,
    beacons_left_out,
    run_beyond_bound,
    route_beyond_a_day,
    run_nothing_held,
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

// Of a text kept in both languages, the one in the given language. A drive keeps its words
// both ways: the files it writes take the English, the terminal the user's language. A
// text without its Japanese is shown in English.
const std::string& in_language(language in, const std::string& english, const std::string& japanese);

// Columns a text takes on a terminal: East Asian wide characters take two.
std::size_t display_width(std::string_view utf8);

}  // namespace korin::sim
