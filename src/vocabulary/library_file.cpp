// The plug-in's own files beside it.
#include "vocabulary/library_file.h"

#include <type_traits>

#include "platform/utf8.h"

namespace korin {

// Windows keeps paths in UTF-16. Linux keeps them as bytes, normally UTF-8, counted here
// as the name Windows would be given for them: one unit per character, two beyond the Basic
// Multilingual Plane, one for a byte that is no UTF-8 (which becomes U+FFFD there).
namespace {

template <typename Name>
std::size_t utf16_units_of(const Name& name) {
    if constexpr (std::is_same_v<typename Name::value_type, wchar_t>)
        return name.size();
    else
        return platform::utf16_length(name);
}

}  // namespace

std::size_t utf16_units(const std::filesystem::path& file) { return utf16_units_of(file.native()); }

std::filesystem::path library_file(const std::filesystem::path& folder, std::string_view name) {
    if (folder.empty()) return {};
    std::filesystem::path file = folder / name;
    if (utf16_units(file) + 1 > library_path_limit) return {};
    return file;
}

}  // namespace korin
