// The host's three handles the plug-in commands, each once with the word a scenario names it
// by and the message that words it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "sim/text/messages.h"

namespace korin::sim {

// Each also the index of its slot where a list keeps one per handle.
enum class commanded_handle : std::size_t { brake, power, reverser };

struct commanded_handle_row {
    commanded_handle handle;
    std::string_view name;  // as a scenario's handle expectation names it
    message words;          // the handle in the user's language
};

constexpr std::array<commanded_handle_row, 3> commanded_handles{{
    {commanded_handle::brake, "brake", message::handle_brake},
    {commanded_handle::power, "power", message::handle_power},
    {commanded_handle::reverser, "reverser", message::handle_reverser},
}};

constexpr const commanded_handle_row& row_of(commanded_handle handle) {
    return commanded_handles[static_cast<std::size_t>(handle)];
}
static_assert(row_of(commanded_handle::brake).handle == commanded_handle::brake &&
                  row_of(commanded_handle::power).handle == commanded_handle::power &&
                  row_of(commanded_handle::reverser).handle == commanded_handle::reverser,
              "each row sits at its enumerator");
constexpr std::string_view name_of(commanded_handle handle) { return row_of(handle).name; }

// The handle a scenario's word names; nothing for any other word.
constexpr std::optional<commanded_handle> commanded_handle_named(std::string_view name) {
    for (const commanded_handle_row& row : commanded_handles)
        if (row.name == name) return row.handle;
    return std::nullopt;
}

}  // namespace korin::sim
