// korin-sim replay.
#include "sim/commands/replay_command.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/text/number_text.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "sim/commands/exit_status.h"
#include "sim/commands/host_session.h"
#include "sim/drive/recording_reader.h"
#include "sim/drive/replay.h"
#include "sim/host/input_file.h"
#include "sim/output/replay_summary.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/tools/unit_check.h"
#include "vocabulary/cooler_season.h"
#include "vocabulary/signals.h"
#include "vocabulary/recording_format.h"
#include "vocabulary/unit_parameters.h"

namespace korin::sim {

namespace {

// Plays a recording back through the plug-in in a host_session and returns a status drawn from the
// comparison. What read_start finds ahead fills a scenario for the outputs, while recording_reader
// supplies the calls themselves. The unit specification is settled and checked and the outputs are
// opened before the plug-in is loaded and driven. Two callbacks in replaying work on locals of
// replay_command by reference, so they may be called only while the drive runs.
std::string date_time(const platform::local_date_time& t) {
    // 2026-12-19 08:30:05
    std::string text(platform::zero_padded(t.year, 4));
    text.append(1, '-').append(platform::zero_padded(t.month, 2)).append(1, '-').append(platform::zero_padded(t.day, 2));
    text.append(1, ' ').append(platform::zero_padded(t.hour, 2)).append(1, ':').append(platform::zero_padded(t.minute, 2));
    return text.append(1, ':').append(platform::zero_padded(t.second, 2));
}

std::string text_of(const std::filesystem::path& p) { return quoted_path(p); }

}  // namespace

int replay_command(const replay_command_options& options) {
    host_session session;
    std::ostream& err = std::cerr;
    const std::string source = text_of(options.recording);
    // Read twice: ahead for what the outputs need first, then call by call. Block by block
    // both: memory does not grow with the recording.
    std::ifstream in;
    std::ifstream ahead;
    std::uint64_t size = 0;
    try {
        in = open_input(options.recording, say(message::input_recording));
        ahead = open_input(options.recording, say(message::input_recording));
        std::error_code error;
        // One size serves both readers. A failure to get it is turned into input_error so that the
        // handler below reports it like a file that does not open.
        size = std::filesystem::file_size(options.recording, error);
        if (error) throw input_error(source + ": " + error.message());
    } catch (const input_error& e) {
        err << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    std::optional<recording_reader> reading;
    recording_start start;
    try {
        start = read_start(ahead, size, source);
        // The optional lets the reader be built inside the try, where its recording_error is
        // caught, and still be used after it.
        reading.emplace(in, size, source);
    } catch (const recording_error& e) {
        err << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    recording_reader& recording = *reading;
    const recording_head& head = recording.head();

    // A value means refusal and holds the reason; nullopt means the text parses.
    const auto refused = [](const std::string& text, const std::string& name) -> std::optional<std::string> {
        const auto unit = parse_unit_specification(text);
        if (unit.parsed) return std::nullopt;
        return refusal_text(unit, name);
    };
    std::string unit_text;
    std::vector<std::string> notes;
    if (!head.library_state) notes.push_back(say(message::replay_version_1));
    // A file given by option wins over the recorded one. A recorded vehicle spec without its unit
    // file ends the replay, as there is no text to load. With neither an option nor a recorded
    // vehicle spec, unit_text stays empty and the check below is passed over.
    if (options.unit_specification) {
        try {
            unit_text = read_input(*options.unit_specification, say(message::input_unit_specification),
                                   largest_unit_specification_bytes);
        } catch (const input_error& e) {
            err << say(message::error_prefix) << e.what() << '\n';
            return status_error;
        }
        notes.push_back(say(message::replay_other_unit_specification, {text_of(*options.unit_specification)}));
    } else if (start.vehicle_spec && start.vehicle_spec->unit_file) {
        unit_text = *start.vehicle_spec->unit_file;
    } else if (start.vehicle_spec) {
        err << say(message::error_prefix) << say(message::replay_unit_unreadable, {source}) << '\n';
        return status_error;
    }
    if (start.vehicle_spec || options.unit_specification)
        if (const auto why = refused(unit_text, options.unit_specification ? text_of(*options.unit_specification)
                                                                           : say(message::replay_recorded_unit_file))) {
            err << say(message::error_prefix) << say(message::replay_unit_refused, {*why}) << '\n';
            return status_error;
        }
    if (!session.choose_plugin(options.plugin, options.plugin_given)) return status_error;

    // What the outputs take of a drive, from the recording.
    scenario drive;
    // Only what the recording tells is filled in; the other scenario fields keep their defaults.
    drive.name = text_of(options.recording.filename());
    drive.description = say(message::replay_recorded_by, {head.korin_version, decimal(head.library_bits),
                                                          head.windows ? "Windows" : "Linux", date_time(head.loaded_at)});
    drive.source = source;
    if (start.vehicle_spec) drive.train.vehicle = start.vehicle_spec->vehicle_spec;
    // Taken from the read ahead, because open_outputs gets the drive before replay_recording has
    // run.
    drive.start_time_ms = start.first_frame_ms;

    session.add_watching_outputs(options.trace, options.plot, options.report);
    std::vector<named_file> inputs{{say(message::role_recording), options.recording}};
    if (options.unit_specification) inputs.push_back({say(message::role_unit_specification), *options.unit_specification});
    if (!session.open_outputs(inputs, drive)) return status_error;
    std::ostream& talk = session.talk();
    session.add_summary(std::make_unique<replay_summary_writer>(talk));

    if (!options.quiet)
        talk << say(message::replay_header, {source, decimal(head.format_version), drive.description}) << '\n';

    replay_outcome outcome;
    try {
        session.load(unit_text, false);
        const std::filesystem::path folder = session.folder().folder();
        // The library-wide state the recorded train started with, for the plug-in to take at Load.
        if (head.library_state) {
            // Written before session.drive, so that it is there when the replay begins. Binary
            // mode keeps the byte as recorded: on Windows, text mode would turn a 10 into 13 and
            // 10.
            std::ofstream state(folder / std::string(recording::library_state_file_name), std::ios::binary);
            state.put(static_cast<char>(*head.library_state));
            // put may only fill a buffer, so a full disk need not show until flush; the destructor
            // would swallow the error.
            if (!state.flush()) throw std::runtime_error(text_of(folder) + ": " + say(message::replay_folder_unwritable));
        }
        // The plug-in reads the local date and time at load; the cooler fan runs by the
        // season they fall in. Compared only when this load falls in the recorded season.
        replay_options replaying;
        const bool recorded_season = is_cooler_season(head.loaded_at.month, head.loaded_at.hour);
        // The load falls between this reading and the one in the callback. Both must lie in the
        // recorded season: if the season turns in between, before may match and after not, and the
        // fan is left out.
        const auto before = platform::local_now();
        replaying.cooler_fan_left_out = [&] {
            const auto after = platform::local_now();
            if (is_cooler_season(before.month, before.hour) == recorded_season &&
                is_cooler_season(after.month, after.hour) == recorded_season)
                return false;
            notes.push_back(say(message::replay_cooler_fan_left_out,
                                {date_time(head.loaded_at),
                                 say(recorded_season ? message::replay_cooler_season : message::replay_out_of_cooler_season),
                                 decimal(sound_index(sound::cooler_fan))}));
            return true;
        };
        // Each SetVehicleSpec with the bytes the host's plug-in read then.
        std::string delivered = unit_text;
        // A returned string is the reason the recorded file cannot be delivered; nullopt means
        // there is none. A file given by option stays in place for the whole drive.
        replaying.deliver_unit_file = [&](const std::optional<std::string>& recorded) -> std::optional<std::string> {
            if (options.unit_specification) return std::nullopt;
            if (!recorded) return say(message::replay_unit_not_read);
            if (const auto why = refused(*recorded, say(message::replay_recorded_unit_file))) return why;
            if (*recorded != delivered) {
                std::ofstream file(folder / std::string(unit_specification_file_name), std::ios::binary | std::ios::trunc);
                file.write(recorded->data(), static_cast<std::streamsize>(recorded->size()));
                if (!file.flush()) throw std::runtime_error(text_of(folder) + ": " + say(message::replay_folder_unwritable));
                delivered = *recorded;
            }
            return std::nullopt;
        };
        outcome = session.drive([&](plugin_loader& plugin, const std::vector<drive_observer*>& observers) {
            return replay_recording(recording, plugin, observers, replaying);
        });
        session.unload();
    } catch (const std::exception& e) {
        err << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }

    // How far the drive came, counted from frame to frame.
    const auto driven_ms = static_cast<std::int32_t>(std::min<std::int64_t>(outcome.drive_ms, INT32_MAX));
    // Asked before the outputs are put in place, so an interrupted replay returns without
    // replacing them.
    if (const auto status = session.interrupted(driven_ms)) return *status;

    // Joined only now, since the drive assigns outcome anew and the fan callback may still add to
    // notes. They go ahead of the replay's own notes.
    outcome.notes.insert(outcome.notes.begin(), notes.begin(), notes.end());
    session.finish_outputs({drive, outcome.drive, {}, &outcome});
    // A failure here outweighs the comparison: status_error is returned even if every result
    // agreed.
    if (!session.put_outputs_in_place(outcome.drive.stopped, driven_ms)) return status_error;
    return replay_status(outcome);
}

}  // namespace korin::sim
