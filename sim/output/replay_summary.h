// The verdict of a replay, in the user's words, on the terminal: the notes, the first
// divergence in full, the later ones listed; for a damaged recording or one without
// frames, why there is no verdict.
#pragma once

#include <ostream>

#include "sim/drive/replay.h"
#include "sim/output/drive_output.h"

namespace korin::sim {

void write_replay_summary(const replay_outcome& outcome, std::ostream& out);

// The verdict as an output of a replay, written once the drive is over.
class replay_summary_writer : public drive_output {
public:
    explicit replay_summary_writer(std::ostream& out) : out_(out) {}
    void finish(const finished_drive& f) override {
        if (f.replay) write_replay_summary(*f.replay, out_);
    }

private:
    std::ostream& out_;
};

}  // namespace korin::sim
