// The tables come straight from the plug-in's own vocabulary.
#include "sim/indices.h"

#include <string>
#include <vector>

#include "frame/signals.h"
#include "sim/number_text.h"

namespace korin::sim {

namespace {

using table = std::vector<std::vector<std::string>>;

// rows[0] is the heading. Plain text needs it to be there, since front() is called on rows, and
// sizes its columns by it, so no row may have more cells than the heading. Markdown takes each row
// at its own length.
void write_table(std::ostream& out, const std::string& title, const table& rows, bool markdown) {
    if (markdown) {
        out << "## " << title << "\n\n";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out << '|';
            for (const std::string& cell : rows[r]) out << ' ' << cell << " |";
            out << '\n';
            // Markdown needs a rule directly under the heading, with one mark per heading cell.
            if (r == 0) {
                out << '|';
                for (std::size_t c = 0; c < rows[r].size(); ++c) out << "---|";
                out << '\n';
            }
        }
        out << '\n';
        return;
    }
    out << title << "\n";
    std::vector<std::size_t> width(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows) {
        std::string line = " ";
        // Column 0 is a number in both layouts. Column 2 is one just in the four-column layout of
        // array_rows, where it holds the default; in the three-column key table it is text. A
        // column added to either table means revisiting this test.
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Numbers right-aligned, words left-aligned; the last column is not padded.
            const bool number = c == 0 || (c == 2 && rows.front().size() == 4);
            const std::string& cell = row[c];
            if (c + 1 == row.size())
                line += " " + cell;
            else if (number)
                line += " " + padded(cell, width[c]);
            else
                line += " " + cell + std::string(width[c] - cell.size(), ' ');
        }
        out << line << '\n';
    }
    out << '\n';
}

template <std::size_t n>
table array_rows(const std::array<host_array_row, n>& rows) {
    // write_table knows the default by its position, so it has to stay at index 2.
    table t{{"index", "name", "default", "what drives it"}};
    for (const host_array_row& row : rows)
        t.push_back({std::to_string(row.index), "\"" + std::string(row.signal.name.text()) + "\"",
                     shortest(row.signal.default_value), std::string(row.signal.meaning)});
    return t;
}

}  // namespace

void write_indices(std::ostream& out, bool markdown) {
    write_table(out, "Panel array (" + std::to_string(panel::rows.size()) + " entries, written in every frame)",
                array_rows(panel::rows), markdown);
    write_table(out, "Sound array (" + std::to_string(sound::rows.size()) + " entries, written in every frame)",
                array_rows(sound::rows), markdown);
    // The blank line at the end separates this paragraph from the heading of the key table.
    out << "Sound values: " << shortest(sound_value::silent) << " silent, " << shortest(sound_value::continuous)
        << " continuous, " << shortest(sound_value::play_once) << " play once, " << shortest(sound_value::no_change)
        << " no change.\n\n";
    table keys{{"key number", "key", "used for"}};
    // The number printed is the position in key::table, so reordering that table renumbers the
    // keys.
    for (std::size_t i = 0; i < key::table.size(); ++i)
        keys.push_back({std::to_string(i), "\"" + std::string(key::table[i].name.text()) + "\"",
                        std::string(key::table[i].meaning)});
    write_table(out, "Cab keys (the host's key numbers)", keys, markdown);
}

}  // namespace korin::sim
