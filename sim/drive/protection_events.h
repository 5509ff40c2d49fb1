// What the protection equipment did, told from what the host sees of it in each frame:
// the panel, the sounds and the handle commands.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/drive/drive_record.h"
#include "sim/drive/event_names.h"
#include "sim/text/messages.h"

namespace korin::sim {

struct protection_event {
    std::int32_t time_ms = 0;
    double location_m = 0.0;
    float speed_kmh = 0.0f;
    event_kind kind = event_kind::warning;
    event_source by = event_source::ats_s;
    phrase what;  // in words, worded by each output in its language
};

// A drive's events, in drive order: a long route has hundreds of thousands, kept without
// the second copy a growing vector makes of them.
using event_list = std::deque<protection_event>;

class event_detector {
public:
    explicit event_detector(const host_vehicle_spec& vehicle) : vehicle_(vehicle) {}
    // The host's vehicle, when it delivers another (a replayed SetVehicleSpec).
    void set_vehicle_spec(const host_vehicle_spec& vehicle) { vehicle_ = vehicle; }

    // One frame as the host saw it; s_held says whether the driver held key "S".
    void observe(const frame_sample& frame, bool s_held);

    // The train entered, at signal_m, a section whose signal shows stop (aspect 0).
    void passed_at_stop(std::int32_t time_ms, double location_m, float speed_kmh, double signal_m);

    // The events not forgotten.
    const event_list& events() const { return events_; }
    // Every event seen so far, the forgotten ones included.
    std::size_t count() const { return forgotten_ + events_.size(); }
    // The event of that number (0 the first); one not forgotten.
    const protection_event& event(std::size_t number) const { return events_[number - forgotten_]; }
    // Lets go of the events before that number, once nobody will read them again.
    void forget_before(std::size_t number) {
        for (; forgotten_ < number && !events_.empty(); ++forgotten_) events_.pop_front();
    }
    // The events, handed over at the drive's end instead of copied: a long route has many.
    event_list take_events() { return std::move(events_); }

private:
    enum class ats_s_state { off, normal, warning, braking };
    enum class ats_p_brake { none, service, emergency };

    void add(const frame_sample& frame, event_kind kind, event_source by, phrase what);

    host_vehicle_spec vehicle_;
    bool first_ = true;
    ats_s_state ats_s_ = ats_s_state::normal;
    bool self_test_ = false;
    ats_p_brake ats_p_ = ats_p_brake::none;
    bool approach_ = false;
    bool alarm_ = false;
    std::int32_t mode_ = 1;
    bool power_limited_ = false;
    event_list events_;
    std::size_t forgotten_ = 0;
};

}  // namespace korin::sim
