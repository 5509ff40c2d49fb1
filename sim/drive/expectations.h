// The scenario author's expectations, judged as the frames of a drive arrive: each keeps
// only what its verdict needs (the first frame that decides it, the values seen), so the
// judging costs the same memory on a drive of any length.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/drive/scenario.h"

namespace korin::sim {

// What and detail are English, as the report keeps them; the _ja pair says the same in
// Japanese for a Japanese user's terminal.
struct expectation_result {
    bool met = false;
    std::string what;    // the expectation in words
    std::string detail;  // what the drive showed
    int line = 0;
    std::string what_ja{};
    std::string detail_ja{};
};

class expectation_checker : public drive_observer {
public:
    explicit expectation_checker(const scenario& drive);
    ~expectation_checker() override;

    void on_frame(const frame_sample& frame) override;
    void on_event(const protection_event& event) override;

    // The verdicts, in the scenario's order, from the frames and events seen so far.
    std::vector<expectation_result> results() const;

private:
    struct judge;
    std::vector<std::unique_ptr<judge>> judges_;
};

}  // namespace korin::sim
