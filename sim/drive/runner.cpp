// The host loop, the expectations and the summary.
#include "sim/drive/runner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "vocabulary/signals.h"
#include "sim/text/number_text.h"
#include "sim/drive/beacon_passing.h"
#include "sim/drive/drive_teller.h"
#include "sim/drive/signal_passing.h"
#include "sim/drive/train_model.h"
#include "sim/text/messages.h"

namespace korin::sim {

namespace {

std::string key_name(std::int32_t key) { return std::string(key::table[static_cast<std::size_t>(key)].name.text()); }

// What the driver's action does, for the timeline: each part a message and its value, and
// the scenario author's words, as written.
drive_note action_note(const driver_action& a) {
    drive_note n;
    n.what = {message::note_driver};
    auto add = [&](message id, std::vector<std::string> values = {}) { n.driver.push_back({id, std::move(values)}); };
    if (a.doors_closed) add(*a.doors_closed ? message::action_doors_closed : message::action_doors_open);
    if (a.reverser) add(message::action_reverser, {decimal(*a.reverser)});
    if (a.brake) add(message::action_brake, {decimal(*a.brake)});
    if (a.power) add(message::action_power, {decimal(*a.power)});
    if (a.key_up) add(message::action_key_up, {key_name(*a.key_up)});
    if (a.key_down) add(message::action_key_down, {key_name(*a.key_down)});
    if (a.press) add(message::action_press, {key_name(*a.press)});
    if (a.horn) add(message::action_horn);
    n.author = a.note;
    n.author_ja = a.note_ja;
    return n;
}

class drive_loop {
public:
    drive_loop(const scenario& drive, plugin_loader& plugin, const std::vector<drive_observer*>& observers,
               bool keep_timeline)
        : drive_(drive), plugin_(plugin), observers_(observers), keep_timeline_(keep_timeline), model_(drive.train),
          teller_(observers, drive.train.vehicle, outcome_, keep_timeline), beacons_(drive.beacons, model_.location_m()),
          signals_(drive.sections) {
        outcome_.record.name = drive.name;
        outcome_.record.vehicle = drive.train.vehicle;
        outcome_.record.beacons.reserve(drive.beacons.size());
        // One watch for each event and source that actions wait for, shared by those actions.
        watch_of_action_.resize(drive.actions.size());
        for (std::size_t i = 0; i < drive.actions.size(); ++i) {
            const driver_action& a = drive.actions[i];
            if (a.trigger != trigger_kind::on_event) continue;
            std::vector<std::size_t>& same_kind = watches_of_kind_[static_cast<std::size_t>(a.event)];
            auto w = std::find_if(same_kind.begin(), same_kind.end(),
                                  [&](std::size_t k) { return watches_[k].by == a.event_by; });
            if (w == same_kind.end()) {
                same_kind.push_back(watches_.size());
                watches_.push_back({a.event_by, 0});
                w = same_kind.end() - 1;
            }
            watch_of_action_[i] = *w;
        }
        // A speed reaction waits for the speed to come into its range, not for the start.
        for (const driver_action& a : drive.actions)
            if (a.every) reactions_.push_back({&a, 0, triggered(a)});
    }

    drive_outcome run() {
        const train_description& train = drive_.train;
        plugin_.Load();
        plugin_.SetVehicleSpec(train.vehicle);
        plugin_.Initialize(0);
        // The host reports the handles and doors as the train stands before the first frame.
        time_ms_ = drive_.start_time_ms;
        last_action_ms_ = time_ms_;
        driver_ = {train.start_brake, train.start_power, train.start_reverser, 0};
        plugin_.SetReverser(driver_.reverser);
        plugin_.SetPower(driver_.power);
        plugin_.SetBrake(driver_.brake);
        if (train.doors_closed) plugin_.DoorClose();

        host_handles applied{};
        double previous_m = model_.location_m();
        for (std::int64_t frame = 0;; ++frame) {
            if (frame > 0) {
                model_.step(applied, drive_.frame_ms / 1000.0);
                time_ms_ += drive_.frame_ms;
                pass_beacons(previous_m, model_.location_m());
            }
            update_aspect();
            drive_the_train();

            const host_vehicle_state state = model_.state(time_ms_);
            const host_handles commands = plugin_.Elapse(state, panel_.data(), sound_.data());
            applied = apply(commands);
            record(state, commands);
            previous_m = model_.location_m();
            if (!keep_timeline_) {
                // Every event is told and watched by now.
                watch_events();
                teller_.detector().forget_before(teller_.detector().count());
            }

            if (stop_requested()) {
                outcome_.stopped = true;
                break;
            }
            if (time_ms_ - drive_.start_time_ms >= drive_.duration_ms) break;
            if (drive_.end_m && model_.location_m() >= *drive_.end_m) break;
        }
        plugin_.Dispose();
        teller_.end();

        // The first action that never came holds back all after it.
        while (next_action_ < drive_.actions.size() && drive_.actions[next_action_].every) ++next_action_;
        if (next_action_ < drive_.actions.size()) outcome_.actions_not_done.push_back(drive_.actions[next_action_].line);
        outcome_.events = teller_.detector().take_events();
        return std::move(outcome_);
    }

private:
    // A note at this frame; the teller gives it its speed.
    void note(drive_note n) {
        n.time_ms = time_ms_;
        n.location_m = model_.location_m();
        teller_.note(std::move(n));
    }

