// A relay with a pick-up delay and a drop-out delay.
#pragma once

#include <cstdint>

#include "vocabulary/signal_map.h"
#include "primitives/general_timer.h"
#include "primitives/relay.h"

namespace korin {

class delay_relay {
public:
    // pick_up_ms is absolute. A running pick-up delay is not restarted.
    void switch_on(std::int64_t pick_up_ms) {
        if (commanded_) return;
        commanded_ = true;
        on_timer_.start(pick_up_ms);
        off_timer_.stop();
    }
    // drop_out_ms is absolute.
    void switch_off(std::int64_t drop_out_ms) {
        if (!commanded_) return;
        commanded_ = false;
        off_timer_.start(drop_out_ms);
        on_timer_.stop();
    }

    // The owner writes the signal's on value first; a released contact puts it back
    // to its default.
    void update(std::int32_t now_ms, signal_name signal, signal_map& map) {
        if (on_timer_.check(now_ms) == timer_state::expired) {
            contact_.energise();
            on_timer_.stop();
        }
        if (off_timer_.check(now_ms) == timer_state::expired) {
            contact_.release();
            off_timer_.stop();
        }
        if (!contact_.state) map.reset(signal);
    }

    void reset() {
        contact_.release();
        on_timer_.reset();
        off_timer_.reset();
        commanded_ = false;
    }

    bool energised() const { return contact_.state; }

private:
    general_timer on_timer_;
    general_timer off_timer_;
    relay contact_;
    bool commanded_ = false;
};

}  // namespace korin
