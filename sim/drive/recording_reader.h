// Reads a .krec recording of a drive in the host: its head, then its calls one by one,
// up to the last whole block of a recording cut short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "vocabulary/host_records.h"
#include "vocabulary/recording_format.h"
#include "platform/platform.h"

namespace korin::sim {

// Not a recording, or one of a format this korin-sim does not know; the text says which.
class recording_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct recording_head {
    std::uint16_t format_version = 0;
    std::string korin_version;
    platform::local_date_time loaded_at{};  // the local date and time the plug-in read at load
    int library_bits = 0;                   // 32 or 64
    std::string platform;                   // "Windows" or "Linux and other POSIX systems"
};

// One call of the host, with what the plug-in gave back.
struct recorded_call {
    recording::tag tag{};
    std::int32_t argument = 0;  // SetPower … SetSignal, Initialize
    host_beacon beacon{};
    host_vehicle_spec vehicle_spec{};
    std::optional<std::string> unit_file;  // the unit specification's bytes; none: unreadable
    // Elapse: the state, the written entries as the host passed them and as the plug-in left them.
    host_vehicle_state state{};
    std::array<std::int32_t, recording::array_entries> entries_in{};
    std::array<std::int32_t, recording::array_entries> entries_out{};
    host_handles handles{};
};

class recording_reader {
public:
    // bytes: the whole file; source names it in messages. Throws recording_error.
    recording_reader(std::string bytes, const std::string& source);

    const recording_head& head() const { return head_; }
    // The first SetVehicleSpec of the recording; none when it has none.
    const std::optional<recorded_call>& vehicle_spec() const { return vehicle_spec_; }

    // The host's clock in the first frame; 0 when there is none.
    std::int32_t first_frame_ms() const { return first_frame_ms_; }

    // The next call, in the order the host made them; false after the last one.
    bool next(recorded_call& call);

    // Ended by Dispose, with every block whole; otherwise why not (after the last call).
    bool whole() const { return ended_ && cut_.empty(); }
    const std::string& cut_short() const { return cut_; }

private:
    struct cursor {
        std::size_t at = 0;
        host_vehicle_state state{};
        std::array<std::int32_t, recording::array_entries> entries{};
        host_handles handles{};
    };
    bool decode(cursor& c, recorded_call& call) const;

    std::string source_;
    std::string stream_;  // the blocks' payloads, joined
    recording_head head_;
    std::optional<recorded_call> vehicle_spec_;
    std::int32_t first_frame_ms_ = 0;
    cursor cursor_;
    bool ended_ = false;
    std::string cut_;
};

}  // namespace korin::sim
