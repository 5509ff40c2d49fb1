// The bounded line: straight between its kept points, it misses no frame by more than its
// bound, and it keeps few points where the quantity runs smooth.
#include "sim/output/bounded_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korin::sim {
namespace {

// The value in every frame, as read back from the kept points.
std::vector<double> read_back(const std::vector<line_point>& kept, std::size_t frames) {
    std::vector<double> values(frames);
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const line_point a = kept[k], b = kept[k + 1];
        for (std::size_t i = a.frame; i <= b.frame; ++i)
            values[i] = static_cast<double>(a.value) + static_cast<double>(b.value - a.value) *
                                                           static_cast<double>(i - a.frame) /
                                                           static_cast<double>(b.frame - a.frame);
    }
    if (kept.size() == 1) values[0] = static_cast<double>(kept[0].value);
    return values;
}

TEST(bounded_line, misses_no_frame_by_more_than_the_bound_and_keeps_few_points) {
    constexpr std::int64_t bound = 10;  // 0.1 in hundredths
    struct case_ {
        std::string shape;
        std::size_t frames;
        std::function<double(std::size_t)> value;
        std::size_t most_kept;
    };
    const case_ cases[] = {
        {"one frame", 1, [](std::size_t) { return 12.3; }, 1},
        {"standing", 100000, [](std::size_t) { return 280012.6; }, 2},
        {"running steady, a day's location in centimetres", 5400000,
         [](std::size_t i) { return 1.0e8 + 37.5 * static_cast<double>(i); }, 2},
        // Braking at 1 m/s² in 16 ms frames from 100 km/h: location bends all the way.
        {"braking", 1736,
         [](std::size_t i) {
             const double t = 0.016 * static_cast<double>(i);
             return 100.0 * (27.78 * t - 0.5 * t * t);
         },
         200},
        {"a jump and a jump back", 1000, [](std::size_t i) { return i >= 400 && i < 600 ? 5000.0 : 0.0; }, 6},
        {"a wave", 20000, [](std::size_t i) { return 3000.0 * std::sin(static_cast<double>(i) / 300.0); }, 2000},
        {"noise of half the bound", 10000, [](std::size_t i) { return (i * 7919 % 13) * 0.4; }, 2},
    };
    for (const case_& c : cases) {
        bounded_line line(bound);
        std::vector<line_point> kept;
        for (std::size_t i = 0; i < c.frames; ++i)
            if (auto p = line.add(c.value(i))) kept.push_back(*p);
        if (auto p = line.finish()) kept.push_back(*p);
        ASSERT_FALSE(kept.empty()) << c.shape;
        EXPECT_EQ(kept.front().frame, 0u) << c.shape;
        EXPECT_EQ(kept.back().frame, c.frames - 1) << c.shape;
        EXPECT_LE(kept.size(), c.most_kept) << c.shape;
        const std::vector<double> values = read_back(kept, c.frames);
        double worst = 0.0;
        for (std::size_t i = 0; i < c.frames; ++i) worst = std::max(worst, std::fabs(values[i] - c.value(i)));
        EXPECT_LE(worst, static_cast<double>(bound)) << c.shape;
    }
}

}  // namespace
}  // namespace korin::sim
