// korin-sim indices: the panel, sound and key tables for cab authors.
#pragma once

#include <ostream>

namespace korin::sim {

void write_indices(std::ostream& out, bool markdown);

}  // namespace korin::sim
