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
    recordings_folder()
        : path_(fs::temp_directory_path() /
                ("korin-recording-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        fs::create_directories(path_);
    }
    ~recordings_folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(path_)) found.push_back(e.path());
        return found;
    }

private:
    fs::path path_;
};

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr platform::local_date_time loaded_at{2024, 8, 15, 14, 3, 27, 4};
constexpr host_vehicle_spec vehicle{8, 5, 2, 0, 0};

// What the host gave and got in one frame.
struct seen_frame {
    host_vehicle_state state;
    host_handles handles;
    std::array<std::int32_t, recording::array_entries> entries_in;
    std::array<std::int32_t, recording::array_entries> entries_out;
};

// A host driving a train for frames frames with everything changing: handles, keys,
// beacons, a signal, its own values in the arrays now and then.
std::vector<seen_frame> drive(train_system& train, int frames) {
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
        state.speed_kmh = static_cast<float>(i % 900) / 10.0f;
        state.location_m += state.speed_kmh / 3.6 * 0.016;
        state.current = i % 7 == 0 ? -0.0f : 120.0f;
        state.bc_pressure = static_cast<float>((i / 100) % 5 * 40);
        if (i % 300 == 0) train.set_power(i % 600 == 0 ? 4 : 0);
        if (i % 450 == 10) train.set_beacon_data(host_beacon{0, 0, 300.0f, 0});
        if (i % 450 == 20) {
            train.key_down(0);
            train.set_brake(2);
        }
        if (i % 450 == 21) {
            train.key_up(0);
            train.set_brake(0);
            train.horn_blow(1);
            train.set_signal(i % 4);
        }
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
    train.reset();

    ASSERT_EQ(folder.files().size(), 1u);
    EXPECT_EQ(folder.files()[0].filename(), "2024-08-15_14-03-27.krec");
    recording_reader reader(bytes_of(folder.files()[0]), "drive.krec");
    EXPECT_EQ(reader.head().format_version, recording::format_version);
    EXPECT_EQ(reader.head().loaded_at.month, 8);
    EXPECT_EQ(reader.head().loaded_at.hour, 14);
    EXPECT_EQ(reader.head().library_bits, static_cast<int>(sizeof(void*) * 8));
    ASSERT_TRUE(reader.vehicle_spec());
    EXPECT_EQ(reader.vehicle_spec()->vehicle_spec.brake_notches, 8);
    EXPECT_EQ(reader.vehicle_spec()->unit_file, "UNITSPEC1400\n");

    recorded_call call;
    std::size_t frame = 0;
    std::vector<recording::tag> events;
    while (reader.next(call)) {
        if (call.tag != recording::tag::elapse) {
            events.push_back(call.tag);
            continue;
        }
        ASSERT_LT(frame, seen.size());
        const seen_frame& f = seen[frame++];
        EXPECT_EQ(std::memcmp(&call.state, &f.state, sizeof f.state), 0) << "frame " << frame;
        EXPECT_EQ(call.entries_in, f.entries_in) << "frame " << frame;
        EXPECT_EQ(call.entries_out, f.entries_out) << "frame " << frame;
        EXPECT_EQ(std::memcmp(&call.handles, &f.handles, sizeof f.handles), 0) << "frame " << frame;
    }
    EXPECT_EQ(frame, seen.size());
    EXPECT_TRUE(reader.whole()) << reader.cut_short();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], recording::tag::vehicle_spec);
    EXPECT_EQ(events[1], recording::tag::initialize);
    EXPECT_EQ(events[2], recording::tag::door_close);
    EXPECT_EQ(events.back(), recording::tag::disposed);
}

