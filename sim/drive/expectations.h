// The scenario author's expectations, judged as the frames of a drive arrive: each keeps
// only what its verdict needs (the first frame that decides it, the values seen), so the
// judging costs the same memory on a drive of any length.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/drive/event_names.h"
#include "sim/drive/scenario.h"

namespace korin::sim {

// An expectation's verdict and what the drive showed it, as its words need it; the outputs
// word it in their language (expectation_text).
struct expectation_result {
    bool met = false;
    int line = 0;
    expectation expected{};
    std::int32_t start_ms = 0;  // the drive's start, which times are counted from
    // Values: the frame that decided the verdict and its value, how many frames were in
    // range, and every value they showed, in order.
    std::optional<frame_sample> decided{};
    std::int32_t decided_value = 0;
    std::size_t seen = 0;
    std::vector<std::int32_t> values{};
    // Every entry shown: the entries not excepted, and of them those never shown, in order.
    std::size_t checked = 0;
    std::vector<std::size_t> never_panel{}, never_sound{};  // by their place in panel::rows, sound::rows
    // Standing: the frame that reached the location; the last frame, and since when the
    // train stood.
    std::optional<frame_sample> reached{};
    std::optional<frame_sample> last{};
    std::optional<std::int32_t> standing_since{};
    // Events: the first that matches in the range, and the first outside it.
    std::optional<protection_event> inside{};
    std::optional<protection_event> outside{};
};

// Whether the event is of the kind and source an event expectation names, wherever it came.
bool event_matches(const expectation& e, const protection_event& event);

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
    // Hands a frame to the judges that can use it; done judges leave their list.
    void judge_frame(std::vector<judge*>& list, const frame_sample& frame);
    void move_location(double location_m);

    std::vector<std::unique_ptr<judge>> judges_;
    std::int32_t start_ms_ = 0;
    // What every "stands before" needs: the last frame, since when the train stands, and,
    // in order of location, the judges whose place the train has not reached.
    std::optional<frame_sample> last_;
    std::optional<std::int32_t> standing_since_;
    std::vector<judge*> not_reached_;  // by location, nearest last
    // The judges that look at frames: of the whole drive; waiting for their time (latest
    // first) and inside their time; by location, entered and left as the train passes their
    // range's ends, either way.
    std::vector<judge*> whole_drive_;
    std::vector<judge*> waiting_at_time_, waiting_for_range_, in_time_;
    std::vector<judge*> by_from_, by_to_, in_place_;
    std::size_t from_passed_ = 0;  // by_from_ beginning at or before the train
    std::size_t to_passed_ = 0;    // by_to_ ending before the train
    bool located_ = false;
    // The event judges by the event kind they take.
    std::array<std::vector<judge*>, event_kinds.size()> by_event_{};
};

}  // namespace korin::sim
