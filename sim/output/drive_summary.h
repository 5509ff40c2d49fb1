// The summary of a run, in the user's words, on the terminal: the timeline, what a strict
// host would have refused, where the drive ended and each expectation's verdict.
#pragma once

#include <ostream>
#include <vector>

#include "sim/drive/expectations.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"
#include "sim/output/drive_output.h"

namespace korin::sim {

// quiet leaves out the timeline and the met expectations.
void write_summary(const scenario& drive, const drive_outcome& outcome,
                   const std::vector<expectation_result>& results, bool quiet, std::ostream& out);

// The summary as an output of a run, written once the drive is over.
class drive_summary_writer : public drive_output {
public:
    drive_summary_writer(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}
    void finish(const finished_drive& f) override { write_summary(f.drive, f.outcome, f.results, quiet_, out_); }

private:
    std::ostream& out_;
    bool quiet_;
};

}  // namespace korin::sim
