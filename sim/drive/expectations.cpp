// Expectations judged frame by frame.
#include "sim/drive/expectations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "vocabulary/signals.h"
#include "sim/drive/protection_events.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Judges a scenario's expectations while the drive runs, keeping for each only what its verdict
// needs. The constructor makes one judge per expectation and files it in the lists that decide
// when it is called: for the whole drive, waiting for a time, ordered by location, or by event
// kind. Each frame moves judges between those lists and goes to the ones now active, and judges
// already decided drop out. Events go straight to the judges filed under their kind. At the end
// results() draws the verdicts from what the judges kept, the last frame and the standing time.
template <std::size_t n>
std::size_t row_position(const std::array<host_array_row, n>& rows, const expectation& e) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (e.index >= 0 ? rows[i].index == e.index : rows[i].signal.name.text() == e.name) return i;
    return 0;
}

// Both ends of a range count as inside. Times are seconds from the scenario's start: with start_ms
// 5000, a frame at 7500 gives t = 2.5. An at_time range holds nothing here, because value_frame
// picks its frame itself.
bool in_range(const expectation& e, std::int32_t time_ms, double location_m, std::int32_t start_ms) {
    const double t = (time_ms - start_ms) / 1000.0;
    switch (e.range) {
        case range_kind::whole_drive: return true;
        case range_kind::at_time: return false;
        case range_kind::time_range: return t >= e.from && t <= e.to;
        case range_kind::location_range: return location_m >= e.from && location_m <= e.to;
    }
    return false;
}

std::int32_t value_of(const expectation& e, const frame_sample& f) {
    switch (e.kind) {
        case expectation_kind::panel: return f.panel[row_position(panel::rows, e)];
        case expectation_kind::sound: return f.sound[row_position(sound::rows, e)];
        default: break;
    }
    // Reached only when the kind is neither panel nor sound. It reads what the plug-in commanded,
    // not the driver's own handles.
    switch (e.handle) {
        case commanded_handle::brake: return f.commands.brake;
        case commanded_handle::power: return f.commands.power;
        case commanded_handle::reverser: break;
    }
    return f.commands.reverser;
}

}  // namespace

bool event_matches(const expectation& e, const protection_event& ev) {
    // either_brake takes the place of e.event, so a service and an emergency brake both match. An
    // expectation that names no source accepts the event from any equipment.
    const bool kind = e.either_brake ? ev.kind == event_kind::service_brake || ev.kind == event_kind::emergency_brake
                                     : ev.kind == e.event;
    return kind && (!e.by || *e.by == ev.by);
}

// One expectation and what it has seen so far.
struct expectation_checker::judge {
    judge(const expectation& e, std::int32_t start_ms) : e(e), start_ms(start_ms) {}

    void frame(const frame_sample& f) {
        switch (e.kind) {
            case expectation_kind::stands_before: return;  // the checker keeps what it needs
            case expectation_kind::panel:
            case expectation_kind::sound:
            case expectation_kind::handle: value_frame(f); return;
            // Takes nothing from frames; on_event feeds it through event() instead.
            case expectation_kind::event: return;
            case expectation_kind::every_entry_shown: shown_frame(f); return;
        }
    }

    void shown_frame(const frame_sample& f) {
        if (!in_range(e, f.time_ms, f.location_m, start_ms)) return;
        // Counts the frame even if it shows only defaults, so that result() can tell a range the
        // drive never entered from one where entries stayed dark.
        ++seen;
        for (std::size_t i = 0; i < panel::rows.size(); ++i)
            if (f.panel[i] != panel::rows[i].signal.default_value) panel_shown[i] = true;
        for (std::size_t i = 0; i < sound::rows.size(); ++i)
            if (f.sound[i] != sound::rows[i].signal.default_value) sound_shown[i] = true;
    }