    void pass_beacons(double from_m, double to_m) {
        beacons_.pass(from_m, to_m, [&](const placed_beacon& b) {
            plugin_.SetBeaconData(b.beacon);
            const beacon_event passed{time_ms_, model_.location_m(), b.beacon};
            teller_.beacon(passed);
            drive_note n;
            n.what = {message::note_beacon, {metres(b.at_m)}};
            n.beacon = b.beacon;
            note(std::move(n));
        });
    }

    void update_aspect() {
        signals_.move_to(
            model_.location_m(),
            [&](const signal_section& entered) {
                teller_.detector().passed_at_stop(time_ms_, model_.location_m(), static_cast<float>(model_.speed_kmh()),
                                                  entered.from_m);
            },
            [&](std::int32_t aspect) {
                plugin_.SetSignal(aspect);
                const signal_event changed{time_ms_, model_.location_m(), aspect};
                teller_.signal(changed);
                drive_note n;
                n.what = {message::note_aspect, {decimal(aspect)}};
                note(std::move(n));
            });
    }

    bool triggered(const driver_action& a) const {
        const std::int32_t since_start = time_ms_ - drive_.start_time_ms;
        const double speed = std::fabs(model_.speed_kmh());
        switch (a.trigger) {
            case trigger_kind::immediately: return true;
            case trigger_kind::at_time: return since_start >= to_ms(a.trigger_value);
            case trigger_kind::at_location: return model_.location_m() >= a.trigger_value;
            case trigger_kind::after_previous: return time_ms_ - last_action_ms_ >= to_ms(a.trigger_value);
            case trigger_kind::speed_at_least: return speed >= a.trigger_value;
            case trigger_kind::speed_at_most: return speed <= a.trigger_value;
            case trigger_kind::on_event: return event_since(a, events_at_last_action_);
        }
        return false;
    }

    // Whether an event that the action waits for came after the first `from` events: its
    // watch keeps where the last such event came, brought up to date with the events since.
    bool event_since(const driver_action& a, std::size_t from) const {
        watch_events();
        const std::size_t action = static_cast<std::size_t>(&a - drive_.actions.data());
        return watches_[watch_of_action_[action]].events_until_last > from;
    }

    // Brings the watches up to date with the events since the last look.
    void watch_events() const {
        const event_detector& events = teller_.detector();
        for (; events_watched_ < events.count(); ++events_watched_) {
            const protection_event& e = events.event(events_watched_);
            for (std::size_t k : watches_of_kind_[static_cast<std::size_t>(e.kind)])
                if (!watches_[k].by || *watches_[k].by == e.by) watches_[k].events_until_last = events_watched_ + 1;
        }
    }

    // The reactions: each done once in a frame in which its trigger came anew, or its
    // delay after that frame.
    void react() {
        for (reaction& r : reactions_) {
            bool due = false;
            if (r.action->trigger == trigger_kind::on_event) {
                // Most frames bring no event.
                due = r.events_seen < teller_.detector().count() && event_since(*r.action, r.events_seen);
                r.events_seen = teller_.detector().count();
            } else {
                const bool inside = triggered(*r.action);
                due = inside && !r.inside;
                r.inside = inside;
            }
            if (due) delayed_.push_back({time_ms_ + to_ms(r.action->delay_s), r.action});
        }
        for (auto d = delayed_.begin(); d != delayed_.end();) {
            if (time_ms_ >= d->first) {
                perform(*d->second);
                d = delayed_.erase(d);
            } else {
                ++d;
            }
        }
    }

    // Key releases that are due, then the driver's actions, each waiting for the one before.
    void drive_the_train() {
        for (auto r = releases_.begin(); r != releases_.end();) {
            if (time_ms_ >= r->first) {
                plugin_.KeyUp(r->second);
                keys_[static_cast<std::size_t>(r->second)] = false;
                r = releases_.erase(r);
            } else {
                ++r;
            }
        }
        for (;;) {
            while (next_action_ < drive_.actions.size() && drive_.actions[next_action_].every) ++next_action_;
            if (next_action_ == drive_.actions.size() || !triggered(drive_.actions[next_action_])) break;
            last_action_ms_ = time_ms_;
            events_at_last_action_ = teller_.detector().count();
            perform(drive_.actions[next_action_++]);
        }
        // After the sequence, so that a reaction has the last word in its frame.
        react();
    }

