// korin-sim check: a unit specification file as the plug-in reads it.
#pragma once

#include <ostream>
#include <string>

namespace korin::sim {

// Prints what the plug-in takes from the file, or why it would end the host process;
// returns the exit status: 0 accepted, 1 refused.
int check_unit_specification(const std::string& path, std::ostream& out);

}  // namespace korin::sim
