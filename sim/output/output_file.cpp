// Output files written beside their place and renamed into it.
#include "sim/output/output_file.h"

#include <cerrno>
#include <chrono>
#include <system_error>

namespace korin::sim {

namespace {

std::string reason(int error) { return std::generic_category().message(error); }

std::filesystem::path folder_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Two paths name the same file: an existing one by identity, a file still to be made by
// the folder it will be made in and its name.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    if (std::filesystem::exists(a, error) || std::filesystem::exists(b, error)) return false;
    const auto canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const auto canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return !error && canonical_a == canonical_b;
}

}  // namespace

output_file::output_file(std::filesystem::path path) : path_(std::move(path)) {
    const std::string name = path_.string();
    if (path_.empty()) throw output_error("an output file needs a name");
    std::error_code error;
    const std::filesystem::path folder = folder_of(path_);
    if (!std::filesystem::exists(folder, error))
        throw output_error("cannot write " + name + ": the folder " + folder.string() + " does not exist");
    if (!std::filesystem::is_directory(folder, error))
        throw output_error("cannot write " + name + ": " + folder.string() + " is not a folder");
    if (std::filesystem::is_directory(path_, error)) throw output_error("cannot write " + name + ": it is a folder");
    if (std::filesystem::exists(path_, error)) {
        // Appending nothing tells whether the old file may be replaced, and leaves it as it is.
        std::ofstream probe(path_, std::ios::binary | std::ios::app);
        if (!probe) throw output_error("cannot write " + name + ": " + reason(errno));
    }
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    temporary_ = folder / ("." + path_.filename().string() + "." + std::to_string(stamp) + ".korin-sim.tmp");
    errno = 0;
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) throw output_error("cannot write " + name + ": " + reason(errno != 0 ? errno : EACCES));
}

output_file::~output_file() { abandon(); }

void output_file::abandon() {
    if (committed_) return;
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    committed_ = true;  // nothing left to remove
}

void output_file::commit() {
    out_.close();
    if (!out_) throw output_error("cannot write " + path_.string() + ": " + reason(errno != 0 ? errno : EIO));
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) throw output_error("cannot write " + path_.string() + ": " + error.message());
    committed_ = true;
}

void refuse_overwriting(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const named_file& out = outputs[i];
        for (const named_file& in : inputs)
            if (!in.path.empty() && same_file(out.path, in.path))
                throw output_error("refusing to write " + out.role + " " + out.path.string() + ": it is " + in.role +
                                   " (" + in.path.string() + ")");
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out.path, outputs[j].path))
                throw output_error("refusing to write " + out.role + " " + out.path.string() + ": it is also " +
                                   outputs[j].role + " (" + outputs[j].path.string() + ")");
    }
}

}  // namespace korin::sim
