// The plot's summary of a drive: what it keeps stays bounded however long the drive.
#include "sim/output/plot_summary.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "sim/drive/sim_frames.h"

namespace korin::sim {
namespace {

using testing::quiet_frame;
using testing::set_panel;

// What the plot keeps of a day of braking on and off, and of a lamp that blinks all day,
// stays bounded and still covers the whole stretch.
TEST(plot_summary, stays_bounded_however_often_the_brake_and_lamps_change) {
    plot_summary summary("blinking", {8, 5, 1, 0, 0});
    constexpr int frames = 200000;
    for (int i = 0; i < frames; ++i) {
        frame_sample f = quiet_frame(i * 16, i * 0.5, 60.0f);
        f.commands.brake = i % 4 < 2 ? 4 : 0;
        set_panel(f, "ats_p_incoming_pattern", i % 4 < 2);
        summary.on_frame(f);
    }
    const auto stretches = summary.stretches();
    EXPECT_LE(stretches.size(), 4097u);
    ASSERT_FALSE(stretches.empty());
    EXPECT_EQ(stretches.front().from_m, 0.0);
    EXPECT_GE(stretches.back().to_m, (frames - 4) * 0.5);
    const auto lit = summary.lamps_lit();
    std::size_t row = 0;
    while (plot_summary::lamp_rows()[row].lamp->name.text() != "ats_p_incoming_pattern") ++row;
    EXPECT_LE(lit[row].size(), 4097u);
    EXPECT_EQ(lit[row].front().first, 0.0);
    EXPECT_GE(lit[row].back().second, (frames - 4) * 0.5);
}

}  // namespace
}  // namespace korin::sim
