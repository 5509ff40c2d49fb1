// A deadline on the host's simulation clock. Its state is read, not stored.
#pragma once

#include <cstdint>

namespace korin {

enum class timer_state : std::int32_t { idle = 0, running = 1, expired = 2 };

// now + delay, in 64 bits so that a clock near the end of int32 cannot overflow.
constexpr std::int64_t deadline_after(std::int32_t now_ms, std::int32_t delay_ms) {
    return std::int64_t{now_ms} + delay_ms;
}

class general_timer {
public:
    // deadline_ms is absolute; a deadline of now expires at once. A timer that stops
    // at its deadline reports running until then and idle afterwards, never expired.
    void start(std::int64_t deadline_ms, bool stop_at_deadline = false) {
        deadline_ms_ = deadline_ms;
        stopped_ = false;
        stop_at_deadline_ = stop_at_deadline;
    }
    void stop() { stopped_ = true; }
    void reset() {
        deadline_ms_ = 0;
        stopped_ = true;
        stop_at_deadline_ = false;
    }

    // Not a pure query: a stop-at-deadline timer stops itself here.
    timer_state check(std::int32_t now_ms) {
        if (stopped_) return timer_state::idle;
        if (now_ms < deadline_ms_) return timer_state::running;
        if (stop_at_deadline_) {
            stopped_ = true;
            return timer_state::idle;
        }
        return timer_state::expired;
    }


private:
    std::int64_t deadline_ms_ = 0;
    bool stopped_ = true;
    bool stop_at_deadline_ = false;
};

}  // namespace korin
