// The user's language and terminal on Windows: the interface language, and the console
// written in wide characters, since bytes would be read in the console's code page.
#include <windows.h>

#include <cstring>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "platform/user_interface.h"
#include "platform/utf8.h"

namespace korin::platform {

namespace {

// Collects UTF-8 and hands every complete character to the console as UTF-16 (a byte that
// is no UTF-8 as U+FFFD).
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
        const std::size_t complete = held - unfinished_utf8(std::string_view(bytes_, held));
        if (complete > 0) {
            // No more units than bytes: a pair of units comes from four bytes.
            wchar_t wide[sizeof bytes_];
            std::size_t n = 0;
            const std::string_view text(bytes_, complete);
            for (std::size_t i = 0; i < text.size();) {
                const utf16_character units = utf16_of(decode_utf8(text, i).value_or(replacement_character));
                for (std::size_t k = 0; k < units.count; ++k) wide[n++] = static_cast<wchar_t>(units.unit[k]);
            }
            DWORD written = 0;
            WriteConsoleW(console_, wide, static_cast<DWORD>(n), &written, nullptr);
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
