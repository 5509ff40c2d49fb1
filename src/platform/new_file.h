// A file made anew for writing, held by its system handle, so that writing to it never
// allocates: the plug-in writes its recording from inside frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace korin::platform {

class new_file {
public:
    new_file() = default;
    ~new_file();
    new_file(new_file&& other) noexcept;
    new_file& operator=(new_file&& other) noexcept;
    new_file(const new_file&) = delete;
    new_file& operator=(const new_file&) = delete;

    // A file that did not exist before, in folder, named stem + suffix or, when that is
    // taken, stem-2 + suffix, stem-3 ...; never one that exists. Not open when the folder
    // is missing or nothing can be made in it.
    static new_file create(const std::filesystem::path& folder, std::string_view stem, std::string_view suffix);

    bool is_open() const { return handle_ != closed; }
    // All count bytes, or false (the disk full, the file gone); never allocates.
    bool write(const void* bytes, std::size_t count);
    void close();

private:
    static constexpr std::intptr_t closed = -1;
    enum class open_outcome { opened, taken, failed };
    // Makes the file at path, which must not exist, into handle; the system's part.
    static open_outcome open_new(const std::filesystem::path& path, std::intptr_t& handle);

    std::intptr_t handle_ = closed;
};

}  // namespace korin::platform
