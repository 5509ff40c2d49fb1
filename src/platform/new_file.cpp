// The part of a new file that every system shares: its names and the handle it owns.
#include "platform/new_file.h"

#include <string>

#include "platform/number_text.h"
#include "platform/path_text.h"

namespace korin::platform {

new_file::~new_file() { close(); }
new_file::new_file(new_file&& other) noexcept : handle_(other.handle_) { other.handle_ = closed; }
new_file& new_file::operator=(new_file&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = closed;
    }
    return *this;
}

new_file new_file::create(const std::filesystem::path& folder, std::string_view stem, std::string_view suffix) {
    new_file made;
    if (folder.empty()) return made;
    for (int n = 1; n <= 999; ++n) {
        std::string name(stem);
        if (n > 1) name.append(1, '-').append(decimal(n));
        name += suffix;
        // The folder comes as the system gave it; the name is UTF-8, made wide on Windows.
        const open_outcome outcome = open_new(folder / path_from_text(name), made.handle_);
        if (outcome != open_outcome::taken) return made;
    }
    return made;
}

}  // namespace korin::platform