    void value_frame(const frame_sample& f) {
        if (decided) return;
        if (e.range == range_kind::at_time) {
            // The first frame at or after the moment decides, since frames seldom fall exactly on
            // it. With start_ms 1000 and a moment 2 seconds in, a frame at 2990 is passed over and
            // one at 3010 is kept.
            if (f.time_ms < start_ms + to_ms(e.from)) return;
            decided = f;
            return;
        }
        if (!in_range(e, f.time_ms, f.location_m, start_ms)) return;
        ++seen;
        const std::int32_t v = value_of(e, f);
        values.insert(v);
        // Under any, the first equal value decides and the expectation is met; under every, the
        // first different value decides and it is not. For an expected 3 and frames showing 3, 3,
        // 5, any decides at the first frame and every at the third.
        if ((e.match == match_kind::any && v == e.value) || (e.match == match_kind::every && v != e.value)) decided = f;
    }

    // Nothing more of the drive can change the verdict's frames.
    bool done() const {
        // Only a value expectation can be settled before the drive ends. The other kinds stay
        // undone, so judge_frame keeps them in their lists.
        switch (e.kind) {
            case expectation_kind::panel:
            case expectation_kind::sound:
            case expectation_kind::handle: return decided.has_value();
            default: return false;
        }
    }

    void event(const protection_event& ev) {
        if (!event_matches(e, ev)) return;
        if (in_range(e, ev.time_ms, ev.location_m, start_ms)) {
            // Only the first match on each side of the range is kept. The one outside does not
            // affect the verdict; it goes into the result beside it.
            if (!inside) inside = ev;
        } else if (!outside) {
            outside = ev;
        }
    }

    // The verdict and what the drive showed, given the last frame and since when the train stood.
    expectation_result result(const std::optional<frame_sample>& last, std::optional<std::int32_t> standing_since) const {
        expectation_result r;
        r.line = e.line;
        r.expected = e;
        r.start_ms = start_ms;
        r.seen = seen;
        switch (e.kind) {
            case expectation_kind::stands_before:
                r.reached = reached;
                r.last = last;
                r.standing_since = standing_since;
                // Being at the location already counts as reached, so the train must stop short of
                // it. It must also stand in the last frame, and a drive without frames fails.
                r.met = !reached && last && last->speed_kmh == 0.0f;
                break;
            case expectation_kind::panel:
            case expectation_kind::sound:
            case expectation_kind::handle:
                r.decided = decided;
                if (decided) r.decided_value = value_of(e, *decided);
                r.values.assign(values.begin(), values.end());
                // At a time, the one frame taken must show the value. Otherwise a decided frame
                // means success for any and failure for every. Undecided, any has found no match
                // and fails, while every holds only if at least one frame was in range.
                if (e.range == range_kind::at_time) r.met = decided && r.decided_value == e.value;
                else if (decided) r.met = e.match == match_kind::any;
                else r.met = seen > 0 && e.match == match_kind::every;
                break;
            case expectation_kind::event:
                r.inside = inside;
                r.outside = outside;
                // With occurs false the expectation is turned round: it is met when no matching
                // event fell in the range.
                r.met = inside.has_value() == e.occurs;
                break;
            case expectation_kind::every_entry_shown: {
                auto look = [&](const auto& rows, const auto& shown, const std::vector<std::string>& skip,
                                std::vector<std::size_t>& never) {
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        // Excepted entries are left out by name and do not add to checked, which
                        // runs on over both the panel and the sound list.
                        if (std::find(skip.begin(), skip.end(), rows[i].signal.name.text()) != skip.end()) continue;
                        ++r.checked;
                        if (!shown[i]) never.push_back(i);
                    }
                };
                look(panel::rows, panel_shown, e.except_panel, r.never_panel);
                look(sound::rows, sound_shown, e.except_sound, r.never_sound);
                // Needs a frame in range, so that a range never entered is not met even where the
                // exceptions leave nothing to check.
                r.met = seen > 0 && r.never_panel.empty() && r.never_sound.empty();
                break;
            }
        }
        return r;
    }

    expectation e;
    std::int32_t start_ms;
    // Values: the frame that decided the verdict, how many frames were in range, what they showed.
    std::optional<frame_sample> decided;
    // Stays 0 for a value expected at a time, whose verdict rests on decided alone.
    std::size_t seen = 0;
    std::set<std::int32_t> values;
    // Every entry shown: which have shown more than their default.
    std::array<bool, panel::rows.size()> panel_shown{};
    std::array<bool, sound::rows.size()> sound_shown{};
    // Standing: the frame that reached the location.
    std::optional<frame_sample> reached;
    bool in_list = false;  // in the checker's list of judges inside their place
    // Events: the first that matches in the range, and the first outside it.
    std::optional<protection_event> inside;
    std::optional<protection_event> outside;
};

