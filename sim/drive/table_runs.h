// A scenario's text cut where its repeated tables ([[beacon]], [[action]], ...) stand, so that
// they are read a stretch at a time: a parsed TOML tree is many times its text, and a long
// imported route's whole tree would be the largest thing korin-sim ever held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korin::sim {

// Whole tables of one array, side by side in the text, from the start of a line.
struct table_run {
    std::string_view text;
    std::uint32_t first_line = 1;  // the line of its first header in the whole text
    std::size_t tables = 0;
};

struct cut_tables {
    // The text without the runs, each of their lines left empty, so that every line keeps its number.
    std::string rest;
    // By name, in the order the names were asked for; each in text order.
    std::vector<std::vector<table_run>> runs;
};

// Cuts out every table headed exactly [[name]] (blanks and a comment allowed around it)
// for the given names, into runs of at most run_bytes (a longer table is a run of its
// own). Strings, multi-line strings and arrays spanning lines are read past, so that
// nothing inside a value counts as a header. The text need not be valid TOML: what the
// cut makes of a broken one is for the parser to refuse, piece by piece.
cut_tables cut_table_runs(std::string_view text, const std::vector<std::string_view>& names, std::size_t run_bytes);

}  // namespace korin::sim
