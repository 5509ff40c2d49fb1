// Expectations' verdicts in words.
#include "sim/output/expectation_text.h"

#include <optional>
#include <string_view>

#include "sim/drive/event_names.h"
#include "sim/output/event_source_text.h"
#include "sim/text/number_text.h"
#include "vocabulary/signals.h"

namespace korin::sim {

namespace {

// Words an expectation's verdict as two texts: what was expected and what the drive showed. The
// two public functions at the end switch on the expectation's kind and pass the result to a
// matching pair of helpers, one for each text. Those helpers share the small builders for places,
// ranges, entry names and lists, and the language is handed down through each call to say_in.
// Nothing is kept between calls. Times taken from frames and events are shown relative to the
// result's start_ms.
std::string where(language in, std::int32_t time_ms, double location_m, std::int32_t start_ms) {
    return say_in(in, message::at_place, {seconds(time_ms - start_ms), metres(location_m)});
}

std::string at(language in, const frame_sample& f, std::int32_t start_ms) {
    return where(in, f.time_ms, f.location_m, start_ms);
}

std::string range_text(language in, const expectation& e) {
    auto from_to = [&](const std::string& from, const std::optional<std::string>& to) {
        return to ? say_in(in, message::range_from_to, {from, *to}) : say_in(in, message::range_from, {from});
    };
    // Range times are already in seconds and are printed as they stand, with no start_ms
    // subtracted, unlike the times in where().
    const auto s = [](double t) { return fixed(t, 3) + " s"; };
    switch (e.range) {
        case range_kind::whole_drive: return "";
        case range_kind::at_time: return say_in(in, message::range_at, {s(e.from)});
        case range_kind::time_range:
            // An upper bound of 1e300 or more means no end, so the text then names only the start.
            return from_to(s(e.from), e.to < 1e300 ? std::optional(s(e.to)) : std::nullopt);
        case range_kind::location_range: {
            // Either side may be open. With from at -1e300 and to at 500 only the end is named;
            // with both open the text is empty, as for the whole drive.
            const bool from = e.from > -1e300;
            const bool to = e.to < 1e300;
            if (from) return from_to(metres(e.from), to ? std::optional(metres(e.to)) : std::nullopt);
            return to ? say_in(in, message::range_to, {metres(e.to)}) : "";
        }
    }
    return "";
}

// "panel 34 \"ats_mode\"", "sound \"ats_chime_r\"".
std::string entry_text(language in, expectation_kind kind, std::int32_t index, std::string_view name) {
    // Any kind but panel and sound is worded as a handle, so callers pass only those three kinds.
    const message word = kind == expectation_kind::panel   ? message::entry_panel
                         : kind == expectation_kind::sound ? message::entry_sound
                                                           : message::entry_handle;
    // A negative index leaves the number out; shown_what passes -1 for its exceptions, which it
    // knows by name alone.
    return say_in(in, word) + (index >= 0 ? " " + decimal(index) : std::string()) + " \"" + std::string(name) +
           "\"";
}

std::string list_item(language in, const std::string& list, const std::string& item) {
    // The separator goes in only once the list holds text, so callers start from an empty string
    // and append in a plain loop.
    return list.empty() ? item : list + say_in(in, message::list_separator) + item;
}

// An event kind and its source as an expectation names them: "ATS-S confirmation" in
// English, "確認扱い（ATS-S）" in Japanese.
std::string event_name(language in, const expectation& e) {
    // either_brake wins over e.event: the general word for a brake is used and the event's own row
    // is not looked up.
    const std::string name = say_in(in, e.either_brake ? message::kind_brake : row_of(e.event).words);
    if (!e.by) return name;
    const std::string by = event_source_text(*e.by, in);
    return in == language::japanese ? name + "（" + by + "）" : by + " " + name;
}

std::string value_what(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    // A handle's name comes from its enumerator, while panel and sound entries carry theirs in
    // e.name.
    const std::string entry =
        entry_text(in, e.kind, e.index, e.kind == expectation_kind::handle ? name_of(e.handle) : e.name);
    const std::string value = decimal(e.value);
    // A single moment is worded before match is looked at, since "every" and "some" frame make no
    // difference there.
    if (e.range == range_kind::at_time) return say_in(in, message::value_is_at, {entry, value, range_text(in, e)});
    return say_in(in, e.match == match_kind::every ? message::value_in_every_frame : message::value_in_some_frame,
                  {entry, value, range_text(in, e)});
}

std::string value_detail(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    if (e.range == range_kind::at_time) {
        if (!r.decided) return say_in(in, message::ended_before_then);
        return say_in(in, message::value_was, {decimal(r.decided_value), at(in, *r.decided, r.start_ms)});
    }
    // For match_kind::any the deciding frame is worded as where the value first occurred, and the
    // value itself is already in value_what. Otherwise the value found is given along with its
    // place.
    if (r.decided)
        return e.match == match_kind::any
                   ? say_in(in, message::value_first_at, {at(in, *r.decided, r.start_ms)})
                   : say_in(in, message::value_was, {decimal(r.decided_value), at(in, *r.decided, r.start_ms)});
    // Must come before the wording for all frames, or a range that no frame fell into would read
    // as met in all 0 frames.
    if (r.seen == 0) return say_in(in, message::no_frame_there);
    if (e.match == match_kind::every) return say_in(in, message::in_all_frames, {decimal(r.seen)});
    // What is left is a value wanted in some frame and never seen, so the values recorded instead
    // are listed.
    std::string list;
    for (std::int32_t v : r.values) list = list_item(in, list, decimal(v));
    return say_in(in, message::value_never, {list});
}

std::string event_what(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    return say_in(in, e.occurs ? message::event_expected : message::event_not_expected,
                  {event_name(in, e), range_text(in, e)});
}

std::string event_detail(const expectation_result& r, language in) {
    // An event inside the range takes precedence, whether it was expected or not; one outside is
    // mentioned only when there was none inside.
    if (r.inside)
        return say_in(in, message::event_seen_at,
                      {say_in(in, r.inside->what), where(in, r.inside->time_ms, r.inside->location_m, r.start_ms)});
    if (r.outside)
        return say_in(in, message::event_seen_outside,
                      {say_in(in, r.outside->what), where(in, r.outside->time_ms, r.outside->location_m, r.start_ms)});
    return say_in(in, message::event_none);
}

std::string shown_what(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    std::string what = say_in(in, message::every_entry_shown);
    std::string except;
    for (const std::string& n : e.except_panel) except = list_item(in, except, entry_text(in, expectation_kind::panel, -1, n));
    for (const std::string& n : e.except_sound) except = list_item(in, except, entry_text(in, expectation_kind::sound, -1, n));
    if (!except.empty()) what += say_in(in, message::every_entry_except, {except});
    // The range follows with no separator added here, and adds nothing for the whole drive.
    return what + range_text(in, e);
}

std::string shown_detail(const expectation_result& r, language in) {
    // With no frames the never-shown lists prove nothing, so this is settled before an empty list
    // is read as every entry shown.
    if (r.seen == 0) return say_in(in, message::no_frame_there);
    std::string never;
    // The result holds positions in panel::rows, not entry indices; the index to print is read
    // from the row.
    for (std::size_t i : r.never_panel)
        never = list_item(in, never, entry_text(in, expectation_kind::panel, panel::rows[i].index, panel::rows[i].signal.name.text()));
    for (std::size_t i : r.never_sound)
        never = list_item(in, never, entry_text(in, expectation_kind::sound, sound::rows[i].index, sound::rows[i].signal.name.text()));
    return never.empty() ? say_in(in, message::every_entry_all_shown, {decimal(r.checked)})
                         : say_in(in, message::every_entry_never_shown, {never});
}

std::string stand_detail(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    // Reaching the location is reported first, with the speed there, whatever the drive did
    // afterwards.
    if (r.reached)
        return say_in(in, message::stand_reached,
                      {metres(e.location_m), seconds(r.reached->time_ms - r.start_ms), fixed(r.reached->speed_kmh, 1)});
    if (!r.last) return say_in(in, message::stand_no_frame);
    // Only a speed of exactly zero counts as standing; a last frame at 0.1 km/h is reported as
    // still moving.
    if (r.last->speed_kmh != 0.0f)
        return say_in(in, message::stand_still_moving, {fixed(r.last->speed_kmh, 1), metres(r.last->location_m)});
    // standing_since is read unchecked, so the result must hold it whenever the last frame's speed
    // is zero. The last value is the distance left: a location of 500 m and a stop at 497.5 m give
    // 2.5 m.
    return say_in(in, message::stand_stood,
                  {metres(r.last->location_m), seconds(*r.standing_since - r.start_ms),
                   metres(e.location_m - r.last->location_m)});
}

}  // namespace

std::string expectation_what(const expectation_result& r, language in) {
    const expectation& e = r.expected;
    std::string what;
    switch (e.kind) {
        case expectation_kind::stands_before: what = say_in(in, message::stands_before, {metres(e.location_m)}); break;
        case expectation_kind::panel:
        case expectation_kind::sound:
        case expectation_kind::handle: what = value_what(r, in); break;
        case expectation_kind::event: what = event_what(r, in); break;
        case expectation_kind::every_entry_shown: what = shown_what(r, in); break;
    }
    const std::string& label = in_language(in, e.label, e.label_ja);
    // A label "Short stop" gives "Short stop [...]", with the generated words kept in the brackets
    // so that the exact condition stays visible.
    return label.empty() ? what : label + " [" + what + "]";
}

std::string expectation_detail(const expectation_result& r, language in) {
    // Groups the kinds as expectation_what does. A new kind needs a case in both, or its text
    // comes out empty.
    switch (r.expected.kind) {
        case expectation_kind::stands_before: return stand_detail(r, in);
        case expectation_kind::panel:
        case expectation_kind::sound:
        case expectation_kind::handle: return value_detail(r, in);
        case expectation_kind::event: return event_detail(r, in);
        case expectation_kind::every_entry_shown: return shown_detail(r, in);
    }
    return "";
}

}  // namespace korin::sim
