// The plug-in's vocabulary as Markdown tables, for vehicle and route authors.
#pragma once

#include <ostream>

namespace korin::sim {

void write_vocabulary(std::ostream& out);

}  // namespace korin::sim
