// Text from outside korin-sim (unit specification files, beacon logs, file names), made
// fit for what korin-sim writes: UTF-8 throughout, nothing that moves a terminal about.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace korin::sim {

// Line by line: a line that is UTF-8 stays as it is; any other is read as Shift_JIS (code
// page 932, the same table on every platform), and a byte that means nothing there is
// shown as \xNN. The line breaks stay.
std::string readable_text(std::string_view text);

// readable_text, with every control character but the tab and the line feed shown as
// \xNN (ESC as \x1B, NUL as \x00), for the terminal.
std::string terminal_text(std::string_view text);

// readable_text on one line: the line feed shown as \x0A too, the tab kept (a TOML comment).
std::string single_line_text(std::string_view text);

// Puts terminal_text between a stream (std::cout, std::cerr) and its terminal while it
// lives; the text is converted a line at a time.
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
