// The user's language and terminal on Windows: the interface language, and the console
// written in wide characters, since bytes would be read in the console's code page.
#include <windows.h>

#include <cstring>
#include <iostream>
#include <streambuf>

#include "platform/user_interface.h"

namespace korin::platform {

namespace {

// Collects UTF-8 and hands every complete character to the console as UTF-16.
class console_buffer : public std::streambuf {
public:
    explicit console_buffer(HANDLE console) : console_(console) { setp(bytes_, bytes_ + sizeof bytes_); }

protected:
    int_type overflow(int_type c) override {
        write_complete();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override {
        write_complete();
        return 0;
    }

private:
    void write_complete() {
        const std::size_t held = static_cast<std::size_t>(pptr() - pbase());
        // A character cut at the end of the buffer waits for its remaining bytes.
        std::size_t complete = held;
        for (std::size_t back = 1; back <= 3 && back <= held; ++back) {
            const unsigned char b = static_cast<unsigned char>(bytes_[held - back]);
            if ((b & 0xC0) == 0x80) continue;  // a continuation byte
            const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (length > back) complete = held - back;
            break;
        }
        if (complete > 0) {
            wchar_t wide[sizeof bytes_];
            const int n = MultiByteToWideChar(CP_UTF8, 0, bytes_, static_cast<int>(complete), wide,
                                              static_cast<int>(sizeof bytes_));
            DWORD written = 0;
            if (n > 0) WriteConsoleW(console_, wide, static_cast<DWORD>(n), &written, nullptr);
        }
        std::memmove(bytes_, bytes_ + complete, held - complete);
        setp(bytes_, bytes_ + sizeof bytes_);
        pbump(static_cast<int>(held - complete));
    }

    HANDLE console_;
    char bytes_[4096];
};

void to_console(std::ostream& stream, DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
    stream.flush();
    // Never freed: the streams flush into it until the very end of the process.
    stream.rdbuf(new console_buffer(handle));
}

}  // namespace

std::string user_interface_language() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
}

void show_utf8_on_console() {
    to_console(std::cout, STD_OUTPUT_HANDLE);
    to_console(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace korin::platform
