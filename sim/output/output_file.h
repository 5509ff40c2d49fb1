// An output file of korin-sim (the trace, the plot): checked and opened before the drive,
// written into a temporary file beside it and renamed into place only once the drive is
// done, so that a run that fails or is interrupted leaves the old file as it was. A
// symbolic link is written through: the temporary file and the rename are beside its target.
// A device, FIFO or console ("/dev/null", "NUL", "CON") is written directly and never
// replaced; "-" is the standard output.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/output/spool_file.h"

namespace korin::sim {

// Raised when an output cannot be written; the text names the file and the system's reason.
class output_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class output_file {
public:
    // Opens the temporary file (or the device, or takes the standard output). Throws
    // output_error when the folder does not exist (it is never created), when the path is a
    // folder or a read-only file, or when the file cannot be written.
    explicit output_file(std::filesystem::path path);
    // Removes the temporary file unless committed.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Binary, so that every platform writes the same bytes.
    std::ostream& stream() { return *stream_; }
    const std::filesystem::path& path() const { return path_; }
    // A write has failed (the disk is full, the file too large, the pipe closed): why, from
    // the system, at the first call that sees it; empty while every write went through.
    std::string failure();
    bool is_standard_output() const { return kind_ == kind::standard_output; }

    // A scratch file for what the output writes at its end but learns as the drive goes
    // (the report's events and notes): beside the temporary file, or for the standard
    // output or a device in the system's folder for temporary files; opened on the first
    // call, removed with the temporary file (commit, abandon, the destructor). Throws
    // output_error when it cannot be made.
    std::iostream& spool();

    // Closes the temporary file and puts it in place of the output; throws output_error.
    void commit();
    // Removes the temporary file now, for a process that ends without unwinding. What was
    // written to a device or the standard output stays written.
    void abandon();

private:
    enum class kind { replaced, direct, standard_output };
    std::filesystem::path path_;
    std::filesystem::path target_;  // the file itself, a link's target followed
    std::filesystem::path temporary_;
    std::ofstream out_;
    std::optional<spool_file> spool_;
    std::ostream* stream_ = &out_;
    kind kind_ = kind::replaced;
    std::string failure_;
    bool committed_ = false;
};

// The name that means the standard output.
constexpr std::string_view standard_output_name = "-";

// A file the run reads or writes, with what it is for messages ("the scenario").
struct named_file {
    std::string role;
    std::filesystem::path path;
};

// Throws output_error when an output is the same file as an input or as another output:
// the files themselves are compared (links, "./", "../" and case-folding systems alike),
// not the spelling of their paths.
void refuse_overwriting(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs);

}  // namespace korin::sim
