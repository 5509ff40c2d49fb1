// An output of a drive (the trace, the plot, the report): it watches the drive as it runs
// and writes what is left once the drive is over, every output the same way.
#pragma once

#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/drive/expectations.h"
#include "sim/drive/replay.h"
#include "sim/drive/runner.h"
#include "sim/drive/scenario.h"

namespace korin::sim {

// What a drive left when it ended, run from a scenario or replayed from a recording.
struct finished_drive {
    const scenario& drive;
    const drive_outcome& outcome;
    const std::vector<expectation_result>& results;  // in the order of drive.expectations
    const replay_outcome* replay = nullptr;          // a replayed drive's comparison
};

class drive_output : public drive_observer {
public:
    // Once, after the drive, unless it was interrupted: the rest of the output.
    virtual void finish(const finished_drive&) {}
};

}  // namespace korin::sim
