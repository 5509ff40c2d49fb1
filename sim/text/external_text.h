// Text from outside korin-sim (unit specification files, beacon logs, file names), made
// fit for what korin-sim writes: UTF-8 throughout, nothing that moves a terminal about.
#pragma once

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace korin::sim {

// Line by line: a line that is UTF-8 stays as it is; any other is read as Shift_JIS (code
// page 932, the same table on every platform), and a byte that means nothing there is
// shown as \xNN. The line breaks stay.
std::string readable_text(std::string_view text);

// readable_text on one line: the line feed shown as \x0A too, the tab kept (a TOML comment).
std::string single_line_text(std::string_view text);

// A piece of a user's file (a value, a key, a note, a file name) as a message quotes it:
// decoded on its own, as the file's text (UTF-8, else code page 932, a byte that means
// nothing as \xNN), every control character shown, the tab as \t, so that nothing in the
// quote is invisible. Decoded here, before it meets the message's own words.
std::string quoted_text(std::string_view piece);

// A file's name as a message quotes it: its UTF-8 (on Windows from its UTF-16 name) as
// quoted_text shows it.
std::string quoted_path(const std::filesystem::path& path);

// What korin-sim writes, made safe for the terminal: UTF-8 kept as it is (the message's own
// words are never decoded again), a byte that is no UTF-8 shown as \xNN, every control
// character but the tab and the line feed as \xNN (ESC as \x1B, NUL as \x00).
std::string terminal_text(std::string_view text);

// Puts terminal_text between a stream (std::cout, std::cerr) and its terminal while it
// lives; the text is passed on a line at a time.
class terminal_filter : public std::streambuf {
public:
    explicit terminal_filter(std::ostream& stream);
    ~terminal_filter() override;
    terminal_filter(const terminal_filter&) = delete;
    terminal_filter& operator=(const terminal_filter&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void pass_on();

    std::ostream& stream_;
    std::streambuf* terminal_;
    std::string line_;
};

}  // namespace korin::sim
