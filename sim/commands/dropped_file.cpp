// The command for a dropped file, chosen by the file's kind.
#include "sim/commands/dropped_file.h"

#include <string_view>
#include <system_error>

#include "platform/path_text.h"
#include "vocabulary/recording_format.h"

namespace korin::sim {

// Turns a file's extension into the words of a command line, so DRIVE.TOML gives run and
// file_text. A failed look at the file gives the empty list too, since this is_regular_file does
// not throw.
std::vector<std::string> dropped_file_arguments(const std::filesystem::path& file, const std::string& file_text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    std::string kind = platform::path_text(file.extension());
    // Folds ASCII letters by hand, whatever the locale; other bytes stay as they are.
    for (char& c : kind)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (kind == ".cfg") return {"check", file_text};
    if (kind == ".toml") return {"run", file_text};
    if (kind == recording::file_suffix) return {"replay", file_text};
    if (kind == ".txt" || kind == ".log") return {"import", file_text, "--list"};
    return {};
}

}  // namespace korin::sim
