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

}  // namespace korin::platform
