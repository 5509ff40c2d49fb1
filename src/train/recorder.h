// The recorder: with a "recordings" folder beside the plug-in at load, every call of the
// host and every result of the plug-in goes into a new .krec file of that folder (the
// format is in vocabulary/recording_format.h). It only watches: nothing it does, nor a
// failure to write, reaches the train.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "vocabulary/host_records.h"
#include "vocabulary/recording_format.h"
#include "platform/new_file.h"
#include "platform/platform.h"

namespace korin {

class recorder {
public:
    // Room for the records of one block; made once, at load.
    static constexpr std::size_t block_bytes = recording::block_payload_bytes;
    // A block is written at least every so many frames, so that a crash of the host loses
    // at most about half a second of the drive at 60 frames a second.
    static constexpr int frames_per_block = 30;

    // A recording in folder, named by the local time of the load; none when the folder is
    // missing or no file can be made there.
    // library_state: the library-wide state the train starts with (recording_format.h).
    static std::unique_ptr<recorder> start(const std::filesystem::path& folder,
                                           const platform::local_date_time& loaded_at, std::uint8_t library_state);
    recorder(platform::new_file file, const platform::local_date_time& loaded_at, std::uint8_t library_state);
    ~recorder();  // ended as the library unloading ends it, unless end came first
    recorder(const recorder&) = delete;
    recorder& operator=(const recorder&) = delete;

    // The closing record and the last block: the host's Dispose, or the train ended
    // otherwise. Nothing is recorded after it.
    void dispose();
    void end(recording::end_reason why);

    // The file's name for a load at that time, without the suffix: "2024-08-15_14-03-27".
    static std::string file_stem(const platform::local_date_time& loaded_at);

    // unit_file: the bytes of the unit specification as read; none when it could not be.
    void vehicle_spec(const host_vehicle_spec& vehicle, const std::optional<std::string>& unit_file);
    void call(recording::tag tag, std::int32_t argument);
    void call(recording::tag tag);
    void beacon(const host_beacon& beacon);
    void plugin_version(std::int32_t version);
    // Around the plug-in's frame: the host's state and arrays before, the results after.
    void frame_in(const host_vehicle_state& state, const std::int32_t* panel, const std::int32_t* sound);
    void frame_out(const std::int32_t* panel, const std::int32_t* sound, const host_handles& handles);

    // False once a write has failed: the rest of the drive is not recorded.
    bool recording() const { return file_.is_open(); }

private:
    void room_for(std::size_t bytes);
    void write_block();
    void close_with(std::uint8_t tag, std::size_t bytes, std::uint8_t field);
    // The entries as changes against baseline, as a count and (entry, value) pairs.
    void put_entries(const std::array<std::int32_t, recording::array_entries>& now,
                     const std::array<std::int32_t, recording::array_entries>& baseline);
    void put(const void* bytes, std::size_t count);
    void put_u8(std::uint8_t v) { buffer_[length_++] = v; }
    void put_i32(std::int32_t v) { put(&v, sizeof v); }

    platform::new_file file_;
    std::unique_ptr<unsigned char[]> buffer_;  // the block's length, its records, its trailer
    std::size_t length_ = 0;                   // bytes used, the leading length and number included
    std::uint32_t block_number_ = 0;           // of the last block written
    int frames_in_block_ = 0;
    std::size_t flags_at_ = 0;  // where the frame being recorded keeps its flags
    std::uint8_t flags_ = 0;
    // What the last frame passed and gave, to record only what changed.
    host_vehicle_state state_{};
    std::array<std::int32_t, recording::array_entries> entries_in_{};
    std::array<std::int32_t, recording::array_entries> entries_out_{};
    std::array<std::int32_t, recording::array_entries> entries_now_{};  // this frame's, in then out
    host_handles handles_{};
};

}  // namespace korin
