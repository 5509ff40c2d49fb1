// Output files written beside their place and renamed into it.
#include "sim/output/output_file.h"

#include <cerrno>
#include <chrono>
#include <iostream>
#include <system_error>

#include "sim/text/number_text.h"
#include "platform/path_text.h"
#include "sim/text/messages.h"
#include "sim/text/system_reason.h"

namespace korin::sim {

namespace {

// Writes an output so that the old file stays in place until the new one is complete. The
// constructor sorts the path into standard output, a device opened directly, or a file replaced by
// way of a temporary one in the same folder, and makes its checks before any output is written.
// The caller then writes through stream_, and commit renames the temporary file onto the target.
// Without a commit the destructor calls abandon, which removes it. committed_ is set at either
// end, so a later abandon does nothing.
std::string reason(int error) { return system_reason(error); }

std::filesystem::path folder_of(const std::filesystem::path& path) {
    // A bare file name has an empty parent path; "." gives the folder checks and the joins
    // something real to work on.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Two paths name the same file: an existing one by identity, a file still to be made by
// the folder it will be made in and its name.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    // When just one of the two exists they cannot be the same file.
    if (std::filesystem::exists(a, error) || std::filesystem::exists(b, error)) return false;
    // Neither file exists yet, so the paths are compared in resolved form: "./a.csv" and "a.csv"
    // come out equal.
    const auto canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const auto canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return !error && canonical_a == canonical_b;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Where a link leads, link after link; the path itself when it is no link.
fs::path through_links(fs::path path) {
    std::error_code error;
    // symlink_status looks at the link itself, where status would follow it. The limit of 40 hops
    // ends a circle of links.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        // A relative target counts from the link's own folder: "out/a" leading to "b/c" becomes
        // "out/b/c".
        path = target.is_absolute() ? target : folder_of(path) / target;
    }
    return path;
}

// Names that Windows gives to its devices in every folder, with any extension.
bool is_windows_device_name(const fs::path& path) {
#ifdef _WIN32
    // The stem drops the extension, so "nul.txt" is compared as "NUL".
    std::string stem = platform::path_text(path.stem());
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (stem == "CON" || stem == "NUL" || stem == "PRN" || stem == "AUX" || stem == "CONIN$" || stem == "CONOUT$")
        return true;
    // COM1 to COM9 and LPT1 to LPT9 match; COM0 and COM10 do not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
#else
    (void)path;
    return false;
#endif
}

bool is_device(const fs::path& path) {
    std::error_code error;
    // status follows links, so a link to a device counts as one. A path that does not exist has
    // none of these types.
    const fs::file_type type = fs::status(path, error).type();
    return type == fs::file_type::character || type == fs::file_type::block || type == fs::file_type::fifo ||
           type == fs::file_type::socket || is_windows_device_name(path);
}

}  // namespace

output_file::output_file(std::filesystem::path path) : path_(std::move(path)) {
    const std::string name = platform::path_text(path_);
    if (path_.empty()) throw output_error(say(message::output_needs_name));
    if (path_ == standard_output_name) {
        kind_ = kind::standard_output;
        stream_ = &std::cout;
        return;
    }
    std::error_code error;
    // The system follows the links of a device itself ("/dev/stdout" leads to a pipe no path names).
    target_ = is_device(path_) ? path_ : through_links(path_);
    // The link's target is tested as well, because is_windows_device_name judges only the name it
    // is given.
    if (is_device(target_)) {
        kind_ = kind::direct;
        // Cleared so that an older error is not reported as the reason; EACCES stands in when the
        // failed open leaves errno at zero.
        errno = 0;
        out_.open(target_, std::ios::binary | std::ios::out);
        if (!out_) throw output_error(say(message::cannot_write_because, {name, reason(errno != 0 ? errno : EACCES)}));
        return;
    }
    const std::filesystem::path folder = folder_of(target_);
    // The name as given, and where a link leads.
    const std::string named = target_ == path_ ? name : say(message::output_via_link, {name, platform::path_text(target_)});
    if (!std::filesystem::exists(folder, error))
        throw output_error(say(message::output_no_folder, {named, platform::path_text(folder)}));
    if (!std::filesystem::is_directory(folder, error))
        throw output_error(say(message::output_not_a_folder, {named, platform::path_text(folder)}));
    if (std::filesystem::is_directory(target_, error))
        throw output_error(say(message::output_is_folder, {named}));
    if (std::filesystem::exists(target_, error)) {
        constexpr auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        // Refuses only a file with no write bit at all; whether this user may write is left to the
        // probe below.
        if ((fs::status(target_, error).permissions() & writable) == fs::perms::none)
            throw output_error(say(message::output_read_only, {named}));
        // Appending nothing tells whether the old file may be replaced, and leaves it as it is.
        std::ofstream probe(target_, std::ios::binary | std::ios::app);
        if (!probe) throw output_error(say(message::cannot_write_because, {named, reason(errno)}));
    }
    // The stamp keeps the names of separate runs apart: "plot.svg" with stamp 123 becomes
    // ".plot.svg.123.korin-sim.tmp". Being in the target's folder, it can be renamed without
    // crossing file systems.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Built as a path, so that the output's own name reaches the system unchanged.
    temporary_ = folder / (std::filesystem::path(".") += target_.filename()) +=
                 "." + decimal(stamp) + ".korin-sim.tmp";
    errno = 0;
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) throw output_error(say(message::cannot_write_because, {named, reason(errno != 0 ? errno : EACCES)}));
}

