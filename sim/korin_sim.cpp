// korin-sim: runs the korin plug-in without the train simulator, exactly as the host
// calls it, on a scripted drive, and says what happened and whether it was expected.
//
//   korin-sim run [SCENARIO] [--plugin PATH] [--trace FILE.csv] [--plot FILE.svg] [--report FILE.html] [--log FILE] [--record FILE.krec] [--quiet]
//   korin-sim replay RECORDING [--plugin PATH] [--unit-specification CFG] [--trace FILE.csv] [--plot FILE.svg] [--report FILE.html] [--quiet]
//   korin-sim import LOG [--run N] [--list] [--speed KMH] [--out FILE]
//   korin-sim check FILE [--strict]
//   korin-sim indices [--markdown]
//   korin-sim --version
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "vocabulary/host_records.h"
#include "vocabulary/unit_parameters.h"
#include "sim/tools/beacon_log.h"
#include "sim/tools/beacon_log_import.h"
#include "sim/text/external_text.h"
#include "sim/tools/indices.h"
#include "sim/host/input_file.h"
#include "sim/output/output_file.h"
#include "sim/output/plot_svg.h"
#include "sim/host/plugin_folder.h"
#include "sim/host/plugin_loader.h"
#include "sim/output/report_html.h"
#include "platform/console.h"
#include "train/cooler_season.h"
#include "platform/platform.h"
#include "sim/drive/recording_reader.h"
#include "sim/drive/replay.h"
#include "platform/command_line.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"
#include "sim/text/number_text.h"
#include "sim/tools/scenario_update.h"
#include "sim/output/trace_csv.h"
#include "sim/tools/unit_check.h"
#include "sim/text/messages.h"
#include "platform/user_interface.h"

