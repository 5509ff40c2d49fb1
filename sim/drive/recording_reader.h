// Reads a .krec recording of a drive in the host block by block: its head, then its calls
// one by one, every size checked against what is left before it is used, so that memory
// stays that of one block (and of one unit specification) whatever the file's length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    bool windows = false;                   // the library's platform: Windows, else Linux
    // The library-wide state the train started with (format version 2); none in version 1.
    std::optional<std::uint8_t> library_state;
};

// One call of the host, with what the plug-in gave back.
struct recorded_call {
    recording::tag tag{};
    std::int32_t argument = 0;  // SetPower … SetSignal, Initialize; GetPluginVersion's result
    host_beacon beacon{};
    host_vehicle_spec vehicle_spec{};
    std::optional<std::string> unit_file;  // the unit specification's bytes; none: unreadable
    recording::end_reason why{};           // ended: why the train ended without Dispose
    // Elapse: the state, the written entries as the host passed them and as the plug-in left them.
    host_vehicle_state state{};
    std::array<std::int32_t, recording::array_entries> entries_in{};
    std::array<std::int32_t, recording::array_entries> entries_out{};
    host_handles handles{};
};

// How the recording ended, known once next gave false.
enum class recording_end {
    reading,    // not yet
    whole,      // an end record, every block whole and in order, nothing after
    cut_short,  // a last block cut short with nothing after it, or no end record: a crash
    damaged,    // anything else that is not whole: the replay's verdict cannot stand
};

class recording_reader {
public:
    // in: the file, opened binary; size: its length in bytes; source names it in messages.
    // Reads the file head and the Load record; throws recording_error when the file is no
    // recording or of a later format.
    recording_reader(std::istream& in, std::uint64_t size, const std::string& source);

    const recording_head& head() const { return head_; }

    // The next call, in the order the host made them; false after the last one or at
    // whatever stops the reading (then end and problem say what).
    bool next(recorded_call& call);

    recording_end end() const { return end_; }
    // For cut_short and damaged: what, where, and how many bytes were not read.
    const std::string& problem() const { return problem_; }
    std::int64_t frames() const { return frames_; }

private:
    enum class decoded { call, more, broken };
    decoded decode(recorded_call& call);
    bool read_block();  // appends the next block's payload; false at the end or a fault
    // Whether a whole block of that number lies in the rest of the file.
    bool next_block_follows(std::uint32_t number);
    void stop(recording_end how, std::string what);
    // The file's byte offset and block of a position in pending_.
    std::uint64_t offset_of(std::size_t at) const;
    std::uint32_t block_of(std::size_t at) const;
    void broken_record(std::size_t at, std::string what);

    std::istream& in_;
    std::uint64_t size_;
    std::string source_;
    recording_head head_;
    std::uint64_t next_block_at_ = recording::file_head_bytes;  // file offset of the next block
    std::uint32_t blocks_read_ = 0;
    bool no_more_blocks_ = false;  // the file's end, or a block that stopped the reading
    // The payload bytes read and not yet taken, with where each block's part came from.
    std::string pending_;
    std::size_t at_ = 0;
    struct part {
        std::size_t from;           // in pending_
        std::uint64_t file_offset;  // of its first payload byte
        std::uint32_t block;
    };
    std::vector<part> parts_;
    bool loaded_ = false;
    bool ended_ = false;
    recording_end end_ = recording_end::reading;
    std::string problem_;
    std::int64_t frames_ = 0;
    // What the frame before passed and gave: the baselines of the changes.
    host_vehicle_state state_{};
    std::array<std::int32_t, recording::array_entries> passed_{};
    std::array<std::int32_t, recording::array_entries> left_{};
    host_handles handles_{};
};

// A whole reading of a recording: how it ended, its frames and the time they span.
struct recording_check {
    recording_end end = recording_end::reading;
    std::string problem;
    std::int64_t frames = 0;
    std::int64_t drive_ms = 0;  // from frame to frame; a clock that goes back adds nothing
};
// Throws recording_error as the reader does.
recording_check check_recording(std::istream& in, std::uint64_t size, const std::string& source);

// The recording's first SetVehicleSpec and first frame, read ahead on a stream of its own.
struct recording_start {
    std::optional<recorded_call> vehicle_spec;
    std::int32_t first_frame_ms = 0;
};
recording_start read_start(std::istream& in, std::uint64_t size, const std::string& source);

}  // namespace korin::sim