output_file::~output_file() { abandon(); }

std::iostream& output_file::spool() {
    if (spool_) return spool_->stream();
    std::filesystem::path path = temporary_;
    path += ".spool";
    errno = 0;
    // Only a replaced file has a temporary path to build on; for the other kinds temporary_ is
    // empty.
    spool_.emplace(kind_ == kind::replaced ? path : spool_file::in_temporary_folder());
    if (!spool_->is_open()) {
        // Emptied so that a later call tries again rather than returning a stream that never
        // opened.
        spool_.reset();
        throw output_error(say(message::cannot_write_because, {platform::path_text(path_), reason(errno != 0 ? errno : EACCES)}));
    }
    return spool_->stream();
}

std::string output_file::failure() {
    // The first reason is kept, as errno may have changed by a later call; EIO stands in when
    // errno is zero.
    if (failure_.empty() && !*stream_) failure_ = reason(errno != 0 ? errno : EIO);
    return failure_;
}

void output_file::abandon() {
    if (committed_) return;
    // Set before the clean-up, so that the destructor does not repeat it after an explicit call.
    committed_ = true;  // nothing left to remove
    if (spool_) spool_->remove();
    if (kind_ == kind::standard_output) return;
    // Closed before removal, since Windows does not normally delete a file that is still open.
    out_.close();
    if (kind_ == kind::direct) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void output_file::commit() {
    // The spool goes first, so whatever it holds must have been copied to the stream before commit
    // is called.
    if (spool_) spool_->remove();
    errno = 0;
    if (kind_ == kind::standard_output) {
        std::cout.flush();
        if (!std::cout) throw output_error(say(message::cannot_write_because, {say(message::output_standard_output), failure()}));
        committed_ = true;
        return;
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here, while the old
    // file is still untouched.
    out_.close();
    if (!out_) {
        // Taken before abandon, whose own file calls can change errno.
        const std::string why = failure();
        abandon();
        throw output_error(say(message::cannot_write_because, {platform::path_text(path_), why}));
    }
    if (kind_ == kind::direct) {
        committed_ = true;
        return;
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    // After a failed rename the temporary file is removed and the error is reported under the path
    // as given.
    if (error) {
        abandon();
        throw output_error(say(message::cannot_write_because, {platform::path_text(path_), system_reason(error)}));
    }
    committed_ = true;
}

void refuse_overwriting(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const named_file& out = outputs[i];
        for (const named_file& in : inputs)
            if (!in.path.empty() && same_file(out.path, in.path))
                throw output_error(say(message::output_is_input, {out.role, platform::path_text(out.path), in.role, platform::path_text(in.path)}));
        // Looking only at earlier outputs compares each pair once and never an output with itself.
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out.path, outputs[j].path))
                throw output_error(
                    say(message::output_is_also, {out.role, platform::path_text(out.path), outputs[j].role, platform::path_text(outputs[j].path)}));
    }
}

}  // namespace korin::sim
