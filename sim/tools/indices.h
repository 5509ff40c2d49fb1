// korin-sim indices: the panel, sound and key tables for cab authors.
#pragma once

#include <ostream>
#include <string_view>

namespace korin::sim {

// What docs/cab.md says of a panel or sound entry beyond its name and meaning: the values
// it takes and the device that writes it, by which the document and the report group it.
struct cab_entry_note {
    std::string_view values;
    std::string_view written_by;
    std::string_view values_ja;
    std::string_view written_by_ja;
};
cab_entry_note panel_note(std::string_view name);
cab_entry_note sound_note(std::string_view name);

void write_indices(std::ostream& out, bool markdown);

}  // namespace korin::sim
