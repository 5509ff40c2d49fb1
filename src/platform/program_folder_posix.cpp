// The program's folder on Linux.
#include <system_error>

#include "platform/program_folder.h"

namespace korin::platform {

std::filesystem::path program_folder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

}  // namespace korin::platform
