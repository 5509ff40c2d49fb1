// Under WebAssembly no library is loaded at run time: the plug-in is linked into the program.
#include <stdexcept>

#include "platform/dynamic_library.h"

namespace korin::platform {

int windows_library_bits() { return 0; }

dynamic_library::dynamic_library(const std::filesystem::path& path) : handle_(nullptr) {
    throw std::runtime_error("cannot load " + path.string() + ": no library loads at run time under WebAssembly");
}

dynamic_library::~dynamic_library() = default;

void* dynamic_library::symbol(const char*) const { return handle_; }

}  // namespace korin::platform