namespace {

constexpr int status_failed = 1;  // an expectation failed, or check refused the file
constexpr int status_error = 2;   // the drive could not be run
// An interrupted drive exits with 128 and the signal's number, as a shell reports it: 130
// for Ctrl-C (SIGINT), 143 for SIGTERM.
constexpr int status_interrupted_base = 128;

// An output the drive streams into: its file is opened before the drive, its writer is
// one of the drive's observers, and the file is put in place once the drive has ended.
// A further output is one more entry of this kind.
struct streamed_output {
    korin::sim::named_file target;
    std::function<std::unique_ptr<korin::sim::drive_observer>(std::ostream&, const korin::sim::scenario&)> make;
    std::unique_ptr<korin::sim::output_file> file;
    std::unique_ptr<korin::sim::drive_observer> writer;
};

// Ends the drive at the frame an output fails (the disk full, the file too large, a closed
// pipe) or the user interrupts, instead of driving on for nothing.
class output_watch : public korin::sim::drive_observer {
public:
    explicit output_watch(std::vector<streamed_output>& outputs) : outputs_(outputs) {}
    bool stop_requested() const override {
        if (korin::platform::interruption() != 0) return true;
        // The first look after a failed write keeps the system's reason.
        for (const streamed_output& o : outputs_)
            if (!o.file->failure().empty()) return true;
        return false;
    }

private:
    std::vector<streamed_output>& outputs_;
};

// The plug-in ends the process itself on a fatal error; say so instead of ending quietly.
bool inside_plugin = false;
std::vector<streamed_output>* outputs_of_the_drive = nullptr;
void plugin_ended_process() {
    if (!inside_plugin) return;
    std::cerr << "korin-sim: " << korin::sim::say(korin::sim::message::plugin_ended_process) << '\n';
    // No destructor runs from here: the unfinished outputs are removed by hand.
    if (outputs_of_the_drive != nullptr)
        for (streamed_output& o : *outputs_of_the_drive)
            if (o.file) o.file->abandon();
    std::_Exit(2);
}

// The plot is drawn from its summary once the drive has ended.
class plot_output : public korin::sim::plot_summary {
public:
    plot_output(std::ostream& out, const korin::sim::scenario& drive)
        : plot_summary(drive.name, drive.train.vehicle), out_(out) {
        for (const korin::sim::signal_section& section : drive.sections)
            add_track_signal({section.from_m, section.aspect});
    }
    void on_end() override { korin::sim::write_plot_svg(*this, out_); }

private:
    std::ostream& out_;
};

// What check says of the drive's unit specification, before the drive; with --quiet only
// its warnings.
void print_unit_diagnostics(const korin::sim::scenario& drive, bool quiet, std::ostream& talk) {
    const auto report = korin::sim::check_unit_text(drive.train.unit_specification);
    bool first = true;
    for (const auto& d : report.diagnostics) {
        if (quiet && !d.warning) continue;
        if (first)
            talk << korin::sim::say(korin::sim::message::unit_heading,
                                          {drive.train.unit_specification_from +
                                           (drive.train.unit_specification_line > 0
                                                ? korin::sim::say(korin::sim::message::inline_lines)
                                                : std::string())})
                      << '\n';
        first = false;
        talk << "  " << korin::sim::diagnostic_text(d) << '\n';
    }
}

// The korin version and the host interface version the plug-in implements.
std::string version_text() {
    std::ostringstream text;
    text << "korin " << KORIN_VERSION << ", host interface version 0x" << std::hex << std::setw(8)
         << std::setfill('0') << korin::plugin_version;
    return text.str();
}

// Every path korin-sim is given is kept as a path from the command line on: on Windows
// its wide name, so that each file is opened by the name the user typed.
using std::filesystem::path;
std::string text_of(const path& p) { return korin::platform::path_text(p); }

struct import_command_options {
    path log;
    path out;
    bool list = false;
    bool force = false;   // replace an existing --out
    bool update = false;  // renew the imported part of an existing --out
    std::optional<std::size_t> run;
    double speed_kmh = 80.0;
};

// Exit status: 0 written whole; 1 the log is refused (nothing written), or the scenario was
// written without beacons it cannot hold (the notes say which); 2 an option mistake or a
// scenario that cannot be written, or would replace a file.
int import_log(const import_command_options& options) {
    // The names as the messages and the scenario show them; the files by their paths.
    const std::string log_name = text_of(options.log);
    const std::string out_name = text_of(options.out);
    using namespace korin::sim;
    if (!(options.speed_kmh >= import_lowest_speed_kmh && options.speed_kmh <= import_highest_speed_kmh)) {
        std::cerr << "korin-sim: " << say(message::speed_option_range, {shortest(options.speed_kmh)}) << '\n';
        return status_error;
    }
    std::error_code error;
    std::ifstream in;
    try {
        in = open_input(options.log, say(message::input_beacon_log));
    } catch (const input_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_failed;
    }
    const korin::sim::import_options wanted{options.run, options.speed_kmh};
    std::optional<imported_route> route;
    try {
        if (options.list) {
            list_runs(in, log_name, std::cout);
            return 0;
        }
        route = read_route(in, log_name, wanted);
    } catch (const beacon_log_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_failed;
    }
    for (const std::string& n : route->notes_shown) std::cerr << say(message::import_note, {n}) << '\n';
    if (route->notes_left_out > 0)
        std::cerr << say(message::import_note, {say(message::notes_more, {std::to_string(route->notes_left_out)})})
                  << '\n';
    const int written = route->whole ? 0 : status_failed;
    if (options.out.empty()) {
        write_scenario(*route, log_name, wanted, std::cout);
        return written;
    }
    if (std::filesystem::equivalent(options.out, options.log, error)) {
        std::cerr << "korin-sim: " << say(message::out_is_log, {out_name}) << '\n';
        return status_error;
    }
    const bool exists = std::filesystem::symlink_status(options.out, error).type() !=
                        std::filesystem::file_type::not_found;
    if (exists && !options.force && !options.update) {
        std::cerr << "korin-sim: " << say(message::out_exists, {out_name}) << '\n';
        return status_error;
    }
    try {
        std::string renewed;
        if (exists && options.update) {
            const std::string old_text = read_input(options.out, say(message::input_scenario_file), largest_scenario_bytes);
            std::ostringstream part;
            write_imported_part(*route, log_name, wanted, part);
            const renewed_scenario r = renew_imported_part(old_text, part.str(), route->start_m, out_name);
            if (!r.start_set)
                std::cerr << say(message::import_note,
                                 {say(message::no_start_in_train, {out_name, shortest(route->start_m + 200.0)})})
                          << '\n';
            // The author's tables and the new route must read together before the file is touched.
            parse_scenario(r.text, out_name, options.out.parent_path());
            renewed = r.text;
        }
        output_file out(options.out);
        if (exists && options.update)
            out.stream() << renewed;
        else
            write_scenario(*route, log_name, wanted, out.stream());
        out.commit();
    } catch (const output_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    } catch (const std::runtime_error& e) {
        std::cerr << "korin-sim: " << say(message::kept_as_it_was, {e.what(), out_name}) << '\n';
        return status_error;
    }
    std::cout << say(exists && options.update ? message::updated_scenario : message::wrote_scenario, {out_name})
              << '\n';
    return written;
}

// The report takes the drive piece by piece as it runs, writing as it goes, and the notes
// and verdicts after it.
class report_output : public korin::sim::drive_observer {
public:
    report_output(std::ostream& out, const korin::sim::scenario& drive)
        : report_(out, drive.name, drive.description, drive.train.vehicle, drive.start_time_ms) {
        for (const korin::sim::placed_beacon& b : drive.beacons) report_.add_route_beacon(b);
    }
    void on_beacon(const korin::sim::beacon_event& b) override { report_.add_beacon(b); }
    void on_signal(const korin::sim::signal_event& s) override { report_.add_signal(s); }
    void on_frame(const korin::sim::frame_sample& f) override { report_.add_frame(f); }
    void on_event(const korin::sim::protection_event& e) override { report_.add_event(e); }

