// The run's summary: its timeline, written as the drive goes, reads the same whether it
// waited in memory or in a scratch file.
#include "sim/output/drive_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace korin::sim {
namespace {

TEST(drive_summary, a_spooled_timeline_reads_as_one_kept_in_memory) {
    scenario drive;
    drive.name = "spooled";
    drive.start_time_ms = 1000;
    const drive_outcome outcome;
    auto summary = [&](std::iostream* spool) {
        std::ostringstream out;
        drive_summary_writer writer(out, drive.start_time_ms, false, spool);
        for (std::int32_t i = 0; i < 5000; ++i) {
            writer.on_note({1000 + i * 16, i * 0.5, 40.0f, {message::note_aspect, {std::to_string(i % 7)}}});
            if (i % 3 == 0)
                writer.on_event({1000 + i * 16, i * 0.5, 40.0f, event_kind::warning, event_source::ats_s,
                                 {message::event_ats_mode, {std::to_string(i)}}});
        }
        writer.finish({drive, outcome, {}});
        return out.str();
    };
    std::stringstream spool;
    const std::string in_memory = summary(nullptr), spooled = summary(&spool);
    EXPECT_GT(spool.str().size(), 2u * 65536u) << "the timeline never went to the spool";
    EXPECT_NE(spooled.find("    79.984      2499.5        40.0  signal aspect 1\n"), std::string::npos);
    EXPECT_TRUE(spooled == in_memory);
}

}  // namespace
}  // namespace korin::sim
