// korin-sim check.
#include "sim/commands/check_command.h"

#include <iostream>

#include "platform/path_text.h"
#include "sim/commands/exit_status.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/tools/unit_check.h"

namespace korin::sim {

// The error_code form of is_directory gives false instead of throwing, so a path that cannot be
// looked at, a missing one included, goes on to check_unit_specification, whose result becomes the
// exit status.
int check_command(const check_command_options& options) {
    std::error_code error;
    if (std::filesystem::is_directory(options.file, error)) {
        std::cerr << "korin-sim: " << say(message::check_folder, {quoted_path(options.file)}) << '\n';
        return status_error;
    }
    return check_unit_specification(options.file, options.strict, std::cout);
}

}  // namespace korin::sim