expectation_checker::expectation_checker(const scenario& drive) : start_ms_(drive.start_time_ms) {
    for (const expectation& e : drive.expectations) {
        judges_.push_back(std::make_unique<judge>(e, drive.start_time_ms));
        // The lists below hold plain pointers. judges_ owns each judge on the heap, so they stay
        // valid while the vector grows.
        judge* j = judges_.back().get();
        switch (e.kind) {
            case expectation_kind::stands_before: not_reached_.push_back(j); continue;
            case expectation_kind::event:
                if (e.either_brake) {
                    // Filed under both brakes, yet called once per event, because an event has a
                    // single kind.
                    by_event_[static_cast<std::size_t>(event_kind::service_brake)].push_back(j);
                    by_event_[static_cast<std::size_t>(event_kind::emergency_brake)].push_back(j);
                } else {
                    by_event_[static_cast<std::size_t>(e.event)].push_back(j);
                }
                continue;
            default: break;
        }
        switch (e.range) {
            case range_kind::whole_drive: whole_drive_.push_back(j); break;
            case range_kind::at_time:
                // Every entry shown takes no frame at a time; a value takes the first at or after it.
                if (e.kind != expectation_kind::every_entry_shown) waiting_at_time_.push_back(j);
                break;
            case range_kind::time_range: waiting_for_range_.push_back(j); break;
            case range_kind::location_range:
                // Filed twice, sorted once by where the range begins and once by where it ends, so
                // that move_location can find both kinds of crossing.
                by_from_.push_back(j);
                by_to_.push_back(j);
                break;
        }
    }
    // Sorts in descending order, which leaves the next judge due at the back, where on_frame can
    // look at it and pop it cheaply.
    auto later_first = [](auto key) { return [key](const judge* a, const judge* b) { return key(a) > key(b); }; };
    std::stable_sort(not_reached_.begin(), not_reached_.end(), later_first([](const judge* j) { return j->e.location_m; }));
    std::stable_sort(waiting_at_time_.begin(), waiting_at_time_.end(),
                     later_first([](const judge* j) { return to_ms(j->e.from); }));
    std::stable_sort(waiting_for_range_.begin(), waiting_for_range_.end(), later_first([](const judge* j) { return j->e.from; }));
    std::stable_sort(by_from_.begin(), by_from_.end(), [](const judge* a, const judge* b) { return a->e.from < b->e.from; });
    std::stable_sort(by_to_.begin(), by_to_.end(), [](const judge* a, const judge* b) { return a->e.to < b->e.to; });
}

// Defined here, where judge is a complete type, as the unique_ptrs need in order to delete it.
expectation_checker::~expectation_checker() = default;

