// The line is a slope window from the last kept point: each frame narrows it to the slopes
// that pass within the tolerance of that frame; when a frame closes it, the line bends at
// the frame before, on the slope nearest to that frame's own value.
#include "sim/output/bounded_line.h"

#include <algorithm>
#include <cmath>

namespace korin::sim {

// Half a unit of the bound goes to rounding the kept values to whole units: a line between
// rounded points lies within half a unit of the line between the exact ones.
bounded_line::bounded_line(std::int64_t bound) : tolerance_(static_cast<double>(std::max<std::int64_t>(bound, 1)) - 0.5) {}

std::optional<line_point> bounded_line::add(double value) {
    const std::size_t frame = frames_++;
    std::optional<line_point> kept;
    if (frame == 0) {
        anchor_ = {0, std::llround(value)};
        kept = anchor_;
    } else {
        double low = -HUGE_VAL, high = HUGE_VAL;
        if (frame > anchor_.frame + 1) {
            low = low_;
            high = high_;
        }
        const double span = static_cast<double>(frame - anchor_.frame);
        const double base = static_cast<double>(anchor_.value);
        low = std::max(low, (value - tolerance_ - base) / span);
        high = std::min(high, (value + tolerance_ - base) / span);
        if (low > high) {
            kept = bend_at(frame - 1);
            const double from = static_cast<double>(anchor_.value);
            low = value - tolerance_ - from;
            high = value + tolerance_ - from;
        }
        low_ = low;
        high_ = high;
    }
    last_value_ = value;
    return kept;
}

std::optional<line_point> bounded_line::finish() {
    if (frames_ == 0 || anchor_.frame == frames_ - 1) return std::nullopt;
    return bend_at(frames_ - 1);
}

line_point bounded_line::bend_at(std::size_t last) {
    const double span = static_cast<double>(last - anchor_.frame);
    const double base = static_cast<double>(anchor_.value);
    const double slope = std::clamp((last_value_ - base) / span, low_, high_);
    anchor_ = {last, std::llround(base + slope * span)};
    return anchor_;
}

}  // namespace korin::sim
