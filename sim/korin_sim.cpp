// korin-sim: runs the korin plug-in without the train simulator, exactly as the host
// calls it, on a scripted drive, and says what happened and whether it was expected.
//
//   korin-sim run [SCENARIO] [--plugin PATH] [--trace FILE.csv] [--plot FILE.svg] [--report FILE.html] [--log FILE] [--quiet]
//   korin-sim import LOG [--run N] [--list] [--speed KMH] [--out FILE]
//   korin-sim check FILE [--strict]
//   korin-sim indices [--markdown]
//   korin-sim --version
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "vocabulary/host_records.h"
#include "vocabulary/unit_parameters.h"
#include "sim/beacon_log.h"
#include "sim/beacon_log_import.h"
#include "sim/indices.h"
#include "sim/plot_svg.h"
#include "sim/plugin_folder.h"
#include "sim/plugin_loader.h"
#include "sim/report_html.h"
#include "platform/program_folder.h"
#include "sim/runner.h"
#include "sim/scenario.h"
#include "sim/trace_csv.h"
#include "sim/unit_check.h"

namespace {

constexpr int status_failed = 1;  // an expectation failed, or check refused the file
constexpr int status_error = 2;   // the drive could not be run

// The plug-in ends the process itself on a fatal error; say so instead of ending quietly.
bool inside_plugin = false;
void plugin_ended_process() {
    if (!inside_plugin) return;
    std::cerr << "korin-sim: the plug-in ended the process during the drive\n";
    std::_Exit(3);
}

template <typename Writer>
bool write_output(const std::string& path, const korin::sim::drive_record& record, Writer writer) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    // Binary, so that every platform writes the same bytes.
    std::ofstream out(file, std::ios::binary);
    if (out) writer(record, out);
    out.close();
    if (!out) {
        std::cerr << "korin-sim: cannot write " << path << '\n';
        return false;
    }
    return true;
}

// What check says of the drive's unit specification, before the drive; with --quiet only
// its warnings.
void print_unit_diagnostics(const korin::sim::scenario& drive, bool quiet) {
    const auto report = korin::sim::check_unit_text(drive.train.unit_specification);
    bool first = true;
    for (const auto& d : report.diagnostics) {
        if (quiet && !d.warning) continue;
        if (first)
            std::cout << "unit specification, " << drive.train.unit_specification_from
                      << (drive.train.unit_specification_line > 0 ? " (lines counted from the start of the inline text)"
                                                                   : "")
                      << ":\n";
        first = false;
        std::cout << "  " << korin::sim::diagnostic_text(d) << '\n';
    }
}

// The korin version and the host interface version the plug-in implements.
std::string version_text() {
    std::ostringstream text;
    text << "korin " << KORIN_VERSION << ", host interface version 0x" << std::hex << std::setw(8)
         << std::setfill('0') << korin::plugin_version;
    return text.str();
}