    void finish(const korin::sim::scenario& drive, const korin::sim::drive_outcome& outcome,
                const std::vector<korin::sim::expectation_result>& results) {
        for (const korin::sim::drive_note& n : outcome.notes) report_.add_note(n);
        for (std::size_t i = 0; i < results.size() && i < drive.expectations.size(); ++i)
            report_.add_result(drive.expectations[i], results[i]);
        report_.finish();
    }

private:
    korin::sim::drive_report report_;
};

struct run_options {
    path scenario;
    path plugin;
    bool plugin_given = false;
    std::optional<path> trace;
    std::optional<path> plot;
    std::optional<path> report;
    std::optional<path> log;  // keep the beacon log the plug-in wrote
    std::optional<path> record;  // keep the recording the plug-in made
    bool quiet = false;
};

// The outputs that watch a drive, run or replayed: the trace, the plot and the report.
std::vector<streamed_output> watching_outputs(const std::optional<path>& trace, const std::optional<path>& plot,
                                              const std::optional<path>& report_file, report_output*& report) {
    using namespace korin::sim;
    std::vector<streamed_output> outputs;
    if (trace)
        outputs.push_back({{say(message::role_trace), *trace}, [](std::ostream& out, const scenario&) {
                               return std::make_unique<trace_csv_writer>(out);
                           }, nullptr, nullptr});
    if (plot)
        outputs.push_back({{say(message::role_plot), *plot}, [](std::ostream& out, const scenario& d) {
                               return std::make_unique<plot_output>(out, d);
                           }, nullptr, nullptr});
    if (report_file)
        outputs.push_back({{say(message::role_report), *report_file}, [&report](std::ostream& out, const scenario& d) {
                               auto made = std::make_unique<report_output>(out, d);
                               report = made.get();
                               return made;
                           }, nullptr, nullptr});
    return outputs;
}

// A file the plug-in wrote beside itself, kept as an output that watches nothing.
streamed_output plugin_file_output(const std::string& role, const path& file) {
    return {{role, file}, [](std::ostream&, const korin::sim::scenario&) {
                return std::make_unique<korin::sim::drive_observer>();
            }, nullptr, nullptr};
}

void copy_into(const std::filesystem::path& from, streamed_output& output) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    output.file->stream().write(written.data(), static_cast<std::streamsize>(written.size()));
}

// Every output checked against the inputs and opened, its writer among the observers;
// false, with the reason told, when one cannot be.
bool open_outputs(const std::vector<korin::sim::named_file>& inputs, std::vector<streamed_output>& outputs,
                  const korin::sim::scenario& drive, std::vector<korin::sim::drive_observer*>& observers) {
    using namespace korin::sim;
    try {
        std::vector<named_file> targets;
        for (const streamed_output& o : outputs) targets.push_back(o.target);
        refuse_overwriting(inputs, targets);
        for (streamed_output& o : outputs) {
            o.file = std::make_unique<output_file>(o.target.path);
            o.writer = o.make(o.file->stream(), drive);
            observers.push_back(o.writer.get());
        }
    } catch (const output_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return false;
    }
    return true;
}

