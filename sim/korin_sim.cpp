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
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/user_interface.h"
#include "sim/commands/check_command.h"
#include "sim/commands/command_line_words.h"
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

using korin::sim::message;
using korin::sim::say;
using korin::sim::status_error;
using std::filesystem::path;

// The korin version, the host interface version the plug-in implements, and the licence
// under which vehicle authors ship it.
std::string version_text() {
    return std::string("korin ") + KORIN_VERSION + ", host interface version 0x" +
           korin::platform::hexadecimal(static_cast<std::uint32_t>(korin::plugin_version), 8,
                                        korin::platform::hex_letters::lower)
               .str() +
           "\nMIT License (LICENSE.txt), copyright (c) 2026 the korin authors";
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
    CLI::App app{say(message::help_program), "korin-sim"};
    app.require_subcommand(1);
    // A path beginning with / (Git Bash, MSYS) is a path, on Windows too: options start with -.
    app.allow_windows_style_options(false);
    app.set_help_flag("-h,--help", say(message::help_help));
    app.set_version_flag("--version", version_text(), say(message::help_version));
    std::string language_option;
    app.add_option("--lang", language_option,
                   say(message::help_lang))
        ->check(CLI::IsMember({"en", "ja"}));
    app.fallthrough();

    korin::sim::run_command_options options;
    CLI::App* run_command = app.add_subcommand(
        "run", say(message::help_run));
    run_command->add_option_function<std::string>("SCENARIO", as_path(options.scenario),
                                                  say(message::help_scenario));
    CLI::Option* plugin_option = run_command->add_option_function<std::string>(
        "--plugin", as_path(options.plugin), say(message::help_plugin));
    run_command->add_option_function<std::string>("--trace", as_optional_path(options.trace),
                                                  say(message::help_trace));
    run_command->add_option_function<std::string>("--plot", as_optional_path(options.plot),
                                                  say(message::help_plot));
    run_command->add_option_function<std::string>("--report", as_optional_path(options.report),
                                                  say(message::help_report));
    run_command->add_option_function<std::string>(
        "--log", as_optional_path(options.log),
        say(message::help_log));
    run_command->add_flag("--quiet", options.quiet, say(message::help_quiet));
    run_command->add_option_function<std::string>("--record", as_optional_path(options.record),
                            say(message::help_record));

    korin::sim::replay_command_options replaying;
    CLI::App* replay_command = app.add_subcommand(
        "replay", say(message::help_replay));
    replay_command
        ->add_option_function<std::string>("RECORDING", as_path(replaying.recording),
                                           say(message::help_recording))
        ->required();
    CLI::Option* replay_plugin_option = replay_command->add_option_function<std::string>(
        "--plugin", as_path(replaying.plugin), say(message::help_plugin));
    replay_command->add_option_function<std::string>("--unit-specification", as_optional_path(replaying.unit_specification),
                                                     say(message::help_unit_specification));
    replay_command->add_option_function<std::string>("--trace", as_optional_path(replaying.trace),
                                                     say(message::help_trace));
    replay_command->add_option_function<std::string>("--plot", as_optional_path(replaying.plot),
                                                     say(message::help_plot));
    replay_command->add_option_function<std::string>("--report", as_optional_path(replaying.report),
                                                     say(message::help_report));
    replay_command->add_flag("--quiet", replaying.quiet, say(message::help_replay_quiet));

    korin::sim::import_command_options import;
    import.program = arguments[0];
    CLI::App* import_command = app.add_subcommand(
        "import", say(message::help_import));
    import_command->add_option_function<std::string>("LOG", as_path(import.log), say(message::help_log_file))
        ->required();
    import_command->add_option("--run", import.run, say(message::help_run_number));
    import_command->add_flag("--list", import.list, say(message::help_list));
    import_command->add_option("--speed", import.speed_kmh, say(message::help_speed));
    import_command->add_option_function<std::string>("--out", as_path(import.out),
                                                     say(message::help_out));
    CLI::Option* force = import_command->add_flag("--force", import.force, say(message::help_force));
    import_command->add_flag("--update", import.update, say(message::help_update))
        ->excludes(force);

    korin::sim::check_command_options check;
    CLI::App* check_command = app.add_subcommand(
        "check", say(message::help_check));
    check_command->add_option_function<std::string>("FILE", as_path(check.file), say(message::help_check_file))
        ->required();
    check_command->add_flag("--strict", check.strict, say(message::help_strict));

    korin::sim::indices_command_options indices;
    CLI::App* indices_command =
        app.add_subcommand("indices", say(message::help_indices));
    indices_command->add_flag("--markdown", indices.markdown, say(message::help_markdown));
    korin::sim::speak_users_language(app);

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
