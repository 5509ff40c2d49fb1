// korin-sim: runs the korin plug-in without the train simulator, exactly as the host
// calls it, on a scripted drive, and says what happened and whether it was expected.
// This file reads the command line and hands it to the command; each command is a file of
// its own in sim/commands.
//
//   korin-sim run [SCENARIO] [--plugin PATH] [--trace FILE.csv] [--plot FILE.svg] [--report FILE.html] [--log FILE] [--record FILE.krec] [--quiet]
//   korin-sim replay RECORDING [--plugin PATH] [--unit-specification CFG] [--trace FILE.csv] [--plot FILE.svg] [--report FILE.html] [--quiet]
//   korin-sim import LOG [--run N] [--list] [--speed KMH] [--out FILE]
//   korin-sim check FILE [--strict]
//   korin-sim indices [--markdown]
//   korin-sim --version
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/user_interface.h"
#include "sim/commands/check_command.h"
#include "sim/commands/dropped_file.h"
#include "sim/commands/exit_status.h"
#include "sim/commands/import_command.h"
#include "sim/commands/indices_command.h"
#include "sim/commands/replay_command.h"
#include "sim/commands/run_command.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "vocabulary/host_records.h"

namespace {

using korin::sim::status_error;
using std::filesystem::path;

// The korin version and the host interface version the plug-in implements.
std::string version_text() {
    std::ostringstream text;
    text << "korin " << KORIN_VERSION << ", host interface version 0x" << std::hex << std::setw(8)
         << std::setfill('0') << korin::plugin_version;
    return text.str();
}

int korin_sim(std::vector<std::string> arguments) {
    // The user's language, unless --lang says otherwise (read before the parser, so that
    // its own mistakes are told in it too).
    korin::sim::choose_language(korin::sim::language_of_user(korin::platform::user_interface_language()));
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--lang")
            if (const auto chosen = korin::sim::language_named(arguments[i + 1])) korin::sim::choose_language(*chosen);
    // Started with nothing, as by a double-click: what it does and how to start it.
    if (arguments.size() == 1) {
        std::cout << korin::sim::say(korin::sim::message::usage) << '\n';
        return status_error;
    }
    // A file dropped on the program: the command for its kind.
    if (arguments.size() == 2) {
        std::vector<std::string> dropped =
            korin::sim::dropped_file_arguments(korin::platform::path_from_text(arguments[1]), arguments[1]);
        if (!dropped.empty()) {
            dropped.insert(dropped.begin(), arguments[0]);
            arguments = dropped;
        }
    }
    std::vector<char*> utf8_argv;
    for (std::string& a : arguments) utf8_argv.push_back(a.data());
    int argc = static_cast<int>(utf8_argv.size());
    char** argv = utf8_argv.data();
    const auto as_path = [](path& into) {
        return [&into](const std::string& text) { into = korin::platform::path_from_text(text); };
    };
    const auto as_optional_path = [](std::optional<path>& into) {
        return [&into](const std::string& text) { into = korin::platform::path_from_text(text); };
    };
    CLI::App app{"Runs the korin plug-in as the host train simulator does, on a scripted drive.", "korin-sim"};
    app.require_subcommand(1);
    // A path beginning with / (Git Bash, MSYS) is a path, on Windows too: options start with -.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", version_text(), "Print the korin version and the host interface version");
    std::string language_option;
    app.add_option("--lang", language_option,
                   "The language of korin-sim's messages and of indices: en or ja (default: the user's language)")
        ->check(CLI::IsMember({"en", "ja"}));
    app.fallthrough();

    korin::sim::run_command_options options;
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

    korin::sim::replay_command_options replaying;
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

    korin::sim::import_command_options import;
    import.program = arguments[0];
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

    korin::sim::check_command_options check;
    CLI::App* check_command = app.add_subcommand(
        "check", "Read a unit specification file as the plug-in does and print what it takes (exit 1 if refused)");
    check_command->add_option_function<std::string>("FILE", as_path(check.file), "The unit_specification.cfg to read")
        ->required();
    check_command->add_flag("--strict", check.strict, "Fail (exit 1) on warnings too");

    korin::sim::indices_command_options indices;
    CLI::App* indices_command =
        app.add_subcommand("indices", "Print the panel, sound and key tables the plug-in uses");
    indices_command->add_flag("--markdown", indices.markdown, "As Markdown tables");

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
        if (*run_command) return korin::sim::run_command(options);
        if (*import_command) return korin::sim::import_command(import);
        if (*replay_command) return korin::sim::replay_command(replaying);
        if (*check_command) return korin::sim::check_command(check);
        if (*indices_command) return korin::sim::indices_command(indices);
    } catch (const std::exception& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return status_error;
    }
    return status_error;
}
}  // namespace

int main(int argc, char** argv) {
    korin::platform::show_utf8_on_console();
    // Whatever a file or a name holds, the terminal gets UTF-8 with its control characters shown.
    korin::sim::terminal_filter shown_out(std::cout);
    korin::sim::terminal_filter shown_errors(std::cerr);
    // UTF-8 from here on, on every platform.
    const int status = korin_sim(korin::platform::command_line_arguments(argc, argv));
    // A window of its own closes as the program ends: it stays until the user has read it.
    if (korin::platform::console_of_its_own()) {
        std::cout << '\n' << korin::sim::say(korin::sim::message::press_any_key) << std::flush;
        korin::platform::wait_for_a_key();
    }
    return status;
}
