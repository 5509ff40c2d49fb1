// Event sources in words.
#include "sim/output/event_source_text.h"

namespace korin::sim {

std::string event_source_text(event_source source, language in) {
    const event_source_row& row = row_of(source);
    return row.words ? say_in(in, *row.words) : std::string(row.name);
}

}  // namespace korin::sim
