// The recording made by the train and read back by korin-sim: every call and result as
// they went, a file cut short or damaged read to its last whole block, and a recording
// that fails to write leaving the drive as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include "train/train_system.h"
#include "sim/drive/recording_reader.h"

namespace korin::sim {
namespace {

namespace fs = std::filesystem;

// A plug-in folder of its own with a recordings folder in it.
class recordings_folder {
public:
    // The clock count in the name gives each test a folder of its own, so files left by another
    // run cannot be counted among its recordings.
    recordings_folder()
        : path_(fs::temp_directory_path() /
                ("korin-recording-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        fs::create_directories(path_);
    }
    ~recordings_folder() {
        // The overload with an error code does not throw. An exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // A directory is listed in no fixed order: with one file the first entry will do, but a test
    // with more has to sort the names.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(path_)) found.push_back(e.path());
        return found;
    }

private:
    fs::path path_;
};

std::string bytes_of(const fs::path& file) {
    // Binary mode keeps the bytes as they are; in text mode Windows would change line ends and
    // shift the offsets the damage tests use.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole recording read back, as replay reads it: block by block from a stream.
struct read_back {
    // Copies, so that the result can still be used after the reader and its stream are gone.
    std::vector<recorded_call> calls;
    std::int64_t frames = 0;
    recording_end end = recording_end::reading;
    std::string problem;
    recording_head head;
};
read_back read_all(const std::string& bytes) {
    std::istringstream in(bytes);
    recording_reader reader(in, bytes.size(), "x.krec");
    read_back r;
    r.head = reader.head();
    recorded_call call;
    while (reader.next(call)) r.calls.push_back(call);
    // The frame count, the end and the problem are taken only after next has returned false, since
    // they describe how the whole reading went. A file refused by the reader's constructor never
    // gets here: the exception passes on to the caller.
    r.frames = reader.frames();
    r.end = reader.end();
    r.problem = reader.problem();
    return r;
}

// Where each block of a version-2 recording starts, and its payload's length.
struct block_at {
    // The offset is that of the 4-byte length. The 4-byte block number follows, then the payload,
    // then the trailer, so the payload starts at offset + 8.
    std::size_t offset;
    std::uint32_t length;
    std::size_t size() const { return 8 + length + recording::block_trailer_bytes; }
};
std::vector<block_at> blocks_of(const std::string& bytes) {
    std::vector<block_at> found;
    // Each length is believed as it stands, so this is only for an undamaged recording. The loop
    // stops when fewer than the 8 bytes of a block's length and number are left.
    for (std::size_t at = recording::file_head_bytes; at + 8 <= bytes.size();) {
        std::uint32_t length = 0;
        // Copied out, since a block can start at an offset that is not aligned for a 32-bit read.
        std::memcpy(&length, bytes.data() + at, 4);
        found.push_back({at, length});
        at += found.back().size();
    }
    return found;
}
// The block's checksum made right again after a change, so that only the change is wrong.
void fix_checksum(std::string& bytes, const block_at& b) {
    // The checksum covers the block number and the payload but not the length: it starts 4 bytes
    // into the block and runs for length + 4 bytes. It is stored after the first 4 bytes of the
    // trailer.
    const std::uint32_t crc = recording::crc32(reinterpret_cast<const unsigned char*>(bytes.data() + b.offset + 4), b.length + 4);
    std::memcpy(bytes.data() + b.offset + 8 + b.length + 4, &crc, 4);
}

// The names of the recordings come from this time, so the tests can expect
// 2024-08-15_14-03-27.krec.
constexpr platform::local_date_time loaded_at{2024, 8, 15, 14, 3, 27, 4};
constexpr host_vehicle_spec vehicle{8, 5, 2, 0, 0};

// What the host gave and got in one frame.
struct seen_frame {
    host_vehicle_state state;
    host_handles handles;
    // The plug-in writes into the host's arrays in place, so the listed entries are copied once
    // before the call and once after it.
    std::array<std::int32_t, recording::array_entries> entries_in;
    std::array<std::int32_t, recording::array_entries> entries_out;
};

// A host driving a train for frames frames with everything changing: handles, keys,
// beacons, a signal, its own values in the arrays now and then.
std::vector<seen_frame> drive(train_system& train, int frames) {
    // What the host passes depends only on the frame number and on what the train left in the
    // arrays. Two trains driven for the same number of frames can therefore be compared frame by
    // frame. Time, location and arrays start from zero in each call.
    std::vector<seen_frame> seen;
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    host_vehicle_state state{};
    train.record_vehicle_spec(vehicle, std::string("UNITSPEC1400\n"));
    unit_specification unit;
    unit.eb_equipped = true;
    train.set_vehicle_spec(vehicle, unit);
    train.initialize(7);
    train.door_close();
    train.set_reverser(1);
    for (int i = 0; i < frames; ++i) {
        state.time_ms += 16;
        // The speed climbs by 0.1 km/h a frame from 0 to 89.9 and falls back to 0 every 900
        // frames.
        state.speed_kmh = static_cast<float>(i % 900) / 10.0f;
        // From km/h to metres in 16 ms: at frame 360 the speed is 36 km/h, which is 10 m/s, and
        // the train moves 0.16 m.
        state.location_m += state.speed_kmh / 3.6 * 0.016;
        // Negative zero equals zero when compared as a number but has other bits. A recorder that
        // looked for changes by value could lose it, and the bitwise comparison of the states
        // would show that.
        state.current = i % 7 == 0 ? -0.0f : 120.0f;
        state.bc_pressure = static_cast<float>((i / 100) % 5 * 40);
        // Power 4 is set at frames 0, 600, 1200 and so on, and 0 at the frames halfway between.
        if (i % 300 == 0) train.set_power(i % 600 == 0 ? 4 : 0);
        if (i % 450 == 10) train.set_beacon_data(host_beacon{0, 0, 300.0f, 0});
        if (i % 450 == 20) {
            train.key_down(0);
            train.set_brake(2);
        }
        // One frame after the key went down, so the press lasts a single elapse and both edges
        // fall between frames.
        if (i % 450 == 21) {
            train.key_up(0);
            train.set_brake(0);
            train.horn_blow(1);
            train.set_signal(i % 4);
        }
        // At frames 500, 1500 and so on the entry coming in may differ from what the plug-in left
        // there. A recorder that took its own last output for the input would read back wrong
        // here.
        if (i % 1000 == 500) panel[3] = 77;  // a host that writes into a listed entry
        seen_frame f{state, {}, {}, {}};
        for (std::size_t e = 0; e < recording::array_entries; ++e)
            f.entries_in[e] = (recording::entry_is_sound(e) ? sound : panel)[static_cast<std::size_t>(recording::entry_index(e))];
        f.handles = train.elapse(state, panel.data(), sound.data());
        for (std::size_t e = 0; e < recording::array_entries; ++e)
            f.entries_out[e] = (recording::entry_is_sound(e) ? sound : panel)[static_cast<std::size_t>(recording::entry_index(e))];
        seen.push_back(f);
    }
    return seen;
}

// Held by pointer so that a test can destroy the train with reset and then read the finished file.
std::unique_ptr<train_system> recording_train(const fs::path& folder, ats_p_latches& latches) {
    load_context context;
    context.local_time = loaded_at;
    context.recordings_folder = folder;
    return std::make_unique<train_system>(context, latches);
}

TEST(recording, reads_back_every_call_and_result_as_the_host_saw_them) {
    recordings_folder folder;
    ats_p_latches latches;
    auto train = recording_train(folder.path(), latches);
    ASSERT_NE(train->recording(), nullptr);
    const std::vector<seen_frame> seen = drive(*train, 3000);
    // Destroying the train writes the closing record, the one expected last below with the reason
    // unloaded.
    train.reset();

    ASSERT_EQ(folder.files().size(), 1u);
    EXPECT_EQ(folder.files()[0].filename(), "2024-08-15_14-03-27.krec");
    const read_back reader = read_all(bytes_of(folder.files()[0]));
    EXPECT_EQ(reader.head.format_version, recording::format_version);
    EXPECT_EQ(reader.head.loaded_at.month, 8);
    EXPECT_EQ(reader.head.loaded_at.hour, 14);
    EXPECT_EQ(reader.head.library_bits, static_cast<int>(sizeof(void*) * 8));
    // The state is optional and is compared with a value, so a head without one fails here too.
    // Fresh latches pack to 0.
    EXPECT_EQ(reader.head.library_state, std::uint8_t{0});

    std::size_t frame = 0;
    std::vector<recording::tag> events;
    for (const recorded_call& call : reader.calls) {
        if (call.tag != recording::tag::elapse) {
            events.push_back(call.tag);
            continue;
        }
        // An ASSERT, because a recording with too many frames would otherwise index past the end
        // of seen. Too few frames are caught after the loop.
        ASSERT_LT(frame, seen.size());
        const seen_frame& f = seen[frame++];
        // Compared bit by bit, so a -0.0f read back as 0.0f counts as a difference.
        EXPECT_EQ(std::memcmp(&call.state, &f.state, sizeof f.state), 0) << "frame " << frame;
        EXPECT_EQ(call.entries_in, f.entries_in) << "frame " << frame;
        EXPECT_EQ(call.entries_out, f.entries_out) << "frame " << frame;
        EXPECT_EQ(std::memcmp(&call.handles, &f.handles, sizeof f.handles), 0) << "frame " << frame;
    }
    EXPECT_EQ(frame, seen.size());
    EXPECT_EQ(reader.end, recording_end::whole) << reader.problem;
    ASSERT_GE(events.size(), 4u);
    // The events follow the order of the calls in drive. Initialize comes straight after the
    // vehicle spec, so set_vehicle_spec must leave no record of its own.
    EXPECT_EQ(events[0], recording::tag::vehicle_spec);
    EXPECT_EQ(reader.calls[0].vehicle_spec.brake_notches, 8);
    EXPECT_EQ(reader.calls[0].unit_file, "UNITSPEC1400\n");
    EXPECT_EQ(events[1], recording::tag::initialize);
    EXPECT_EQ(events[2], recording::tag::door_close);
    EXPECT_EQ(events.back(), recording::tag::ended);
    EXPECT_EQ(reader.calls.back().why, recording::end_reason::unloaded);
}

// Only the host's own Dispose is recorded as one; a train that ends otherwise says how.
TEST(recording, each_way_a_train_ends_is_recorded_as_what_it_is) {
    struct ending {
        std::optional<recording::end_reason> why;  // none: the host's Dispose
        recording::tag tag;
    };
    for (const ending& e : {ending{std::nullopt, recording::tag::disposed},
                            ending{recording::end_reason::replaced, recording::tag::ended},
                            ending{recording::end_reason::general_error, recording::tag::ended}}) {
        recordings_folder folder;
        ats_p_latches latches;
        // Set before the train is made, because the head of the recording holds the latches as
        // they were at loading.
        latches.stop_pattern_set = true;
        latches.over_speed[ats_p_latches::fixed_limit] = true;
        auto train = recording_train(folder.path(), latches);
        // Called ahead of drive, so this record has to come before the vehicle spec as the first
        // call read back.
        train->record_plugin_version(0x00020000);
        drive(*train, 40);
        train->end_recording(e.why);
        // The second drive must leave no trace: 40 frames are expected below, not 80. Destroying
        // the train afterwards must not add a second closing record either, since the last call
        // has to be the one from end_recording.
        drive(*train, 40);  // nothing after the end
        train.reset();
        const read_back r = read_all(bytes_of(folder.files()[0]));
        EXPECT_EQ(r.end, recording_end::whole) << r.problem;
        EXPECT_EQ(r.frames, 40);
        // Compared with the latches as they stand after both drives, so the drives must not have
        // changed them.
        EXPECT_EQ(r.head.library_state, latches.packed());
        EXPECT_EQ(ats_p_latches::unpacked(*r.head.library_state).stop_pattern_set, true);
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.front().tag, recording::tag::plugin_version);
        EXPECT_EQ(r.calls.front().argument, 0x00020000);
        EXPECT_EQ(r.calls.back().tag, e.tag);
        if (e.why) {
            EXPECT_EQ(r.calls.back().why, *e.why);
        }
    }
}

TEST(recording, a_second_load_in_the_same_second_never_overwrites_the_first) {
    recordings_folder folder;
    ats_p_latches latches;
    auto first = recording_train(folder.path(), latches);
    // Made while the first train is still recording, with the same local time, so the plain name
    // is already taken and this one gets -2.
    auto second = recording_train(folder.path(), latches);
    first.reset();
    second.reset();
    std::vector<std::string> names;
    for (const fs::path& f : folder.files()) names.push_back(f.filename().string());
    // The name with -2 sorts first, because a hyphen comes before a full stop in ASCII.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2024-08-15_14-03-27-2.krec", "2024-08-15_14-03-27.krec"}));
}

TEST(recording, without_the_folder_nothing_is_made) {
    recordings_folder folder;
    ats_p_latches latches;
    // The subfolder does not exist, and the recorder must not create it: files() lists folders as
    // well, so a new one would fail the last check.
    auto train = recording_train(folder.path() / "recordings", latches);
    EXPECT_EQ(train->recording(), nullptr);
    drive(*train, 100);
    train.reset();
    EXPECT_TRUE(folder.files().empty());
}

// A recording cut short as a crash cuts it is read to its last whole block; anything else
// that is not whole is damage, named with where it is and how much was not read.
TEST(recording, only_a_recording_cut_short_at_its_end_is_read_as_cut_short) {
    recordings_folder folder;
    ats_p_latches latches;
    auto train = recording_train(folder.path(), latches);
    const std::int64_t frames = static_cast<std::int64_t>(drive(*train, 2000).size());
    train->end_recording(std::nullopt);
    train.reset();
    const std::string whole = bytes_of(folder.files()[0]);
    const std::vector<block_at> blocks = blocks_of(whole);
    // Enough blocks for the middle one to have whole blocks on both sides. The cases that drop or
    // repeat it need one after it to show the wrong order.
    ASSERT_GT(blocks.size(), 10u);
    const block_at& middle = blocks[blocks.size() / 2];
    const block_at& last = blocks.back();

    // A record's tag byte: the first of the middle block's payload is one (frames never span blocks).
    const std::size_t tag_at = middle.offset + 8;
    struct damage {
        const char* what;
        // A function, so that the damaged bytes are made only when the case is run.
        std::function<std::string()> make;
        recording_end end;
        const char* says;
    };
    // Changes one byte of a copy. With fixed set, the block holding it gets a matching checksum,
    // so the reader passes the checksum and has to find the fault in the record itself.
    auto changed = [&](std::size_t at, char to, bool fixed) {
        std::string b = whole;
        b[at] = to;
        if (fixed)
            for (const block_at& k : blocks)
                if (at >= k.offset && at < k.offset + k.size()) fix_checksum(b, k);
        return b;
    };
    // A cut must leave a clean beginning of a recording. Cut between blocks, all that remains is
    // whole and only the closing record is missing, hence the other message. The changed length
    // sets its highest byte to 0x7F, a length of about two billion, which no cut could produce.
    const std::vector<damage> cases{
        {"cut inside the last block", [&] { return whole.substr(0, whole.size() - 3); }, recording_end::cut_short, "cut short"},
        {"cut after a whole block", [&] { return whole.substr(0, middle.offset); }, recording_end::cut_short, "without the host's Dispose"},
        {"cut inside a block's length", [&] { return whole.substr(0, middle.offset + 2); }, recording_end::cut_short, "cut short"},
        {"a byte changed in the middle", [&] { return changed(middle.offset + 20, static_cast<char>(whole[middle.offset + 20] ^ 0x40), false); },
         recording_end::damaged, "wrong checksum"},
        {"a length changed in the middle", [&] { return changed(middle.offset + 3, static_cast<char>(0x7F), false); },
         recording_end::damaged, "length"},
        {"bytes after the end", [&] { return whole + std::string(4096, '\0'); }, recording_end::damaged, "after the end"},
        {"two recordings joined", [&] { return whole + whole; }, recording_end::damaged, "after the end"},
        {"a block dropped", [&] { return whole.substr(0, middle.offset) + whole.substr(middle.offset + middle.size()); },
         recording_end::damaged, "out of order"},
        {"a block repeated", [&] { return whole.substr(0, middle.offset + middle.size()) + whole.substr(middle.offset); },
         recording_end::damaged, "out of order"},
        {"a length in the middle that runs past the end", [&] {
             std::string b = whole;
             // Counted from the block's start to the end of the file, so as a payload length it
             // runs past the end by the 8 bytes in front of the payload. It looks like a block cut
             // short, yet must be called damage.
             const std::uint32_t past = static_cast<std::uint32_t>(whole.size() - middle.offset);
             if (past <= recording::block_payload_bytes) std::memcpy(b.data() + middle.offset, &past, 4);
             return b;
         }, recording_end::damaged, "length"},
        {"a block's number changed in a cut-off last block", [&] {
             // Keeps the last block's length, number and 4 bytes of payload. That alone would be a
             // plain cut; flipping the lowest bit of the number makes it damage, so the number has
             // to be checked even in a block that is not whole.
             std::string b = whole.substr(0, last.offset + 12);
             b[last.offset + 4] = static_cast<char>(b[last.offset + 4] ^ 1);
             return b;
         }, recording_end::damaged, "out of order"},
        {"the last block dropped", [&] { return whole.substr(0, last.offset); }, recording_end::cut_short, "without the host's Dispose"},
        {"an unknown record", [&] { return changed(tag_at, static_cast<char>(0x7E), true); }, recording_end::damaged, "unknown record (tag 0x7E)"},
        {"a second Load", [&] { return changed(tag_at, static_cast<char>(recording::tag::loaded), true); }, recording_end::damaged, "second Load"},
        {"a Dispose before the frames", [&] { return changed(tag_at, static_cast<char>(recording::tag::disposed), true); },
         recording_end::damaged, "after the end"},
        {"a flag the format leaves undefined", [&] {
             std::string b = whole;
             // The byte after the tag holds a frame's flags. The checksum is made right again, so
             // only the undefined bit can be what is refused.
             b[tag_at + 1] = static_cast<char>(b[tag_at + 1] | 0x40);
             fix_checksum(b, middle);
             return b;
         }, recording_end::damaged, "undefined"},
    };
    for (const damage& d : cases) {
        const read_back r = read_all(d.make());
        EXPECT_EQ(r.end, d.end) << d.what << ": " << r.problem;
        EXPECT_NE(r.problem.find(d.says), std::string::npos) << d.what << ": " << r.problem;
        // Damage must also say how much was left unread; a plain cut need not.
        if (d.end == recording_end::damaged) {
            EXPECT_NE(r.problem.find("not read"), std::string::npos) << d.what << ": " << r.problem;
        }
        // No damage may add frames, not even a block repeated or a whole recording joined on.
        EXPECT_LE(r.frames, frames) << d.what;
    }
    // A crash loses at most the block being written.
    const read_back cut = read_all(whole.substr(0, whole.size() - 3));
    // Three missing bytes spoil only the last block, which holds at most frames_per_block frames,
    // so of the 2000 driven no more than that may be lost.
    EXPECT_GE(cut.frames + recorder::frames_per_block, frames);
}

// A host that hands fresh arrays every frame costs no more than one that keeps them.
TEST(recording, fresh_arrays_every_frame_cost_what_kept_ones_do) {
    std::array<std::size_t, 2> sizes{};
    std::vector<std::array<std::int32_t, recording::array_entries>> outs[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
        recordings_folder folder;
        ats_p_latches latches;
        load_context context;
        context.local_time = loaded_at;
        context.recordings_folder = folder.path();
        train_system train(context, latches);
        host_vehicle_state state{};
        std::array<std::int32_t, 256> panel{};
        std::array<std::int32_t, 256> sound{};
        for (int i = 0; i < 3000; ++i) {
            state.time_ms += 16;
            // The fresh host wipes what the plug-in wrote, so an entry the plug-in keeps above or
            // below zero comes in changed each frame. Stored simply as changes against the last
            // output, such entries would be written again and again.
            if (fresh == 1) panel.fill(0), sound.fill(0);
            train.elapse(state, panel.data(), sound.data());
        }
        // The train is still alive when the file is read, so the recording is ended by hand first.
        train.end_recording(std::nullopt);
        const std::string bytes = bytes_of(folder.files()[0]);
        sizes[static_cast<std::size_t>(fresh)] = bytes.size();
        const read_back r = read_all(bytes);
        EXPECT_EQ(r.end, recording_end::whole) << r.problem;
        for (const recorded_call& c : r.calls)
            if (c.tag == recording::tag::elapse) {
                outs[fresh].push_back(c.entries_out);
                if (fresh == 1) {
                    for (std::int32_t v : c.entries_in) ASSERT_EQ(v, 0);
                }
            }
    }
    // Both hosts must get the same outputs, or the two sizes would not be those of the same drive.
    EXPECT_EQ(outs[0], outs[1]);
    // A tenth more is allowed: if the kept arrays took 10000 bytes, the fresh ones must take fewer
    // than 11000.
    EXPECT_LT(sizes[1], sizes[0] + sizes[0] / 10) << "fresh " << sizes[1] << " bytes, kept " << sizes[0];
}

// A version-1 file, as korin wrote them before: blocks without numbers, the entries in
// as changes against what the plug-in left, the entries out against what came in.
TEST(recording, a_version_1_recording_reads_as_it_was_written) {
    std::string payload;
    // Appends the value's bytes as they lie in memory, with no padding between one value and the
    // next.
    auto put = [&](const auto& v) { payload.append(reinterpret_cast<const char*>(&v), sizeof v); };
    auto u8 = [&](int v) { payload.push_back(static_cast<char>(v)); };
    u8(0x01);
    // The length of the text that follows, in one byte; the unit file further down has a 4-byte
    // length instead.
    u8(3);
    payload += "0.1";
    for (std::int16_t part : {2024, 8, 15, 14, 3, 27, 4}) put(part);
    u8(64);
    u8(2);
    u8(0x02);
    put(vehicle);
    put(std::uint32_t{4});
    payload += "abcd";
    u8(0x03);
    put(std::int32_t{0});
    // Frame 1: the time, entry 0 left as 5, the brake command 3.
    u8(0x04);
    // The flags say which parts follow, in this order: 0x01 the host's state, 0x04 the entries
    // out, 0x08 the handles. The entries in, 0x02, are absent, so entry 0 comes in as 0.
    u8(0x01 | 0x04 | 0x08);
    // A mask of the state fields that changed, followed by their values. Bit 2 is the time, so the
    // 16 after it becomes time_ms.
    put(std::uint16_t{1u << 2});
    put(std::int32_t{16});
    // A mask with one bit for each listed entry: bit 0 alone is set, so one value follows, the 5
    // for entry 0.
    put(std::uint64_t{1});
    put(std::int32_t{5});
    // The handles have a mask too; its bit 0 is the brake, which becomes 3.
    u8(0x01);
    put(std::int32_t{3});
    // Frame 2: the host passes 7 in entry 0, and the plug-in leaves it so.
    u8(0x04);
    // Only entries in: entry 0 comes in as 7 where the plug-in had left 5. With no entries out,
    // what goes out is what came in, so 7 again.
    u8(0x02);
    put(std::uint64_t{1});
    put(std::int32_t{7});
    // Frame 3: nothing changed.
    u8(0x04);
    // With no flags set the frame is two bytes long, and all is carried over: entry 0 comes in as
    // the 7 left before, the brake stays 3 and the time 16.
    u8(0x00);
    u8(0x05);
    // The length is given because the text holds zero bytes; without it the string would stop
    // after the fifth character.
    std::string file("KREC\x01\x00\x00\x00", 8);
    const auto length = static_cast<std::uint32_t>(payload.size());
    // Taken over the payload alone, as a version-1 block has no number to cover. The length is
    // written both before and after the payload, with the checksum last.
    const std::uint32_t crc = recording::crc32(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    file.append(reinterpret_cast<const char*>(&length), 4);
    file += payload;
    file.append(reinterpret_cast<const char*>(&length), 4);
    file.append(reinterpret_cast<const char*>(&crc), 4);

    const read_back r = read_all(file);
    EXPECT_EQ(r.end, recording_end::whole) << r.problem;
    EXPECT_EQ(r.head.format_version, 1);
    // A version-1 head has no library state, which must read as absent and not as 0.
    EXPECT_FALSE(r.head.library_state);
    ASSERT_EQ(r.frames, 3);
    std::vector<const recorded_call*> frames;
    // Pointers into r.calls, which stay good because r is const and the vector cannot grow.
    for (const recorded_call& c : r.calls)
        if (c.tag == recording::tag::elapse) frames.push_back(&c);
    EXPECT_EQ(r.calls[0].unit_file, "abcd");
    EXPECT_EQ(frames[0]->state.time_ms, 16);
    EXPECT_EQ(frames[0]->entries_in[0], 0);
    EXPECT_EQ(frames[0]->entries_out[0], 5);
    EXPECT_EQ(frames[0]->handles.brake, 3);
    EXPECT_EQ(frames[1]->entries_in[0], 7);
    EXPECT_EQ(frames[1]->entries_out[0], 7);
    EXPECT_EQ(frames[2]->entries_in[0], 7);
    EXPECT_EQ(frames[2]->handles.brake, 3);
    EXPECT_EQ(frames[2]->state.time_ms, 16);
}

TEST(recording, blocks_are_checked_with_the_crc_32_every_zip_tool_computes) {
    const std::string check = "123456789";
    EXPECT_EQ(recording::crc32(reinterpret_cast<const unsigned char*>(check.data()), check.size()), 0xCBF43926u);
    // Continued over pieces, whatever their lengths, it is the checksum of the whole.
    const std::string text = "a longer text, so that the eight-byte steps and the single bytes both run";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // 13 is one step of eight bytes and five single ones, and the 60 bytes left are seven steps
    // and four single ones, so both pieces end in single bytes. The first piece's checksum is
    // handed on as the start of the second.
    EXPECT_EQ(recording::crc32(bytes + 13, text.size() - 13, recording::crc32(bytes, 13)),
              recording::crc32(bytes, text.size()));
}

TEST(recording, what_is_no_recording_of_a_known_version_is_refused_by_name) {
    struct refused {
        std::string bytes;
        const char* message;
    };
    std::string later("KREC\x03\x00\x00\x00", 8);
    // Besides files with the wrong beginning, this takes a version one above the newest and bare
    // 8-byte heads of both known versions, which have no block to read the rest of the head from.
    for (const refused& r : {refused{"UNITSPEC1400\n", "not a korin recording"},
                             refused{"", "not a korin recording"},
                             refused{std::string(1 << 16, '\0'), "not a korin recording"},
                             refused{later, "format version 3; this korin-sim reads format versions 1 to 2"},
                             refused{std::string("KREC\x02\x00\x00\x00", 8), "no whole first block"},
                             refused{std::string("KREC\x01\x00\x00\x00", 8), "no whole first block"}}) {
        try {
            std::istringstream in(r.bytes);
            // The refusal has to come from the constructor, before any call is read. Reaching the
            // next line means the bytes were accepted.
            recording_reader reader(in, r.bytes.size(), "x.krec");
            ADD_FAILURE() << "accepted: " << r.message;
        } catch (const recording_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

#ifndef _WIN32
// A disk that fills up under the recording, or the process's file-size limit: the recording
// stops, the drive goes on exactly as a train without one, and the host never gets SIGXFSZ
// (left at its default here, it would end the test).
TEST(recording, a_failure_to_write_stops_the_recording_and_never_the_drive) {
    recordings_folder folder;
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards without special rights.
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ats_p_latches latches;
    // Latches of its own, so that nothing the recorded train sets can reach the plain one.
    ats_p_latches plain_latches;
    auto recorded = recording_train(folder.path(), latches);
    load_context plain_context;
    plain_context.local_time = loaded_at;
    train_system plain(plain_context, plain_latches);
    const std::vector<seen_frame> with = drive(*recorded, 6000);
    // Asked before the reset, because the recorder goes away with its train.
    const bool still_recording = recorded->recording()->recording();
    recorded.reset();
    // The limit holds for the whole process, so it is lifted before any other file is written; the
    // plain train then drives without it.
    setrlimit(RLIMIT_FSIZE, &before);
    const std::vector<seen_frame> without = drive(plain, 6000);

    EXPECT_FALSE(still_recording);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].entries_out, without[i].entries_out) << "frame " << i;
        ASSERT_EQ(std::memcmp(&with[i].handles, &without[i].handles, sizeof(host_handles)), 0) << "frame " << i;
    }
    // What was written before the disk filled reads back.
    const read_back r = read_all(bytes_of(folder.files()[0]));
    // The blocks written before the limit are whole but no closing record could follow, so this
    // reads like a crash. Fewer frames than were driven shows that the limit really was reached.
    EXPECT_EQ(r.end, recording_end::cut_short) << r.problem;
    EXPECT_GT(r.frames, 0);
    EXPECT_LT(r.frames, static_cast<std::int64_t>(with.size()));
}
#endif

}  // namespace
}  // namespace korin::sim
