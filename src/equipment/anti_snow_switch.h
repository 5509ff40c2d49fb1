// The anti-snow brake switch: "K" turns it off, "L" on; its lamp shows it on.
#pragma once

#include "vocabulary/signal_map.h"
#include "primitives/relay.h"

namespace korin {

class anti_snow_switch {
public:
    // Initialize: anti-snow brake off.
    void reset();
    void update(signal_map& panel, const signal_map& keys);

private:
    relay snow_brake_relay_;
};

}  // namespace korin