    void perform(const driver_action& a) {
        note(action_note(a));
        if (a.doors_closed) *a.doors_closed ? plugin_.DoorClose() : plugin_.DoorOpen();
        if (a.reverser) plugin_.SetReverser(driver_.reverser = *a.reverser);
        if (a.brake) plugin_.SetBrake(driver_.brake = *a.brake);
        if (a.power) plugin_.SetPower(driver_.power = *a.power);
        if (a.key_up) {
            plugin_.KeyUp(*a.key_up);
            keys_[static_cast<std::size_t>(*a.key_up)] = false;
        }
        if (a.key_down) {
            plugin_.KeyDown(*a.key_down);
            keys_[static_cast<std::size_t>(*a.key_down)] = true;
        }
        if (a.press) {
            plugin_.KeyDown(*a.press);
            keys_[static_cast<std::size_t>(*a.press)] = true;
            releases_.emplace_back(time_ms_ + to_ms(a.hold_s), *a.press);
        }
        if (a.horn) plugin_.HornBlow(0);
    }

    // The host this plug-in was made for applies every command, limited to the handles'
    // range; a strict host refuses one outside it and keeps the driver's handle.
    host_handles apply(const host_handles& commands) {
        const host_vehicle_spec& v = drive_.train.vehicle;
        host_handles applied = commands;
        applied.brake = std::clamp(commands.brake, 0, v.brake_notches + 1);
        applied.power = std::clamp(commands.power, 0, v.power_notches);
        applied.reverser = std::clamp(commands.reverser, -1, 1);
        check_range(commanded_handle::brake, commands.brake, applied.brake, driver_.brake);
        check_range(commanded_handle::power, commands.power, applied.power, driver_.power);
        check_range(commanded_handle::reverser, commands.reverser, applied.reverser, driver_.reverser);
        return applied;
    }

    void check_range(commanded_handle handle, std::int32_t commanded, std::int32_t applied, std::int32_t driver) {
        std::optional<std::size_t>& open = open_warning_[static_cast<std::size_t>(handle)];
        if (commanded == applied) {
            open.reset();
            return;
        }
        if (open && outcome_.warnings[*open].commanded == commanded) {
            ++outcome_.warnings[*open].frames;
            return;
        }
        open = outcome_.warnings.size();
        outcome_.warnings.push_back({time_ms_, model_.location_m(), handle, commanded, applied, driver, 1});
    }

    void record(const host_vehicle_state& state, const host_handles& commands) {
        const frame_sample s = drive_teller::sample(state, commands, driver_, [&](bool sound, std::size_t row) {
            return sound ? sound_[static_cast<std::size_t>(sound::rows[row].index)]
                         : panel_[static_cast<std::size_t>(panel::rows[row].index)];
        });
        teller_.frame(s, keys_[static_cast<std::size_t>(key_number(key::s))]);
    }

    const scenario& drive_;
    plugin_loader& plugin_;
    bool stop_requested() const {
        for (const drive_observer* o : observers_)
            if (o->stop_requested()) return true;
        return false;
    }

    const std::vector<drive_observer*>& observers_;
    bool keep_timeline_;
    train_model model_;
    drive_outcome outcome_;
    drive_teller teller_;
    std::int32_t time_ms_ = 0;
    host_handles driver_{};
    beacon_passing beacons_;
    signal_passing signals_;
    std::size_t next_action_ = 0;
    std::size_t events_at_last_action_ = 0;  // an on_event trigger waits for an event after these
    // The events the on_event actions wait for, by kind: each watch is one source (none
    // for any) and how many events there were when its last one came.
    struct event_watch {
        std::optional<event_source> by;
        std::size_t events_until_last;
    };
    mutable std::vector<event_watch> watches_;
    std::array<std::vector<std::size_t>, event_kinds.size()> watches_of_kind_{};
    std::vector<std::size_t> watch_of_action_;  // by the action's place in the scenario
    mutable std::size_t events_watched_ = 0;
    struct reaction {
        const driver_action* action;
        std::size_t events_seen;
        bool inside;  // the speed was in the range in the last frame
    };
    std::vector<reaction> reactions_;
    std::vector<std::pair<std::int32_t, const driver_action*>> delayed_;  // due time, reaction
    std::int32_t last_action_ms_ = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> releases_;  // due time, key
    std::array<bool, 16> keys_{};
    std::array<std::optional<std::size_t>, 3> open_warning_{};
    std::array<std::int32_t, host_array_min_entries> panel_{};
    std::array<std::int32_t, host_array_min_entries> sound_{};
};

}  // namespace

drive_outcome run_drive(const scenario& drive, plugin_loader& plugin, const std::vector<drive_observer*>& observers,
                        bool keep_timeline) {
    return drive_loop(drive, plugin, observers, keep_timeline).run();
}

std::vector<expectation_result> evaluate(const scenario& drive, const drive_outcome& outcome) {
    expectation_checker checker(drive);
    for (const frame_sample& f : outcome.record.frames) checker.on_frame(f);
    for (const protection_event& e : outcome.events) checker.on_event(e);
    return checker.results();
}

}  // namespace korin::sim
