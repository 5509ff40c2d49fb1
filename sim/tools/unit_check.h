// korin-sim check: a unit specification file as the plug-in reads it, with what each
// silent mistake means for the train.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/unit_parameters.h"

namespace korin::sim {

// A remark on one line of the file. A note explains a value the plug-in takes other than
// its author probably meant (ignored, read as 0, a default); a warning says how a value
// the plug-in accepts will make the train misbehave in the cab.
struct unit_diagnostic {
    std::size_t line = 0;  // 1-based line of the file
    bool warning = false;
    std::string text;
};

// One row of what the plug-in takes: the key (or the notch), the value, where it came from.
struct unit_check_row {
    std::string label;
    std::string value;
    std::string from;
};

struct unit_check_report {
    unit_specification_result reading;  // the plug-in's own verdict and values
    std::vector<unit_check_row> rows;   // empty when the file is refused
    std::vector<unit_diagnostic> diagnostics;  // in file order
    std::size_t warnings() const;
};

// Pure: the report for a file's text.
unit_check_report check_unit_text(std::string_view text);

// Why the plug-in refuses a file, in the user's language; path names a file it cannot open.
std::string refusal_text(const unit_specification_result& reading, std::string_view path);

// "note: line 4: ..." or "warning: line 4: ...".
std::string diagnostic_text(const unit_diagnostic& diagnostic);

// Where file is a train's own unit_specification.cfg whose folder's path, with the file's
// name, is longer than the host's path buffer holds: why the plug-in loaded from that
// folder would not find it. Nothing for a file of another name, or within the bound.
std::optional<std::string> folder_path_problem(const std::filesystem::path& file);

// Prints what the plug-in takes from the file, or why it would end the host process, and
// the notes and warnings; returns the exit status: 0 accepted, 1 refused, or accepted with
// warnings when strict, 2 not checked (beyond korin-sim's own bound, which is no verdict on
// what the plug-in does).
int check_unit_specification(const std::filesystem::path& path, bool strict, std::ostream& out);

}  // namespace korin::sim