// Loads the plug-in's private copy, naming the user's file in what goes wrong.
void load_copy(std::optional<korin::sim::plugin_loader>& loading, const korin::sim::plugin_folder& folder,
               const std::filesystem::path& plugin) {
    try {
        loading.emplace(folder.library());
    } catch (const std::runtime_error& e) {
        // The file that failed is the private copy; say whose copy it is.
        throw std::runtime_error(std::string(e.what()) + " (korin-sim's copy of " + text_of(plugin) + ")");
    }
}

int run(const run_options& options) {
    using namespace korin::sim;
    // An interruption ends the drive at the next frame, and korin-sim cleans up after it.
    korin::platform::catch_interruptions();
    scenario drive;
    try {
        drive = options.scenario.empty() ? default_scenario() : load_scenario(options.scenario);
    } catch (const scenario_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    // The plug-in would end the host process on a unit specification it refuses.
    const auto unit = korin::parse_unit_specification(drive.train.unit_specification);
    if (!unit.parsed) {
        // Line numbers of inline text count from its start.
        const bool names_a_line = unit.refusal == korin::unit_refusal::wrong_first_line ||
                                  unit.refusal == korin::unit_refusal::byte_order_mark ||
                                  unit.refusal == korin::unit_refusal::no_value_line;
        std::cerr << "korin-sim: "
                  << say(message::run_refused_unit,
                          {drive.train.unit_specification_from,
                           refusal_text(unit, drive.train.unit_specification_from) +
                               (drive.train.unit_specification_line > 0 && names_a_line ? say(message::inline_lines)
                                                                                        : std::string())})
                  << '\n';
        return status_error;
    }
    // With an output on the standard output, korin-sim's own words go to the standard error.
    bool to_standard_output = false;
    for (const auto& given : {options.trace, options.plot, options.report, options.log, options.record})
        to_standard_output = to_standard_output || (given && *given == standard_output_name);
    if (to_standard_output) korin::platform::binary_standard_output();
    std::ostream& talk = to_standard_output ? std::cerr : std::cout;
    print_unit_diagnostics(drive, options.quiet, talk);

    if (options.plugin_given && options.plugin.empty()) {
        std::cerr << "korin-sim: " << say(message::plugin_needs_path) << '\n';
        return status_error;
    }
    std::filesystem::path plugin = options.plugin;
    if (!options.plugin_given) plugin = korin::platform::program_folder() / KORIN_PLUGIN_FILE_NAME;

    // Every output is checked and opened before the drive, so that a mistake costs no drive
    // and never costs the user a file.
    std::vector<named_file> inputs{{say(message::role_plugin), plugin}};
    if (!options.scenario.empty()) inputs.push_back({say(message::role_scenario), options.scenario});
    if (!drive.train.unit_specification_file.empty())
        inputs.push_back({say(message::role_unit_specification), drive.train.unit_specification_file});
    report_output* report = nullptr;
    std::vector<streamed_output> outputs = watching_outputs(options.trace, options.plot, options.report, report);
    // The beacon log and the recording are the plug-in's own files, copied in once the
    // plug-in has closed them.
    std::optional<std::size_t> log_output;
    if (options.log) {
        log_output = outputs.size();
        outputs.push_back(plugin_file_output(say(message::role_beacon_log), *options.log));
    }
    std::optional<std::size_t> record_output;
    if (options.record) {
        record_output = outputs.size();
        outputs.push_back(plugin_file_output(say(message::role_recording), *options.record));
    }
    std::vector<drive_observer*> observers;
    if (!open_outputs(inputs, outputs, drive, observers)) return status_error;
    expectation_checker expectations(drive);
    observers.push_back(&expectations);
    output_watch watch(outputs);
    observers.push_back(&watch);

    drive_outcome outcome;
    // What the recording handed over holds, when it is not whole.
    std::optional<std::string> record_not_whole;
    try {
        const plugin_folder folder(plugin, drive.train.unit_specification,
                                   drive.train.log_present || options.log.has_value(), options.record.has_value());
        std::optional<plugin_loader> loading;
        load_copy(loading, folder, plugin);
        plugin_loader& loaded = *loading;
        if (!options.quiet) {
            std::ostringstream version;
            version << std::hex << loaded.GetPluginVersion();
            talk << say(message::plugin_loaded, {plugin.string(), version.str()}) << '\n';
        }
        inside_plugin = true;
        outputs_of_the_drive = &outputs;
        outcome = run_drive(drive, loaded, observers);
        inside_plugin = false;
        if (log_output) copy_into(folder.log_file(), outputs[*log_output]);
        if (record_output) {
            const std::filesystem::path made = folder.recording_file();
            copy_into(made, outputs[*record_output]);
            std::ifstream in(made, std::ios::binary);
            std::error_code error;
            const std::uint64_t size = std::filesystem::file_size(made, error);
            try {
                const recording_check check = check_recording(in, error ? 0 : size, text_of(*options.record));
                if (check.end != recording_end::whole)
                    record_not_whole = say(message::record_not_whole,
                                           {text_of(*options.record), fixed(static_cast<double>(check.drive_ms) / 60000.0, 1),
                                            check.problem});
            } catch (const recording_error& e) {
                record_not_whole = say(message::record_not_whole, {text_of(*options.record), "0", e.what()});
            }
        }
    } catch (const std::exception& e) {
        inside_plugin = false;
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    // Interrupted: the old outputs stay as they were, the temporaries and (above) the private
    // plug-in folder are gone.
    if (const int signal = korin::platform::interruption(); signal != 0) {
        for (streamed_output& o : outputs) o.file->abandon();
        std::cerr << "korin-sim: "
                  << say(message::interrupted,
                         {signal == SIGINT ? "SIGINT" : "SIGTERM",
                          seconds(outcome.last_frame ? outcome.last_frame->time_ms - drive.start_time_ms : 0)})
                  << '\n';
        korin::platform::interruption_handled();
        return status_interrupted_base + signal;
    }

    const auto results = expectations.results();
    write_summary(drive, outcome, results, options.quiet, talk);
    if (report) report->finish(drive, outcome, results);
    // Each output is put in place on its own: one that cannot be written costs no other.
    std::vector<std::string> written, not_written;
    for (streamed_output& o : outputs) {
        const std::string name =
            o.file->is_standard_output() ? say(message::output_standard_output) : o.target.path.string();
        const std::string what = o.target.role + " (" + name + ")";
        const std::string failed = o.file->failure();
        try {
            if (!failed.empty()) throw output_error(say(message::cannot_write_because, {name, failed}));
            o.file->commit();
            written.push_back(what);
        } catch (const output_error& e) {
            o.file->abandon();
            std::cerr << "korin-sim: " << e.what() << '\n';
            not_written.push_back(what);
        }
    }
    if (!not_written.empty()) {
        const auto listed = [](const std::vector<std::string>& files) {
            std::string text;
            for (std::size_t i = 0; i < files.size(); ++i) text += (i == 0 ? "" : ", ") + files[i];
            return text.empty() ? say(message::no_output) : text;
        };
        const std::string stopped_at =
            seconds(outcome.last_frame ? outcome.last_frame->time_ms - drive.start_time_ms : 0);
        std::cerr << "korin-sim: "
                  << (outcome.stopped ? say(written.empty() ? message::outputs_stopped_none : message::outputs_stopped,
                                            {stopped_at, listed(written), listed(not_written)})
                                      : say(message::outputs_not_all, {listed(written), listed(not_written)}))
                  << '\n';
        return status_error;
    }
    if (record_not_whole) {
        std::cerr << say(message::error_prefix) << *record_not_whole << '\n';
        return status_error;
    }
    for (const auto& r : results)
        if (!r.met) return status_failed;
    return 0;
}

struct replay_cli {
    path recording;
    path plugin;
    bool plugin_given = false;
    std::optional<path> unit_specification;  // instead of the recorded file
    std::optional<path> trace;
    std::optional<path> plot;
    std::optional<path> report;
    bool quiet = false;
};

std::string date_time(const korin::platform::local_date_time& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// Exit status: 0 every frame compared and every result agrees, 1 one differs, 2 the
// recording is damaged, holds no frame, or the replay cannot run.
int replay(const replay_cli& options) {
    using namespace korin::sim;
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
        size = std::filesystem::file_size(options.recording, error);
        if (error) throw input_error(source + ": " + error.message());
    } catch (const input_error& e) {
        std::cerr << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    std::optional<recording_reader> reading;
    recording_start start;
    try {
        start = read_start(ahead, size, source);
        reading.emplace(in, size, source);
    } catch (const recording_error& e) {
        std::cerr << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    recording_reader& recording = *reading;
    const recording_head& head = recording.head();

    std::string unit_text;
    std::vector<std::string> notes;
    const auto refused = [&](const std::string& text, const std::string& name) -> std::optional<std::string> {
        const auto unit = korin::parse_unit_specification(text);
        if (unit.parsed) return std::nullopt;
        return korin::sim::refusal_text(unit, name);
    };
    if (options.unit_specification) {
        try {
            unit_text = read_input(*options.unit_specification, say(message::input_unit_specification),
                                   largest_unit_specification_bytes);
        } catch (const input_error& e) {
            std::cerr << say(message::error_prefix) << e.what() << '\n';
            return status_error;
        }
        notes.push_back(say(message::replay_other_unit_specification, {text_of(*options.unit_specification)}));
    } else if (start.vehicle_spec && start.vehicle_spec->unit_file) {
        unit_text = *start.vehicle_spec->unit_file;
    } else if (start.vehicle_spec) {
        std::cerr << say(message::error_prefix) << say(message::replay_unit_unreadable, {source}) << '\n';
        return status_error;
    }
    if (start.vehicle_spec || options.unit_specification)
        if (const auto why = refused(unit_text, options.unit_specification ? text_of(*options.unit_specification)
                                                                           : say(message::replay_recorded_unit_file))) {
            std::cerr << say(message::error_prefix) << say(message::replay_unit_refused, {*why}) << '\n';
            return status_error;
        }

    if (options.plugin_given && options.plugin.empty()) {
        std::cerr << say(message::error_prefix) << say(message::replay_needs_plugin_path) << '\n';
        return status_error;
    }
    std::filesystem::path plugin = options.plugin;
    if (!options.plugin_given) plugin = korin::platform::program_folder() / KORIN_PLUGIN_FILE_NAME;

    // What the outputs take of a drive, from the recording.
    scenario drive;
    drive.name = text_of(options.recording.filename());
    drive.description = say(message::replay_recorded_by, {head.korin_version, std::to_string(head.library_bits),
                                                          head.windows ? "Windows" : "Linux", date_time(head.loaded_at)});
    drive.source = source;
    if (start.vehicle_spec) drive.train.vehicle = start.vehicle_spec->vehicle_spec;
    drive.start_time_ms = start.first_frame_ms;

    report_output* report = nullptr;
    std::vector<streamed_output> outputs = watching_outputs(options.trace, options.plot, options.report, report);
    std::vector<named_file> inputs{{say(message::role_plugin), plugin}, {say(message::role_recording), options.recording}};
    if (options.unit_specification) inputs.push_back({say(message::role_unit_specification), *options.unit_specification});
    std::vector<drive_observer*> observers;
    if (!open_outputs(inputs, outputs, drive, observers)) return status_error;

    if (!options.quiet)
        std::cout << say(message::replay_header, {source, std::to_string(head.format_version), drive.description}) << '\n';

    replay_outcome outcome;
    try {
        const plugin_folder folder(plugin, unit_text, false);
        // The library-wide state the recorded train started with, for the plug-in to take at Load.
        if (head.library_state) {
            std::ofstream state(folder.folder() / std::string(korin::recording::library_state_file_name), std::ios::binary);
            state.put(static_cast<char>(*head.library_state));
            if (!state.flush()) throw std::runtime_error(text_of(folder.folder()) + ": cannot be written");
        }
        std::optional<plugin_loader> loading;
        load_copy(loading, folder, plugin);
        // The plug-in reads the local date and time at load; the cooler fan runs by the
        // season they fall in. Compared only when this load falls in the recorded season.
        replay_options replaying;
        const bool recorded_season = korin::is_cooler_season(head.loaded_at.month, head.loaded_at.hour);
        const auto before = korin::platform::local_now();
        replaying.cooler_fan_left_out = [&] {
            const auto after = korin::platform::local_now();
            if (korin::is_cooler_season(before.month, before.hour) == recorded_season &&
                korin::is_cooler_season(after.month, after.hour) == recorded_season)
                return false;
            notes.push_back(say(message::replay_cooler_fan_left_out,
                                {date_time(head.loaded_at),
                                 say(recorded_season ? message::replay_cooler_season : message::replay_out_of_cooler_season),
                                 std::to_string(korin::sound_index(korin::sound::cooler_fan))}));
            return true;
        };
        // Each SetVehicleSpec with the bytes the host's plug-in read then.
        std::string delivered = unit_text;
        replaying.deliver_unit_file = [&](const std::optional<std::string>& recorded) -> std::optional<std::string> {
            if (options.unit_specification) return std::nullopt;
            if (!recorded) return say(message::replay_unit_not_read);
            if (const auto why = refused(*recorded, say(message::replay_recorded_unit_file))) return why;
            if (*recorded != delivered) {
                std::ofstream file(folder.folder() / std::string(korin::unit_specification_file_name),
                                   std::ios::binary | std::ios::trunc);
                file.write(recorded->data(), static_cast<std::streamsize>(recorded->size()));
                if (!file.flush()) throw std::runtime_error(text_of(folder.folder()) + ": cannot be written");
                delivered = *recorded;
            }
            return std::nullopt;
        };
        inside_plugin = true;
        outputs_of_the_drive = &outputs;
        outcome = replay_recording(recording, *loading, observers, replaying);
        inside_plugin = false;
    } catch (const std::exception& e) {
        inside_plugin = false;
        std::cerr << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    outcome.notes.insert(outcome.notes.begin(), notes.begin(), notes.end());
    write_replay_summary(outcome, std::cout);
    try {
        if (report) report->finish(drive, outcome.drive, {});
        for (streamed_output& o : outputs) o.file->commit();
    } catch (const output_error& e) {
        std::cerr << say(message::error_prefix) << e.what() << '\n';
        return status_error;
    }
    return replay_status(outcome);
}

}  // namespace

int main(int argc, char** argv) {
    std::atexit(plugin_ended_process);
    korin::platform::show_utf8_on_console();
    // Whatever a file or a name holds, the terminal gets UTF-8 with its control characters shown.
    korin::sim::terminal_filter shown_out(std::cout);
    korin::sim::terminal_filter shown_errors(std::cerr);
    // UTF-8 from here on, on every platform.
    std::vector<std::string> arguments = korin::platform::command_line_arguments(argc, argv);
    std::vector<char*> utf8_argv;
    for (std::string& a : arguments) utf8_argv.push_back(a.data());
    argc = static_cast<int>(utf8_argv.size());
    argv = utf8_argv.data();
    const auto as_path = [](path& into) {
        return [&into](const std::string& text) { into = korin::platform::path_from_text(text); };
    };
    const auto as_optional_path = [](std::optional<path>& into) {
        return [&into](const std::string& text) { into = korin::platform::path_from_text(text); };
    };
    // The user's language, unless --lang says otherwise (read before the parser, so that
    // its own mistakes are told in it too).
    korin::sim::choose_language(korin::sim::language_of_user(korin::platform::user_interface_language()));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--lang")
            if (const auto chosen = korin::sim::language_named(argv[i + 1])) korin::sim::choose_language(*chosen);

    CLI::App app{"Runs the korin plug-in as the host train simulator does, on a scripted drive.", "korin-sim"};
    app.require_subcommand(1);
    app.set_version_flag("--version", version_text(), "Print the korin version and the host interface version");
    std::string language_option;
    app.add_option("--lang", language_option,
                   "The language of korin-sim's messages and of indices: en or ja (default: the user's language)")
        ->check(CLI::IsMember({"en", "ja"}));
    app.fallthrough();

    run_options options;
    CLI::App* run_command = app.add_subcommand(
        "run", "Drive a scenario through the plug-in and check its expectations (exit 1 when one fails)");
    run_command->add_option_function<std::string>("SCENARIO", as_path(options.scenario),
                                                  "Scenario file (TOML); without it, the built-in drive");
    CLI::Option* plugin_option = run_command->add_option_function<std::string>(
        "--plugin", as_path(options.plugin), "The plug-in to load (default: the korin library beside this program)");
    run_command->add_option_function<std::string>("--trace", as_optional_path(options.trace),
                                                  "Write every frame to this CSV file");
    run_command->add_option_function<std::string>("--plot", as_optional_path(options.plot),
                                                  "Draw the drive into this SVG file");
    run_command->add_option_function<std::string>("--report", as_optional_path(options.report),
                                                  "Write the drive as one HTML page to look at in a browser");
    run_command->add_option_function<std::string>(
        "--log", as_optional_path(options.log),
        "Put an empty log.txt beside the plug-in and keep the beacon log it writes in this file");
    run_command->add_flag("--quiet", options.quiet, "Print only warnings, failed expectations and the verdict");
    run_command->add_option_function<std::string>("--record", as_optional_path(options.record),
                            "Put a recordings folder beside the plug-in and keep the recording it makes in this file");

    replay_cli replaying;
    CLI::App* replay_command = app.add_subcommand(
        "replay", "Replay a recording (.krec) through the plug-in and compare every result (exit 1 if one differs)");
    replay_command
        ->add_option_function<std::string>("RECORDING", as_path(replaying.recording),
                                           "The .krec file from the recordings folder")
        ->required();
    CLI::Option* replay_plugin_option = replay_command->add_option_function<std::string>(
        "--plugin", as_path(replaying.plugin), "The plug-in to load (default: the korin library beside this program)");
    replay_command->add_option_function<std::string>("--unit-specification", as_optional_path(replaying.unit_specification),
                                                     "Give the plug-in this unit_specification.cfg instead of the recorded one");
    replay_command->add_option_function<std::string>("--trace", as_optional_path(replaying.trace),
                                                     "Write every frame to this CSV file");
    replay_command->add_option_function<std::string>("--plot", as_optional_path(replaying.plot),
                                                     "Draw the drive into this SVG file");
    replay_command->add_option_function<std::string>("--report", as_optional_path(replaying.report),
                                                     "Write the drive as one HTML page to look at in a browser");
    replay_command->add_flag("--quiet", replaying.quiet, "Print only the notes and the verdict");

    import_command_options import;
    CLI::App* import_command = app.add_subcommand(
        "import", "Write a scenario from a beacon log the plug-in wrote in the host (exit 1 if the log is refused or beacons are left out)");
    import_command->add_option_function<std::string>("LOG", as_path(import.log), "The log.txt from beside the plug-in")
        ->required();
    import_command->add_option("--run", import.run, "Which run of the log, counted from 1 (default: the last)");
    import_command->add_flag("--list", import.list, "List the runs with their beacons instead");
    import_command->add_option("--speed", import.speed_kmh, "The driver's line speed, km/h (default 80)");
    import_command->add_option_function<std::string>("--out", as_path(import.out),
                                                     "Write the scenario to this new file (default: print it)");
    CLI::Option* force = import_command->add_flag("--force", import.force, "Replace the --out file if it exists");
    import_command->add_flag("--update", import.update,
                             "Renew the route in the --out file, keeping its [train], [[expect]] tables and own "
                             "reactions")
        ->excludes(force);

    path check_file;
    CLI::App* check_command = app.add_subcommand(
        "check", "Read a unit specification file as the plug-in does and print what it takes (exit 1 if refused)");
    check_command->add_option_function<std::string>("FILE", as_path(check_file), "The unit_specification.cfg to read")
        ->required();
    bool strict = false;
    check_command->add_flag("--strict", strict, "Fail (exit 1) on warnings too");

    bool markdown = false;
    CLI::App* indices_command =
        app.add_subcommand("indices", "Print the panel, sound and key tables the plug-in uses");
    indices_command->add_flag("--markdown", markdown, "As Markdown tables");

    // A word that is no command is named, instead of the parser's "a subcommand is required".
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* c) { return c->check_name(argv[1]); }).empty()) {
        std::cerr << "korin-sim: " << korin::sim::say(korin::sim::message::not_a_command, {argv[1]}) << '\n';
        return status_error;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every mistake on the command line is "could not run".
        return app.exit(e) == 0 ? 0 : status_error;
    }
    options.plugin_given = plugin_option->count() > 0;
    replaying.plugin_given = replay_plugin_option->count() > 0;

    try {
        if (*run_command) return run(options);
        if (*import_command) return import_log(import);
        if (*replay_command) return replay(replaying);
        if (*check_command) {
            std::error_code error;
            if (std::filesystem::is_directory(check_file, error)) {
                std::cerr << "korin-sim: " << korin::sim::say(korin::sim::message::check_folder, {text_of(check_file)}) << '\n';
                return status_error;
            }
            return korin::sim::check_unit_specification(check_file, strict, std::cout);
        }
        if (*indices_command) {
            korin::sim::write_indices(std::cout, markdown);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }
    return status_error;
}
