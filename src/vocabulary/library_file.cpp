// The plug-in's own files beside it.
#include "vocabulary/library_file.h"

#include <type_traits>

namespace korin {

// Windows keeps paths in UTF-16. Linux keeps them as bytes, normally UTF-8, counted here
// as Windows would: one unit per character, two beyond the Basic Multilingual Plane; a
// stray byte counts as one character and never throws.
std::size_t utf16_units(const std::filesystem::path& file) {
    const auto& name = file.native();
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
        return name.size();
    } else {
        std::size_t units = 0;
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte & 0xC0) != 0x80) ++units;  // not a continuation byte
            if (byte >= 0xF0) ++units;           // four bytes: a surrogate pair
        }
        return units;
    }
}

std::filesystem::path library_file(const std::filesystem::path& folder, std::string_view name) {
    if (folder.empty()) return {};
    std::filesystem::path file = folder / name;
    if (utf16_units(file) + 1 > library_path_limit) return {};
    return file;
}

}  // namespace korin
