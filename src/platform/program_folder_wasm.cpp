// The program's folder under Node.js: the folder of the script that holds the program.
#include <emscripten.h>

#include <string>

#include "platform/program_folder.h"

namespace korin::platform {

std::filesystem::path program_folder() {
    char folder[4096] = {};
    // clang-format off
    EM_ASM({
        if (typeof process !== "object" || !process.argv || process.argv.length < 2) return;
        const name = require("path").dirname(require("path").resolve(process.argv[1]));
        stringToUTF8(name, $0, $1);
    }, folder, sizeof folder);
    // clang-format on
    return std::string(folder);
}

}  // namespace korin::platform