TEST(recording, a_second_load_in_the_same_second_never_overwrites_the_first) {
    recordings_folder folder;
    ats_p_latches latches;
    auto first = recording_train(folder.path(), latches);
    auto second = recording_train(folder.path(), latches);
    first.reset();
    second.reset();
    std::vector<std::string> names;
    for (const fs::path& f : folder.files()) names.push_back(f.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2024-08-15_14-03-27-2.krec", "2024-08-15_14-03-27.krec"}));
}

TEST(recording, without_the_folder_nothing_is_made) {
    recordings_folder folder;
    ats_p_latches latches;
    auto train = recording_train(folder.path() / "recordings", latches);
    EXPECT_EQ(train->recording(), nullptr);
    drive(*train, 100);
    train.reset();
    EXPECT_TRUE(folder.files().empty());
}

// A recording damaged in the ways a crash or a copy does, read to its last whole block.
TEST(recording, a_damaged_file_is_read_to_its_last_whole_block) {
    recordings_folder folder;
    ats_p_latches latches;
    auto train = recording_train(folder.path(), latches);
    const std::size_t frames = drive(*train, 2000).size();
    train.reset();
    const std::string whole = bytes_of(folder.files()[0]);

    struct damage {
        const char* what;
        std::size_t keep;      // bytes kept from the start
        std::size_t flip_at;   // a byte changed, or npos
    };
    const std::size_t none = std::string::npos;
    for (const damage& d : {damage{"cut inside the last block", whole.size() - 3, none},
                            damage{"cut in the middle", whole.size() / 2, none},
                            damage{"a byte changed in the middle", whole.size(), whole.size() / 2}}) {
        std::string bytes = whole.substr(0, d.keep);
        if (d.flip_at != none) bytes[d.flip_at] = static_cast<char>(bytes[d.flip_at] ^ 0x40);
        recording_reader reader(bytes, "cut.krec");
        recorded_call call;
        std::size_t read = 0;
        while (reader.next(call))
            if (call.tag == recording::tag::elapse) ++read;
        EXPECT_FALSE(reader.whole()) << d.what;
        EXPECT_NE(reader.cut_short().find("cut short"), std::string::npos) << d.what << ": " << reader.cut_short();
        EXPECT_GT(read, 0u) << d.what;
        EXPECT_LT(read, frames) << d.what;
        // Everything up to the damage is there: at most one block of frames lost.
        if (d.keep == whole.size() - 3) {
            EXPECT_GE(read + recorder::frames_per_block, frames) << d.what;
        }
    }
}

TEST(recording, blocks_are_checked_with_the_crc_32_every_zip_tool_computes) {
    const std::string check = "123456789";
    EXPECT_EQ(recording::crc32(reinterpret_cast<const unsigned char*>(check.data()), check.size()), 0xCBF43926u);
    // Continued over pieces, whatever their lengths, it is the checksum of the whole.
    const std::string text = "a longer text, so that the eight-byte steps and the single bytes both run";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(recording::crc32(bytes + 13, text.size() - 13, recording::crc32(bytes, 13)),
              recording::crc32(bytes, text.size()));
}

TEST(recording, what_is_no_recording_of_a_known_version_is_refused_by_name) {
    struct refused {
        std::string bytes;
        const char* message;
    };
    std::string later("KREC\x02\x00\x00\x00", 8);
    later[4] = static_cast<char>(recording::format_version + 1);
    for (const refused& r : {refused{"UNITSPEC1400\n", "not a korin recording"},
                             refused{"", "not a korin recording"},
                             refused{later, "format version 2; this korin-sim reads format versions 1 to 1"},
                             refused{std::string("KREC\x01\x00\x00\x00", 8), "no whole first block"}}) {
        try {
            recording_reader reader(r.bytes, "x.krec");
            ADD_FAILURE() << "accepted: " << r.message;
        } catch (const recording_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

#ifndef _WIN32
// A disk that fills up under the recording: the recording stops, the drive goes on exactly
// as a train without one.
TEST(recording, a_failure_to_write_stops_the_recording_and_never_the_drive) {
    recordings_folder folder;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ats_p_latches latches;
    ats_p_latches plain_latches;
    auto recorded = recording_train(folder.path(), latches);
    load_context plain_context;
    plain_context.local_time = loaded_at;
    train_system plain(plain_context, plain_latches);
    const std::vector<seen_frame> with = drive(*recorded, 6000);
    const bool still_recording = recorded->recording()->recording();
    recorded.reset();
    setrlimit(RLIMIT_FSIZE, &before);
    const std::vector<seen_frame> without = drive(plain, 6000);

    EXPECT_FALSE(still_recording);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].entries_out, without[i].entries_out) << "frame " << i;
        ASSERT_EQ(std::memcmp(&with[i].handles, &without[i].handles, sizeof(host_handles)), 0) << "frame " << i;
    }
    // What was written before the disk filled reads back.
    recording_reader reader(bytes_of(folder.files()[0]), "full.krec");
    recorded_call call;
    std::size_t read = 0;
    while (reader.next(call)) read += call.tag == recording::tag::elapse;
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, with.size());
}
#endif

}  // namespace
}  // namespace korin::sim
