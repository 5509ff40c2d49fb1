// The reasons by their portable condition, so that a Windows error (ERROR_ACCESS_DENIED)
// and a POSIX one (EACCES) read alike.
#include "sim/text/system_reason.h"

#include <utility>

#include "sim/text/number_text.h"
#include "sim/text/messages.h"

namespace korin::sim {

namespace {

// Turns an error code into a sentence for the user. The code is compared with the conditions of
// this table from the top, and the first match is put into the current language by say; a code
// that matches none falls back on the system's own text, or on its bare number. The int overload
// wraps its value and takes the same path.
constexpr std::pair<std::errc, message> reasons[]{
    {std::errc::permission_denied, message::reason_permission_denied},
    {std::errc::operation_not_permitted, message::reason_permission_denied},
    {std::errc::no_such_file_or_directory, message::reason_no_such_file},
    {std::errc::file_exists, message::reason_file_exists},
    {std::errc::is_a_directory, message::reason_is_a_directory},
    {std::errc::not_a_directory, message::reason_not_a_directory},
    {std::errc::no_space_on_device, message::reason_no_space},
    {std::errc::read_only_file_system, message::reason_read_only_file_system},
    {std::errc::file_too_large, message::reason_file_too_large},
    {std::errc::io_error, message::reason_io_error},
    {std::errc::filename_too_long, message::reason_name_too_long},
    {std::errc::device_or_resource_busy, message::reason_busy},
    {std::errc::too_many_files_open, message::reason_too_many_files},
    {std::errc::invalid_argument, message::reason_invalid_argument},
    {std::errc::too_many_symbolic_link_levels, message::reason_too_many_links},
    {std::errc::not_enough_memory, message::reason_not_enough_memory},
    {std::errc::text_file_busy, message::reason_text_file_busy},
    {std::errc::cross_device_link, message::reason_cross_device},
    {std::errc::directory_not_empty, message::reason_not_empty},
};

}  // namespace

std::string system_reason(const std::error_code& error) {
    for (const auto& [condition, id] : reasons)
        if (error == condition) return say(id);
    const std::string told = error.message();
    // An empty text would leave the user without a reason, so the number stands in.
    return told.empty() ? say(message::reason_other, {decimal(error.value())}) : told;
}

// errno values are numbered as the generic category numbers them; under the system category,
// Windows would take the same number for one of its own errors.
std::string system_reason(int error) { return system_reason(std::error_code(error, std::generic_category())); }

}  // namespace korin::sim
