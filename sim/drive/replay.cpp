// Replay of a recording.
#include "sim/drive/replay.h"

#include <array>
#include <optional>
#include <ostream>

#include "vocabulary/signals.h"
#include "sim/drive/drive_teller.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Entries are numbered with the panel rows first and the sound rows after them, so a sound entry's
// row is its number less panel::rows.size(). If no row has that name, the value is array_entries,
// which no entry number reaches, and the comparison in frame then skips nothing.
constexpr std::size_t cooler_fan_entry = [] {
    for (std::size_t e = 0; e < recording::array_entries; ++e)
        if (recording::entry_is_sound(e) && sound::rows[e - panel::rows.size()].signal.name.text() == sound::cooler_fan.name.text())
            return e;
    return recording::array_entries;
}();

// Plays one recording once. Each call from the reader goes to the plug-in through play, and Elapse
// calls go on through frame, which compares results. The observers are told the recorded drive, so
// a divergence changes the counts but not what they see. Member order matters: outcome_ comes
// before teller_, whose constructor is given outcome_.drive.
class replay_loop {
public:
    replay_loop(recording_reader& recording, plugin_loader& plugin, const std::vector<drive_observer*>& observers,
                const replay_options& options)
        : recording_(recording), plugin_(plugin), observers_(observers), options_(options),
          teller_(observers, host_vehicle_spec{}, outcome_.drive) {}

    // Good for a single use, as the outcome is moved out at the end.
    replay_outcome run() {
        plugin_.Load();
        // Asked once, after Load, and kept for all frames. An empty function means the entry is
        // compared like the others.
        cooler_fan_left_out_ = options_.cooler_fan_left_out && options_.cooler_fan_left_out();
        recorded_call call;
        bool ended = false;
        // ended is tested before next, so the call after the one that ended the drive is left to
        // the draining loop below.
        while (!ended && recording_.next(call)) {
            ended = play(call);
            // Observers are asked only after a frame, so the calls between two frames are played
            // through without a break.
            if (call.tag == recording::tag::elapse && stop_requested()) {
                outcome_.drive.stopped = true;
                break;
            }
        }
        // Reached without a recorded Dispose when the recording was cut short, ended by an end
        // record or a refused unit file, or stopped by an observer. The flag keeps the plug-in
        // from being disposed of twice.
        if (!disposed_) plugin_.Dispose();
        teller_.end();
        // The rest of the file is read even after the drive ended (a general error, the
        // end record), so that damage after it is still found; not after a stop.
        while (ended && !outcome_.drive.stopped && recording_.next(call)) {
        }
        // Read only after the draining loop, because the reader knows how the file ended once next
        // has given false. After a stop it can still be `reading`.
        outcome_.end = recording_.end();
        if (outcome_.end != recording_end::whole) outcome_.problem = recording_.problem();
        // A cut-short recording still gets a verdict on the frames it holds, so the reason becomes
        // a note. Damage is carried by end and problem alone.
        if (!outcome_.drive.stopped && outcome_.end == recording_end::cut_short) outcome_.notes.push_back(outcome_.problem);
        outcome_.drive.events = teller_.detector().take_events();
        return std::move(outcome_);
    }

private:
    // A note at the last frame; the teller gives it the speed of the next.
    void note(drive_note n) {
        // Calls between frames have the time and place of the frame before them; those before the
        // first frame get zeros.
        n.time_ms = time_ms_;
        n.location_m = location_m_;
        n.speed_kmh = speed_kmh_;
        teller_.note(std::move(n));
    }
    void host_note(phrase what) {
        drive_note n;
        n.what = std::move(what);
        note(std::move(n));
    }
    void driver_note(phrase did) {
        drive_note n;
        n.what = {message::note_driver};
        n.driver.push_back(std::move(did));
        note(std::move(n));
    }

    bool stop_requested() const {
        for (const drive_observer* o : observers_)
            if (o->stop_requested()) return true;
        return false;
    }

