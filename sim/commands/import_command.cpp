// korin-sim import.
#include "sim/commands/import_command.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/command_line.h"
#include "platform/path_text.h"
#include "sim/commands/exit_status.h"
#include "sim/drive/scenario.h"
#include "sim/host/input_file.h"
#include "sim/output/output_file.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "sim/tools/beacon_log.h"
#include "sim/tools/beacon_log_import.h"
#include "sim/tools/scenario_update.h"

namespace korin::sim {

// Turns one run of a beacon log into a scenario, or lists the log's runs and stops there. The
// speed is checked first, then the log is read into route, whose notes go to standard error and so
// stay out of a scenario sent to standard output. With options.out set, the scenario goes to that
// file, written afresh or with its imported part renewed, once the checks on the path have passed.
int import_command(const import_command_options& options) {
    // The names as the messages and the scenario show them; the files by their paths.
    const std::string log_name = quoted_path(options.log);
    const std::string out_name = quoted_path(options.out);
    // Put as a negated range so that NaN, which fails both comparisons, is refused as well.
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
    const import_options wanted{options.run, options.speed_kmh};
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
        std::cerr << say(message::import_note, {say(message::notes_more, {decimal(route->notes_left_out)})})
                  << '\n';
    // A route that is not whole is still written; the caller learns of it from status_failed and
    // the notes.
    const int written = route->whole ? 0 : status_failed;
    // --force and --update play no part on standard output, as this returns before they are looked
    // at.
    if (options.out.empty()) {
        write_scenario(*route, log_name, wanted, std::cout);
        return written;
    }
    // Compares the files themselves, so another spelling of the log's path or a link to it is
    // caught. A missing options.out gives false, and error is not looked at.
    if (std::filesystem::equivalent(options.out, options.log, error)) {
        std::cerr << "korin-sim: " << say(message::out_is_log, {out_name}) << '\n';
        return status_error;
    }
    // symlink_status does not follow links, so a dangling link counts as existing. So does a path
    // whose status cannot be read, since its type is then none and not not_found.
    const bool exists = std::filesystem::symlink_status(options.out, error).type() !=
                        std::filesystem::file_type::not_found;
    if (exists && !options.force && !options.update) {
        std::cerr << "korin-sim: " << say(message::out_exists, {out_name}) << '\n';
        return status_error;
    }
    try {
        std::string renewed;
        // The new text is built in memory first, because the old file is its source. --update wins
        // over --force here; with no file there, the whole scenario is written instead.
        if (exists && options.update) {
            const std::string old_text = read_input(options.out, say(message::input_scenario_file), largest_scenario_bytes);
            std::ostringstream part;
            write_imported_part(*route, log_name, wanted, part);
            const renewed_scenario r = renew_imported_part(old_text, part.str(), route->start_m, out_name);
            // The update goes on all the same. With start_m at 1500 the note names 1700.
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
    // The command to run it, to paste as it is: the program as the user started it.
    const std::string run_it = platform::quoted_argument(options.program) + " run " +
                               platform::quoted_argument(platform::path_text(options.out));
    std::cout << say(exists && options.update ? message::updated_scenario : message::wrote_scenario, {out_name, run_it})
              << '\n';
    return written;
}

}  // namespace korin::sim
