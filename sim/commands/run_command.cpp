// korin-sim run.
#include "sim/commands/run_command.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/commands/exit_status.h"
#include "sim/commands/host_session.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "sim/drive/expectations.h"
#include "sim/drive/recording_reader.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"
#include "sim/output/drive_summary.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "sim/tools/unit_check.h"
#include "vocabulary/unit_parameters.h"

namespace korin::sim {

namespace {

// What check says of the drive's unit specification, before the drive; with --quiet only
// its warnings.
void print_unit_diagnostics(const scenario& drive, bool quiet, std::ostream& talk) {
    const auto report = check_unit_text(drive.train.unit_specification);
    // korin-sim gives the plug-in a copy, so the drive runs; the host, from the file's own
    // folder, would not.
    const std::optional<std::string> unreachable = drive.train.unit_specification_file.empty()
                                                       ? std::nullopt
                                                       : folder_path_problem(drive.train.unit_specification_file);
    bool first = true;
    auto heading = [&] {
        if (first)
            talk << say(message::unit_heading,
                        {drive.train.unit_specification_from +
                         (drive.train.unit_specification_line > 0 ? say(message::inline_lines) : std::string())})
                 << '\n';
        first = false;
    };
    if (unreachable) {
        heading();
        talk << "  " << say(message::run_folder_path_too_long, {*unreachable}) << '\n';
    }
    for (const auto& d : report.diagnostics) {
        if (quiet && !d.warning) continue;
        heading();
        talk << "  " << diagnostic_text(d) << '\n';
    }
}

// Read through as replay reads it: what the recording holds when it is not whole.
std::optional<std::string> not_whole(const std::filesystem::path& made, const std::filesystem::path& given) {
    const std::string name = platform::path_text(given);
    std::ifstream in(made, std::ios::binary);
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(made, error);
    try {
        const recording_check check = check_recording(in, error ? 0 : size, name);
        if (check.end == recording_end::whole) return std::nullopt;
        return say(message::record_not_whole,
                   {name, fixed(static_cast<double>(check.drive_ms) / 60000.0, 1), check.problem});
    } catch (const recording_error& e) {
        return say(message::record_not_whole, {name, "0", e.what()});
    }
}

}  // namespace

int run_command(const run_command_options& options) {
    host_session session;
    scenario drive;
    try {
        drive = options.scenario.empty() ? default_scenario() : load_scenario(options.scenario);
    } catch (const scenario_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    // The plug-in would end the host process on a unit specification it refuses.
    const auto unit = parse_unit_specification(drive.train.unit_specification);
    if (!unit.parsed) {
        // Line numbers of inline text count from its start.
        const bool names_a_line = unit.refusal == unit_refusal::wrong_first_line ||
                                  unit.refusal == unit_refusal::byte_order_mark ||
                                  unit.refusal == unit_refusal::no_value_line;
        std::cerr << "korin-sim: "
                  << say(message::run_refused_unit,
                         {drive.train.unit_specification_from,
                          refusal_text(unit, drive.train.unit_specification_from) +
                              (drive.train.unit_specification_line > 0 && names_a_line ? say(message::inline_lines)
                                                                                       : std::string())})
                  << '\n';
        return status_error;
    }
    session.add_watching_outputs(options.trace, options.plot, options.report);
    if (options.log) session.keep_beacon_log(*options.log);
    if (options.record) session.keep_recording(*options.record);
    std::ostream& talk = session.talk();
    try {
        // The timeline waits in a scratch file until the drive is over: the drive keeps none of it.
        std::iostream* spool = options.quiet ? nullptr : &session.summary_spool();
        session.add_summary(std::make_unique<drive_summary_writer>(talk, drive.start_time_ms, options.quiet, spool));
    } catch (const output_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }
    print_unit_diagnostics(drive, options.quiet, talk);
    if (!session.choose_plugin(options.plugin, options.plugin_given)) return status_error;

    // Every output is checked and opened before the drive, so that a mistake costs no drive
    // and never costs the user a file.
    std::vector<named_file> inputs;
    if (!options.scenario.empty()) inputs.push_back({say(message::role_scenario), options.scenario});
    if (!drive.train.unit_specification_file.empty())
        inputs.push_back({say(message::role_unit_specification), drive.train.unit_specification_file});
    if (!session.open_outputs(inputs, drive)) return status_error;
    expectation_checker expectations(drive);
    session.watch(expectations);

    drive_outcome outcome;
    // What the recording handed over holds, when it is not whole.
    std::optional<std::string> record_not_whole;
    try {
        plugin_loader& loaded = session.load(drive.train.unit_specification, drive.train.log_present);
        if (!options.quiet) {
            const auto version = platform::hexadecimal(static_cast<std::uint32_t>(loaded.GetPluginVersion()), 1,
                                                       platform::hex_letters::lower);
            talk << say(message::plugin_loaded, {platform::path_text(session.plugin()), version}) << '\n';
        }
        outcome = session.drive([&](plugin_loader& plugin, const std::vector<drive_observer*>& observers) {
            // The outputs take the notes and events as they come; the drive keeps none.
            return run_drive(drive, plugin, observers, false);
        });
        session.keep_plugin_files();
        if (options.record) record_not_whole = not_whole(session.folder().recording_file(), *options.record);
        session.unload();
    } catch (const std::exception& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    // Interrupted: the old outputs stay as they were, the temporaries and the private
    // plug-in folder are gone.
    const std::int32_t driven_ms = outcome.last_frame ? outcome.last_frame->time_ms - drive.start_time_ms : 0;
    if (const auto status = session.interrupted(driven_ms)) return *status;

    const auto results = expectations.results();
    session.finish_outputs({drive, outcome, results});
    if (!session.put_outputs_in_place(outcome.stopped, driven_ms)) return status_error;
    if (record_not_whole) {
        std::cerr << say(message::error_prefix) << *record_not_whole << '\n';
        return status_error;
    }
    for (const auto& r : results)
        if (!r.met) return status_failed;
    return 0;
}

}  // namespace korin::sim