    // One call; true at Dispose.
    bool play(const recorded_call& c) {
        using recording::tag;
        switch (c.tag) {
            case tag::vehicle_spec: {
                // The file has to be in place before SetVehicleSpec is called. On a refusal that
                // call is not made, and the note names the frame that would have come next: 1 if
                // none has been played.
                if (options_.deliver_unit_file)
                    if (const auto refused = options_.deliver_unit_file(c.unit_file)) {
                        outcome_.notes.push_back(
                            say(message::replay_ended_at_general_error, {decimal(outcome_.frames + 1), *refused}));
                        return true;
                    }
                teller_.detector().set_vehicle_spec(c.vehicle_spec);
                plugin_.SetVehicleSpec(c.vehicle_spec);
                break;
            }
            case tag::plugin_version: {
                const std::int32_t replayed = plugin_.GetPluginVersion();
                // The recorded result travels in argument. The version has the last output number,
                // after the commands and all array entries.
                if (replayed != c.argument) diverged(replayed_version, c.argument, replayed);
                break;
            }
            case tag::ended: {
                const message why = c.why == recording::end_reason::replaced   ? message::recording_ended_replaced
                                    : c.why == recording::end_reason::unloaded ? message::recording_ended_unloaded
                                                                               : message::recording_ended_general_error;
                outcome_.notes.push_back(say(why));
                host_note({why});
                // No Dispose was recorded here, so disposed_ stays false and run makes that call
                // itself.
                return true;
            }
            case tag::initialize:
                plugin_.Initialize(c.argument);
                host_note({message::replay_initialises});
                break;
            case tag::set_power:
                // driver_ keeps the handle as the driver set it, since each frame's sample shows
                // it beside the plug-in's commands. Brake and reverser do the same.
                plugin_.SetPower(driver_.power = c.argument);
                driver_note({message::action_power, {decimal(c.argument)}});
                break;
            case tag::set_brake:
                plugin_.SetBrake(driver_.brake = c.argument);
                driver_note({message::action_brake, {decimal(c.argument)}});
                break;
            case tag::set_reverser:
                plugin_.SetReverser(driver_.reverser = c.argument);
                driver_note({message::action_reverser, {decimal(c.argument)}});
                break;
            case tag::key_down:
            case tag::key_up: {
                const bool down = c.tag == tag::key_down;
                down ? plugin_.KeyDown(c.argument) : plugin_.KeyUp(c.argument);
                // The plug-in gets the number as recorded, whatever it is. Only a key within the
                // table is tracked and named; another, such as -1, is shown as its number and must
                // not index keys_.
                const bool known = c.argument >= 0 && c.argument < static_cast<std::int32_t>(key::table.size());
                if (known) keys_[static_cast<std::size_t>(c.argument)] = down;
                driver_note({down ? message::action_key_down : message::action_key_up,
                             {known ? std::string(key::table[static_cast<std::size_t>(c.argument)].name.text())
                                    : decimal(c.argument)}});
                break;
            }
            case tag::horn_blow:
                plugin_.HornBlow(c.argument);
                driver_note({message::action_horn});
                break;
            case tag::door_open:
                plugin_.DoorOpen();
                host_note({message::action_doors_open});
                break;
            case tag::door_close:
                plugin_.DoorClose();
                host_note({message::action_doors_closed});
                break;
            case tag::set_signal: {
                plugin_.SetSignal(c.argument);
                const signal_event changed{time_ms_, location_m_, c.argument};
                teller_.signal(changed);
                host_note({message::note_aspect, {decimal(c.argument)}});
                break;
            }
            case tag::beacon: {
                plugin_.SetBeaconData(c.beacon);
                const beacon_event passed{time_ms_, location_m_, c.beacon};
                teller_.beacon(passed);
                drive_note n;
                n.what = {message::replay_beacon};
                n.beacon = c.beacon;
                note(std::move(n));
                break;
            }
            case tag::elapse: frame(c); break;
            case tag::disposed:
                plugin_.Dispose();
                disposed_ = true;
                return true;
            // run has already called Load before the first call is read.
            case tag::loaded: break;
        }
        return false;
    }

