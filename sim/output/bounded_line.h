// A smooth quantity of a drive (the train's speed, its location) kept as the few points of
// a line that misses no frame by more than a bound: the line bends only where a straight
// one through the points kept so far could not pass every frame since within the bound.
// Streamed: it holds one segment's worth of state, however long the drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korin::sim {

// A point kept: the frame and the value there, in whole units (hundredths for the report).
struct line_point {
    std::size_t frame;
    std::int64_t value;
};

class bounded_line {
public:
    // bound: the largest miss allowed at any frame, in whole units; at least 1. Straight
    // lines between the kept points, values rounded to whole units, stay within it.
    explicit bounded_line(std::int64_t bound);

    // The value in the next frame (frames counted from 0, one call each, in order), in the
    // same units and finite. Returns a point when one is kept: the first frame at once,
    // later ones a frame late, when the frame after them shows the line must bend there.
    std::optional<line_point> add(double value);
    // After the last frame: the point that ends the line (none when no frame came, or the
    // last frame was kept already).
    std::optional<line_point> finish();

private:
    // Keeps the point of the line at frame last, the frame whose value came last.
    line_point bend_at(std::size_t last);

    double tolerance_;
    std::size_t frames_ = 0;
    line_point anchor_{0, 0};
    // The slopes from the anchor that pass every frame since it within the tolerance.
    double low_ = 0.0, high_ = 0.0;
    double last_value_ = 0.0;
};

}  // namespace korin::sim