void expectation_checker::judge_frame(std::vector<judge*>& list, const frame_sample& frame) {
    // A finished judge is replaced by the last one, and i stays put so that this one is judged
    // too: from A, B, C with A done, the list becomes C, B and C is next. Order in the list
    // therefore means nothing. Clearing in_list keeps move_location from looking for a judge that
    // has gone.
    for (std::size_t i = 0; i < list.size();) {
        list[i]->frame(frame);
        if (list[i]->done()) {
            list[i]->in_list = false;
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

// The judges whose range the train entered or left since the last frame are those whose
// range begins or ends between there and here; each is put in or taken out by where it is now.
void expectation_checker::move_location(double location_m) {
    // The two cursors are counts: ranges that begin at or before the train, and ranges that end
    // before it. A train exactly at a range's end has not passed that end, which matches the
    // inclusive test in settle.
    auto begins_after = [](const std::vector<judge*>& v, double m) {
        return static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), m, [](double x, const judge* j) {
                                            return x < j->e.from;
                                        }) - v.begin());
    };
    auto ends_before = [](const std::vector<judge*>& v, double m) {
        return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), m, [](const judge* j, double x) {
                                            return j->e.to < x;
                                        }) - v.begin());
    };
    auto settle = [&](judge* j) {
        // Looks at the present location rather than the direction of travel, so it works in
        // reverse and may be called twice for one judge. A decided judge is not let in again when
        // the train comes back.
        const bool inside = !j->done() && location_m >= j->e.from && location_m <= j->e.to;
        if (inside && !j->in_list) {
            j->in_list = true;
            in_place_.push_back(j);
        } else if (!inside && j->in_list) {
            j->in_list = false;
            in_place_.erase(std::find(in_place_.begin(), in_place_.end(), j));
        }
    };
    // A frame moves the train a little: the cursors step, and only past what it passes. Before
    // the first frame both stand before every range.
    std::size_t from_now = from_passed_, to_now = to_passed_;
    // The drive may start anywhere along the line, so the first frame finds its place by binary
    // search instead of stepping there.
    if (!located_) {
        from_now = begins_after(by_from_, location_m);
        to_now = ends_before(by_to_, location_m);
        located_ = true;
    } else {
        while (from_now < by_from_.size() && by_from_[from_now]->e.from <= location_m) ++from_now;
        while (from_now > 0 && by_from_[from_now - 1]->e.from > location_m) --from_now;
        while (to_now < by_to_.size() && by_to_[to_now]->e.to < location_m) ++to_now;
        while (to_now > 0 && by_to_[to_now - 1]->e.to >= location_m) --to_now;
    }
    // Settles the ranges between the old and new cursor, whichever way it moved. With ranges 100
    // to 200 and 150 to 300, going from 90 to 160 moves the first cursor from 0 to 2 and both
    // judges enter; at 201 the second cursor goes from 0 to 1 and the first judge leaves.
    for (std::size_t i = std::min(from_now, from_passed_); i < std::max(from_now, from_passed_); ++i) settle(by_from_[i]);
    for (std::size_t i = std::min(to_now, to_passed_); i < std::max(to_now, to_passed_); ++i) settle(by_to_[i]);
    from_passed_ = from_now;
    to_passed_ = to_now;
}

void expectation_checker::on_frame(const frame_sample& frame) {
    last_ = frame;
    // Holds the time of the first frame of the present stop; any movement, in either direction,
    // starts it afresh.
    if (frame.speed_kmh != 0.0f) standing_since_.reset();
    else if (!standing_since_) standing_since_ = frame.time_ms;
    // One frame may reach several locations, hence the loop. A judge popped here stays reached,
    // even if the train later backs away.
    while (!not_reached_.empty() && frame.location_m >= not_reached_.back()->e.location_m) {
        not_reached_.back()->reached = frame;
        not_reached_.pop_back();
    }

    judge_frame(whole_drive_, frame);
    // This one frame settles the judge, so it is popped and sees no other.
    while (!waiting_at_time_.empty() && frame.time_ms >= start_ms_ + to_ms(waiting_at_time_.back()->e.from)) {
        waiting_at_time_.back()->frame(frame);
        waiting_at_time_.pop_back();
    }
    const double t = (frame.time_ms - start_ms_) / 1000.0;
    // Ranges are let in before the ended ones are removed. One that lies wholly between two
    // frames, say 1.0 to 1.2 with frames at 0.9 and 1.3, enters and leaves here without being
    // judged.
    while (!waiting_for_range_.empty() && t >= waiting_for_range_.back()->e.from) {
        in_time_.push_back(waiting_for_range_.back());
        waiting_for_range_.pop_back();
    }
    // Past its end a time range takes no frame again.
    std::erase_if(in_time_, [t](const judge* j) { return t > j->e.to; });
    judge_frame(in_time_, frame);
    // Without location ranges there are no cursors to move. With them, the move must come first,
    // so that in_place_ fits this frame's location.
    if (!by_from_.empty()) {
        move_location(frame.location_m);
        judge_frame(in_place_, frame);
    }
}

void expectation_checker::on_event(const protection_event& event) {
    // The kind only narrows the choice; the judge still checks the source and the range itself.
    for (judge* j : by_event_[static_cast<std::size_t>(event.kind)]) j->event(event);
}

std::vector<expectation_result> expectation_checker::results() const {
    std::vector<expectation_result> results;
    // judges_ is never reordered, so the results follow the scenario's own order of expectations.
    for (const auto& j : judges_) results.push_back(j->result(last_, standing_since_));
    return results;
}

}  // namespace korin::sim