// The log the plug-in wrote in its private folder, copied out once it has closed it.
void keep_log(const korin::sim::plugin_folder& folder, const std::string& path) {
    const std::filesystem::path file(path);
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::copy_file(folder.log_file(), file, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("cannot write the beacon log to " + path + ": " + error.message());
}

struct import_options {
    std::string log;
    std::string out;
    bool list = false;
    std::optional<std::size_t> run;
    double speed_kmh = 80.0;
};

// Exit status: 0 written, 1 the log cannot be imported, 2 the scenario cannot be written.
int import_log(const import_options& options) {
    using namespace korin::sim;
    std::ifstream in(options.log, std::ios::binary);
    if (!in) {
        std::cerr << "korin-sim: " << options.log << ": cannot open the beacon log\n";
        return status_failed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    imported_scenario imported;
    try {
        const auto runs = read_beacon_log(text.str(), options.log);
        if (options.list) {
            std::cout << list_runs(runs);
            return 0;
        }
        imported = import_beacon_log(runs, options.log, {options.run, options.speed_kmh});
    } catch (const beacon_log_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_failed;
    }
    for (const std::string& n : imported.notes) std::cerr << "note: " << n << '\n';
    std::error_code same_error;
    if (!options.out.empty() && std::filesystem::equivalent(options.out, options.log, same_error)) {
        std::cerr << "korin-sim: " << options.out << " is the beacon log itself; write the scenario elsewhere\n";
        return status_error;
    }
    if (options.out.empty()) {
        std::cout << imported.text;
        return 0;
    }
    std::ofstream out(options.out, std::ios::binary);
    out << imported.text;
    out.close();
    if (!out) {
        std::cerr << "korin-sim: cannot write " << options.out << '\n';
        return status_error;
    }
    std::cout << "wrote " << options.out << "; run it with: korin-sim run " << options.out << '\n';
    return 0;
}

struct run_options {
    std::string scenario;
    std::string plugin;
    std::string trace;
    std::string plot;
    std::string report;
    std::string log;  // keep the beacon log the plug-in wrote
    bool quiet = false;
};

int run(const run_options& options) {
    using namespace korin::sim;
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
        std::cerr << "korin-sim: " << drive.train.unit_specification_from
                  << ": the unit specification would make the plug-in end the host process with "
                     "\"occured general error..\": "
                  << unit.diagnostic
                  << (drive.train.unit_specification_line > 0 && unit.diagnostic.find("line ") != std::string::npos
                          ? " (lines counted from the start of the inline text)"
                          : "")
                  << '\n';
        return status_error;
    }
    print_unit_diagnostics(drive, options.quiet);

    std::filesystem::path plugin = options.plugin;
    if (plugin.empty()) plugin = korin::platform::program_folder() / KORIN_PLUGIN_FILE_NAME;

    drive_outcome outcome;
    try {
        const plugin_folder folder(plugin, drive.train.unit_specification,
                                   drive.train.log_present || !options.log.empty());
        std::optional<plugin_loader> loading;
        try {
            loading.emplace(folder.library().string());
        } catch (const std::runtime_error& e) {
            // Name the user's file, not the private copy.
            std::string why = e.what();
            const std::string copy = folder.library().string();
            for (auto at = why.find(copy); at != std::string::npos; at = why.find(copy, at + 1))
                why.replace(at, copy.size(), plugin.string());
            throw std::runtime_error(why);
        }
        plugin_loader& loaded = *loading;
        if (!options.quiet) {
            std::ostringstream version;
            version << std::hex << loaded.GetPluginVersion();
            std::cout << "plug-in: " << plugin.string() << " (interface version 0x" << version.str() << ")\n";
        }
        inside_plugin = true;
        outcome = run_drive(drive, loaded);
        inside_plugin = false;
        if (!options.log.empty()) keep_log(folder, options.log);
    } catch (const std::exception& e) {
        inside_plugin = false;
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }

    const auto results = evaluate(drive, outcome);
    write_summary(drive, outcome, results, options.quiet, std::cout);
    bool written = true;
    if (!options.trace.empty()) written = write_output(options.trace, outcome.record, write_trace_csv) && written;
    if (!options.plot.empty()) written = write_output(options.plot, outcome.record, write_plot_svg) && written;
    if (!options.report.empty())
        written = write_output(options.report, outcome.record, [&](const drive_record&, std::ostream& out) {
            write_report(drive, outcome, results, out);
        }) && written;
    if (!written) return status_error;
    for (const auto& r : results)
        if (!r.met) return status_failed;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::atexit(plugin_ended_process);

    CLI::App app{"Runs the korin plug-in as the host train simulator does, on a scripted drive.", "korin-sim"};
    app.require_subcommand(1);
    app.set_version_flag("--version", version_text(), "Print the korin version and the host interface version");

    run_options options;
    CLI::App* run_command = app.add_subcommand(
        "run", "Drive a scenario through the plug-in and check its expectations (exit 1 when one fails)");
    run_command->add_option("SCENARIO", options.scenario, "Scenario file (TOML); without it, the built-in drive");
    run_command->add_option("--plugin", options.plugin, "The plug-in to load (default: the korin library beside this program)");
    run_command->add_option("--trace", options.trace, "Write every frame to this CSV file");
    run_command->add_option("--plot", options.plot, "Draw the drive into this SVG file");
    run_command->add_option("--report", options.report, "Write the drive as one HTML page to look at in a browser");
    run_command->add_option("--log", options.log,
                            "Put an empty log.txt beside the plug-in and keep the beacon log it writes in this file");
    run_command->add_flag("--quiet", options.quiet, "Print only warnings, failed expectations and the verdict");

    import_options import;
    CLI::App* import_command = app.add_subcommand(
        "import", "Write a scenario from a beacon log the plug-in wrote in the host (exit 1 if the log is refused)");
    import_command->add_option("LOG", import.log, "The log.txt from beside the plug-in")->required();
    import_command->add_option("--run", import.run, "Which run of the log, counted from 1 (default: the last)");
    import_command->add_flag("--list", import.list, "List the runs with their beacons instead");
    import_command->add_option("--speed", import.speed_kmh, "The driver's line speed, km/h (default 80)");
    import_command->add_option("--out", import.out, "Write the scenario to this file (default: print it)");

    std::string check_file;
    CLI::App* check_command = app.add_subcommand(
        "check", "Read a unit specification file as the plug-in does and print what it takes (exit 1 if refused)");
    check_command->add_option("FILE", check_file, "The unit_specification.cfg to read")->required();
    bool strict = false;
    check_command->add_flag("--strict", strict, "Fail (exit 1) on warnings too");

    bool markdown = false;
    CLI::App* indices_command =
        app.add_subcommand("indices", "Print the panel, sound and key tables the plug-in uses");
    indices_command->add_flag("--markdown", markdown, "As Markdown tables");

    CLI11_PARSE(app, argc, argv);

    try {
        if (*run_command) return run(options);
        if (*import_command) return import_log(import);
        if (*check_command) return korin::sim::check_unit_specification(check_file, strict, std::cout);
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
