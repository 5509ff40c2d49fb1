// The beacons a train passes from one frame to the next, in the order it passes them, for
// the runner and the cab page's live drive alike: running forwards those in (from, to],
// nearest first; reversing those in [to, from), so that a beacon passed forwards is passed
// again on the way back, and again forwards after that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "sim/drive/scenario.h"

namespace korin::sim {

class beacon_passing {
public:
    // beacons: sorted by location, as the scenario holds them; the train stands at start_m,
    // having passed those at or behind it.
    beacon_passing(const std::vector<placed_beacon>& beacons, double start_m)
        : beacons_(beacons),
          ahead_(static_cast<std::size_t>(
              std::upper_bound(beacons.begin(), beacons.end(), start_m,
                               [](double at_m, const placed_beacon& b) { return at_m < b.at_m; }) -
              beacons.begin())) {}

    // The train moved from from_m to to_m: hand_over(beacon) for each beacon passed, in order.
    template <typename handing_over>
    void pass(double from_m, double to_m, const handing_over& hand_over) {
        // A frame moves ahead_ only past what it passes.
        if (to_m > from_m) {
            while (ahead_ < beacons_.size() && beacons_[ahead_].at_m <= to_m) hand_over(beacons_[ahead_++]);
        } else if (to_m < from_m) {
            // Backwards the train passes [to_m, from_m): the beacons at from_m stay behind it.
            std::size_t i = ahead_;
            while (i > 0 && beacons_[i - 1].at_m >= from_m) --i;
            while (i > 0 && beacons_[i - 1].at_m >= to_m) hand_over(beacons_[--i]);
            ahead_ = i;
            while (ahead_ < beacons_.size() && beacons_[ahead_].at_m <= to_m) ++ahead_;
        }
    }

private:
    const std::vector<placed_beacon>& beacons_;
    std::size_t ahead_;  // the first beacon beyond the train (at_m > its location)
};

}  // namespace korin::sim
