// The command line on Windows, from its wide form.
#include <windows.h>

#include <shellapi.h>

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

std::string quoted_argument(std::string_view utf8) {
    // A Windows file name holds no double quote; these are what cmd or PowerShell would
    // split or read otherwise.
    bool plain = !utf8.empty();
    for (const char c : utf8)
        if (std::string_view(" \t&()[]{}^=;!'+,`~$@#%").find(c) != std::string_view::npos) plain = false;
    return plain ? std::string(utf8) : "\"" + std::string(utf8) + "\"";
}

}  // namespace korin::platform
