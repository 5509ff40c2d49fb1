// A scratch file for what an output learns as the drive goes but writes only at its end
// (the report's events and notes, the summary's timeline), so that the drive holds none of
// it: opened empty, removed when it goes or by remove().
#pragma once

#include <filesystem>
#include <fstream>

namespace korin::sim {

class spool_file {
public:
    // Opens the file empty, binary, for writing and reading back; is_open() tells whether it could.
    explicit spool_file(std::filesystem::path path);
    ~spool_file() { remove(); }
    spool_file(const spool_file&) = delete;
    spool_file& operator=(const spool_file&) = delete;

    bool is_open() const { return file_.is_open(); }
    std::iostream& stream() { return file_; }
    // Closes and removes it now, for a process that ends without unwinding too.
    void remove();

    // A name of its own in the system's folder for temporary files; empty when there is none.
    static std::filesystem::path in_temporary_folder();

private:
    std::filesystem::path path_;
    std::fstream file_;
};

}  // namespace korin::sim
