// The tilt control switch: "C1" restricts tilt, "C2" controls it; one lamp for each.
#pragma once

#include "vocabulary/signal_map.h"
#include "primitives/relay.h"

namespace korin {

class tilt_switch {
public:
    // Initialize: tilt controlled.
    void reset();
    void update(signal_map& panel, const signal_map& keys);

private:
    relay controlled_relay_;
    relay restricted_relay_;
};

}  // namespace korin
