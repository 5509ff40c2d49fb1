// The signal sections a train moves through, for the runner and the cab page's live drive
// alike: the section it is in, found from where it was in the frame before, either way;
// the aspect that section shows, told the host's way only when it changes; and a signal
// at stop passed running forwards into its section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/drive/scenario.h"

namespace korin::sim {

class signal_passing {
public:
    // sections: sorted by location, as the scenario holds them.
    explicit signal_passing(const std::vector<signal_section>& sections) : sections_(sections) {}

    // The train is at at_m: passed_at_stop(section) when it has run into a section whose
    // signal shows stop, then changed(aspect) when the aspect ahead is not what it was.
    template <typename at_stop, typename aspect_changed>
    void move_to(double at_m, const at_stop& passed_at_stop, const aspect_changed& changed) {
        while (beyond_ < sections_.size() && sections_[beyond_].from_m <= at_m) ++beyond_;
        while (beyond_ > 0 && sections_[beyond_ - 1].from_m > at_m) --beyond_;
        if (beyond_ == 0) return;
        const std::size_t section = beyond_ - 1;
        const signal_section& entered = sections_[section];
        if (section_ && section > *section_ && entered.aspect == 0) passed_at_stop(entered);
        section_ = section;
        if (entered.aspect == aspect_) return;
        aspect_ = entered.aspect;
        changed(entered.aspect);
    }

    // The aspect ahead of the train; none before the first section.
    std::optional<std::int32_t> aspect() const { return aspect_; }

private:
    const std::vector<signal_section>& sections_;
    std::size_t beyond_ = 0;              // the first section beyond the train
    std::optional<std::size_t> section_;  // the section the train is in
    std::optional<std::int32_t> aspect_;
};

}  // namespace korin::sim
