// Inputs checked for their kind and size before they are read.
#include "sim/host/input_file.h"

#include <cerrno>
#include <system_error>

#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/text/system_reason.h"
#include "sim/text/number_text.h"
#include "platform/path_text.h"

namespace korin::sim {

namespace {

// Opens an input only once its kind is known to be a regular file, and reads it whole under a size
// bound. The reader goes through the opener first, then checks the size twice: as the file system
// reports it, and again as the bytes arrive.
std::string megabytes(std::uintmax_t bytes) {
    // Small sizes are given in bytes, as one decimal of a megabyte would show 40000 bytes as 0.0
    // MB.
    if (bytes < (1u << 20)) return say(message::input_bytes, {decimal(bytes)});
    return fixed(static_cast<double>(bytes) / (1u << 20), 1) + " MB";
}

}  // namespace

std::ifstream open_input(const std::filesystem::path& path, std::string_view what) {
    const std::string name = quoted_text(platform::path_text(path));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Asked before error, because a missing file may set error too and would then get the general
    // message.
    if (status.type() == std::filesystem::file_type::not_found)
        throw input_error(say(message::input_no_such_file, {name, what}));
    if (status.type() == std::filesystem::file_type::directory)
        throw input_error(say(message::input_is_folder, {name, what}));
    if (error) throw input_error(say(message::input_cannot_be_read, {name, system_reason(error)}));
    // Refused before opening, since opening a FIFO can wait for a writer without end.
    if (status.type() != std::filesystem::file_type::regular)
        throw input_error(say(message::input_not_regular, {name, what}));
    // Cleared so that an older failure is not reported as the cause; if the stream leaves it at
    // zero, EACCES stands in.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw input_error(
            say(message::input_cannot_be_read, {name, system_reason(errno != 0 ? errno : EACCES)}));
    return in;
}

std::string read_input(const std::filesystem::path& path, std::string_view what, std::uintmax_t largest_bytes) {
    std::ifstream in = open_input(path, what);
    const std::string name = quoted_text(platform::path_text(path));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > largest_bytes)
        throw input_too_large(say(message::input_too_large, {name, megabytes(size), what, megabytes(largest_bytes)}));
    // Read no further than the bound, should the file grow meanwhile.
    std::string text;
    // Room for the whole file and the read that finds its end, so that the text is never
    // held twice while it grows.
    if (!error) text.reserve(static_cast<std::size_t>(size) + 1);
    char buffer[65536];
    // The last, shorter read fails but still delivers bytes, which gcount keeps: 100000 bytes come
    // as 65536, then 34464, then none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > largest_bytes)
            throw input_too_large(say(message::input_more_than, {name, megabytes(largest_bytes), what}));
    }
    // End of file also ends the loop; only bad tells a read error from it.
    if (in.bad()) throw input_error(say(message::input_cut_short, {name}));
    return text;
}

}  // namespace korin::sim
