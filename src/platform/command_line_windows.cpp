// The command line on Windows, from its wide form.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

#include "platform/command_line.h"
#include "platform/path_text.h"

namespace korin::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(path_text(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

namespace {
// The console's own code page, given back when the program ends: the console outlives it.
UINT console_code_page = 0;
void restore_console() { SetConsoleOutputCP(console_code_page); }
}  // namespace

void use_utf8_terminal() {
    console_code_page = GetConsoleOutputCP();
    if (console_code_page == 0 || console_code_page == CP_UTF8) return;  // no console, or already
    if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_console);
}

}  // namespace korin::platform
