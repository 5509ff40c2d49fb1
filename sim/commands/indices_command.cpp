// korin-sim indices.
#include "sim/commands/indices_command.h"

#include <iostream>

#include "sim/tools/indices.h"

namespace korin::sim {

// Prints the index tables to standard output, as Markdown when asked, and returns 0.
int indices_command(const indices_command_options& options) {
    write_indices(std::cout, options.markdown);
    return 0;
}

}  // namespace korin::sim