    void frame(const recorded_call& c) {
        ++outcome_.frames;
        time_ms_ = c.state.time_ms;
        location_m_ = c.state.location_m;
        speed_kmh_ = c.state.speed_kmh;
        // Times of 1000, 1040, 500 and 540 give 40 + 0 + 40 = 80 ms. The difference is taken in 64
        // bits because two 32-bit times can lie further apart than 32 bits hold.
        if (outcome_.frames == 1) outcome_.first_ms = time_ms_;
        else if (time_ms_ > outcome_.last_ms) outcome_.drive_ms += std::int64_t{time_ms_} - outcome_.last_ms;
        // Follows the clock backwards too; otherwise the time after a jump back would not count
        // until it had passed the old value.
        outcome_.last_ms = time_ms_;
        // Restores what the host passed in, so that a wrong value left by the last frame is not
        // fed into this one and each frame is judged from the recorded input.
        for (std::size_t e = 0; e < recording::array_entries; ++e) array_of(e)[index_of(e)] = c.entries_in[e];
        // The plug-in works on the arrays in place: from here on they hold its output, to be
        // compared with entries_out.
        const host_handles replayed = plugin_.Elapse(c.state, panel_.data(), sound_.data());

        // The order fixes output numbers 0 to 3 and has to match the one given for
        // replayed_commands.
        const std::array<std::pair<std::int32_t, std::int32_t>, replayed_commands> commands{{
            {c.handles.brake, replayed.brake},
            {c.handles.power, replayed.power},
            {c.handles.reverser, replayed.reverser},
            {c.handles.constant_speed, replayed.constant_speed},
        }};
        for (std::size_t h = 0; h < commands.size(); ++h)
            if (commands[h].first != commands[h].second) diverged(h, commands[h].first, commands[h].second);
        for (std::size_t e = 0; e < recording::array_entries; ++e) {
            // Only the comparison is left out; the plug-in still received the recorded input for
            // this entry.
            if (e == cooler_fan_entry && cooler_fan_left_out_) continue;
            const std::int32_t now = array_of(e)[index_of(e)];
            // Entry numbers follow the four commands, so entry 0 is output 4.
            if (now != c.entries_out[e]) diverged(replayed_commands + e, c.entries_out[e], now);
        }

        // The cab as the real drive showed it.
        const frame_sample s = drive_teller::sample(c.state, c.handles, driver_, [&](bool sound, std::size_t row) {
            return c.entries_out[sound ? panel::rows.size() + row : row];
        });
        teller_.frame(s, keys_[static_cast<std::size_t>(key_number(key::s))]);
    }

    // output: its number among the replayed outputs.
    void diverged(std::size_t output, std::int32_t recorded, std::int32_t replayed) {
        // Counts each differing result, so one frame can add several.
        ++outcome_.diverged;
        // Holds a position in divergences rather than a pointer, which push_back could invalidate.
        std::optional<std::size_t>& listed = listed_[output];
        if (listed) {
            ++outcome_.divergences[*listed].frames;
            return;
        }
        // An output beyond the list's bound has no position to find, so seen_ keeps it from being
        // counted again. With a bound of 20, the 21st output to differ raises outputs_diverged
        // once and diverged every time, but is not listed.
        if (seen_[output]) return;
        seen_[output] = true;
        ++outcome_.outputs_diverged;
        if (outcome_.divergences.size() >= options_.divergences_listed) return;
        listed = outcome_.divergences.size();
        // Keeps the values of the first difference; later ones only raise its count. The frame is
        // 0 if the version differs before any frame was played.
        outcome_.divergences.push_back(
            {outcome_.frames, time_ms_, outcome_.drive_ms, location_m_, output, recorded, replayed, 1});
    }

    std::int32_t* array_of(std::size_t e) { return recording::entry_is_sound(e) ? sound_.data() : panel_.data(); }
    static std::size_t index_of(std::size_t e) { return static_cast<std::size_t>(recording::entry_index(e)); }

    recording_reader& recording_;
    plugin_loader& plugin_;
    const std::vector<drive_observer*>& observers_;
    replay_options options_;
    bool cooler_fan_left_out_ = false;
    bool disposed_ = false;
    replay_outcome outcome_;
    drive_teller teller_;
    std::int32_t time_ms_ = 0;
    double location_m_ = 0.0;
    float speed_kmh_ = 0.0f;
    host_handles driver_{};
    std::array<bool, 16> keys_{};
    std::array<std::optional<std::size_t>, replayed_outputs> listed_{};
    std::array<bool, replayed_outputs> seen_{};
    // Both arrays last from frame to frame, so places the recording has no entry for keep what the
    // plug-in left there.
    std::array<std::int32_t, host_array_min_entries> panel_{};
    std::array<std::int32_t, host_array_min_entries> sound_{};
};


}  // namespace

replay_outcome replay_recording(recording_reader& recording, plugin_loader& plugin,
                                const std::vector<drive_observer*>& observers, const replay_options& options) {
    return replay_loop(recording, plugin, observers, options).run();
}

int replay_status(const replay_outcome& o) {
    // Comes before the comparison: a damaged recording gives 2 even if results differed, and one
    // without frames cannot pass as agreeing. A cut-short or stopped replay is judged by the
    // frames it played.
    if (o.end == recording_end::damaged || o.frames == 0) return 2;
    return o.diverged == 0 ? 0 : 1;
}

}  // namespace korin::sim
