// korin-sim replay.
#include "sim/commands/replay_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "platform/platform.h"
#include "sim/commands/exit_status.h"
#include "sim/commands/host_session.h"
#include "sim/drive/recording_reader.h"
#include "sim/drive/replay.h"
#include "sim/host/input_file.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/tools/unit_check.h"
#include "train/cooler_season.h"
#include "vocabulary/signals.h"
#include "vocabulary/unit_parameters.h"

namespace korin::sim {

namespace {

std::string date_time(const platform::local_date_time& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string text_of(const std::filesystem::path& p) { return quoted_path(p); }

}  // namespace

int replay_command(const replay_command_options& options) {
    host_session session;
    std::ifstream in;
    try {
        in = open_input(options.recording, say(message::input_recording));
    } catch (const input_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::optional<recording_reader> reading;
    try {
        reading.emplace(bytes.str(), text_of(options.recording));
    } catch (const recording_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }
    recording_reader& recording = *reading;
    const recording_head& head = recording.head();
    if (!recording.vehicle_spec()) {
        std::cerr << "korin-sim: " << text_of(options.recording) << ": the recording ends before the host's SetVehicleSpec; nothing to replay\n";
        return status_error;
    }

    std::string unit_text;
    std::vector<std::string> notes;
    if (options.unit_specification) {
        const auto text = read_file_bytes(*options.unit_specification);
        if (!text) {
            std::cerr << "korin-sim: " << text_of(*options.unit_specification) << ": cannot open the unit specification\n";
            return status_error;
        }
        unit_text = *text;
        notes.push_back(say(message::replay_other_unit_specification, {text_of(*options.unit_specification)}));
    } else if (recording.vehicle_spec()->unit_file) {
        unit_text = *recording.vehicle_spec()->unit_file;
    } else {
        std::cerr << "korin-sim: " << text_of(options.recording) << ": the plug-in could not read its unit_specification.cfg in the "
                     "host, which then ended; give one with --unit-specification\n";
        return status_error;
    }
    const auto unit = parse_unit_specification(unit_text);
    if (!unit.parsed) {
        std::cerr << "korin-sim: the unit specification would make the plug-in end the host process with "
                     "\"occured general error..\": "
                  << refusal_text(unit, options.unit_specification ? text_of(*options.unit_specification)
                                                                   : std::string("the recorded unit_specification.cfg"))
                  << '\n';
        return status_error;
    }
    if (!session.choose_plugin(options.plugin, options.plugin_given)) return status_error;

    // What the outputs take of a drive, from the recording.
    scenario drive;
    drive.name = text_of(options.recording.filename());
    drive.description = "recorded in the host by korin " + head.korin_version + " (" + std::to_string(head.library_bits) +
                        "-bit " + head.platform + "), loaded " + date_time(head.loaded_at);
    drive.source = text_of(options.recording);
    drive.train.vehicle = recording.vehicle_spec()->vehicle_spec;
    drive.start_time_ms = recording.first_frame_ms();

    session.add_watching_outputs(options.trace, options.plot, options.report);
    std::vector<named_file> inputs{{say(message::role_recording), options.recording}};
    if (options.unit_specification) inputs.push_back({say(message::role_unit_specification), *options.unit_specification});
    if (!session.open_outputs(inputs, drive)) return status_error;
    std::ostream& talk = session.talk();

    if (!options.quiet)
        talk << "recording: " << text_of(options.recording) << " (format version " << head.format_version << "), "
             << drive.description << '\n';

    replay_outcome outcome;
    try {
        plugin_loader& loaded = session.load(unit_text, false);
        (void)loaded;
        // The plug-in reads the local date and time at load; the cooler fan runs by the
        // season they fall in. Compared only when this load falls in the recorded season.
        replay_options replaying;
        const bool recorded_season = is_cooler_season(head.loaded_at.month, head.loaded_at.hour);
        const auto before = platform::local_now();
        replaying.cooler_fan_left_out = [&] {
            const auto after = platform::local_now();
            if (is_cooler_season(before.month, before.hour) == recorded_season &&
                is_cooler_season(after.month, after.hour) == recorded_season)
                return false;
            notes.push_back(say(message::replay_cooler_fan_left_out,
                                {date_time(head.loaded_at),
                                 say(recorded_season ? message::replay_cooler_season : message::replay_out_of_cooler_season),
                                 std::to_string(sound_index(sound::cooler_fan))}));
            return true;
        };
        outcome = session.drive([&](plugin_loader& plugin, const std::vector<drive_observer*>& observers) {
            return replay_recording(recording, plugin, observers, replaying);
        });
        session.unload();
    } catch (const std::exception& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    const std::int32_t driven_ms =
        outcome.drive.last_frame ? outcome.drive.last_frame->time_ms - drive.start_time_ms : 0;
    if (const auto status = session.interrupted(driven_ms)) return *status;

    outcome.notes.insert(outcome.notes.begin(), notes.begin(), notes.end());
    write_replay_summary(outcome, talk);
    session.finish_outputs({drive, outcome.drive, {}, &outcome});
    if (!session.put_outputs_in_place(outcome.drive.stopped, driven_ms)) return status_error;
    return outcome.diverged == 0 ? 0 : status_failed;
}

}  // namespace korin::sim
