// The summary of a run, in the user's words, on the terminal: the timeline, what a strict
// host would have refused, where the drive ended and each expectation's verdict.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/drive/expectations.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"
#include "sim/output/drive_output.h"

namespace korin::sim {

// The summary as an output of a run: the timeline written as the drive goes (into the
// spool, when one is given, so that the drive holds none of it), the rest once it is over.
// Quiet leaves out the timeline and the met expectations.
class drive_summary_writer : public drive_output {
public:
    // start_ms: the host clock at the drive's start, from which the timeline counts.
    drive_summary_writer(std::ostream& out, std::int32_t start_ms, bool quiet, std::iostream* spool = nullptr)
        : out_(out), quiet_(quiet), spool_(spool), start_ms_(start_ms) {}
    void on_note(const drive_note& note) override;
    void on_event(const protection_event& event) override;
    void finish(const finished_drive& f) override;

private:
    void add_line(std::int32_t time_ms, double location_m, float speed_kmh, const std::string& text);

    std::ostream& out_;
    bool quiet_;
    std::iostream* spool_;
    std::int32_t start_ms_;
    std::string lines_;          // the timeline's lines not yet spooled
    std::streamoff spooled_ = 0;  // what the spool holds
};

}  // namespace korin::sim
