// Renewing an imported scenario from a newer beacon log: the part the import wrote is
// replaced, the author's own tables ([train], [[expect]], reactions) stay as they are.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace korin::sim {

// Raised when the old file holds no imported part to renew.
class scenario_update_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct renewed_scenario {
    std::string text;
    bool start_set = false;  // the start_m line of [train] was found and set
};

// old_text is the scenario as it stands, new_part the imported part written anew and start_m
// the train's start for the new route. source names the old file in messages.
renewed_scenario renew_imported_part(std::string_view old_text, std::string_view new_part, double start_m,
                                     const std::string& source);

}  // namespace korin::sim
