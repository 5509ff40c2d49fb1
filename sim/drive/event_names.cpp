// The protection events' words.
#include "sim/drive/event_names.h"

namespace korin::sim {

// Searches the event tables row by row to turn a scenario's word into its enumerator, and gives a
// source's text for the user.
std::optional<event_kind> event_kind_named(std::string_view name) {
    for (const event_kind_row& row : event_kinds)
        if (row.name == name) return row.kind;
    return std::nullopt;
}

std::optional<event_source> event_source_named(std::string_view name) {
    for (const event_source_row& row : event_sources)
        if (row.name == name) return row.source;
    return std::nullopt;
}

std::string event_source_text(event_source source, language in) {
    const event_source_row& row = row_of(source);
    // A source without a message keeps its table name in either language.
    return row.words ? say_in(in, *row.words) : std::string(row.name);
}

}  // namespace korin::sim
