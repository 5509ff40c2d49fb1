// Why the system refused a file, in the user's language: the common reasons from the
// message table, the same words on Linux and on Windows, whatever the C library's locale.
#pragma once

#include <string>
#include <system_error>

namespace korin::sim {

// A reason the table does not hold is told as the system tells it.
std::string system_reason(const std::error_code& error);
// An errno value.
std::string system_reason(int error);

}  // namespace korin::sim
