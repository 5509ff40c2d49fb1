// No allocation once the train is built: every frame and event only finds, reads and
// writes entries that construction made.
//
// The replacement operators below serve the whole test program; they only count.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/frame_fixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

// Kept out of line: seen through, a free() of what operator new returned looks mismatched
// to GCC's checks although the pair here is malloc and free.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace korin::testing {
namespace {

class allocation : public frame_fixture {
protected:
    // Counts the allocations of everything between begin and end.
    void begin() {
        allocations = 0;
        counting = true;
    }
    long end() {
        counting = false;
        return allocations.load();
    }
};

TEST_F(allocation, counter_sees_an_allocation) {
    begin();
    delete new int(1);
    EXPECT_EQ(end(), 1);
}

TEST_F(allocation, frames_and_events_allocate_nothing) {
    unit_specification unit;
    unit.eb_equipped = true;
    start(default_spec, unit);

    begin();
    train.door_close();
    set_speed(60.0f);
    for (int round = 0; round < 3; ++round) {
        run_for(200);
        train.set_beacon_data(host_beacon{60, 0, 0.0f, 0});
        train.set_beacon_data(host_beacon{0, 0, 300.0f, 0});
        run_for(100);
        train.key_down(0);  // "S", confirming
        train.set_brake(default_spec.ats_notch);
        train.set_power(0);
        step();
        train.key_up(0);
        train.set_beacon_data(host_beacon{56, 1, 0.0f, 45});
        train.set_beacon_data(host_beacon{55, 1, 0.0f, 45});
        train.set_beacon_data(host_beacon{61, 0, 0.0f, 1000});
        train.set_beacon_data(host_beacon{1, 0, 0.0f, 0});
        run_for(6000);
        train.set_brake(default_spec.brake_notches + 1);
        train.key_down(3);  // "B1", releasing
        step();
        train.key_up(3);
        train.key_down(1);  // "A1"
        train.key_down(10);  // "G"
        step();
        train.key_up(1);
        train.key_up(10);
        train.set_brake(0);
        train.set_reverser(1);
        train.set_power(default_spec.power_notches);
        train.horn_blow();
        train.set_signal(2);
        run_for(2000);
        train.door_open();
        train.key_down(8);  // "E"
        step();
        train.key_up(8);
        train.door_close();
        train.initialize();
        step();
    }
    const long counted = end();
    EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace korin::testing

namespace korin::testing {
namespace {

// A route author's log beside the plug-in, in a folder of its own.
class log_folder {
public:
    // Named by the moment it is made: the Linux and sanitizer runs of this test share one
    // temporary folder and may run at the same time.
    log_folder()
        : path_(std::filesystem::temp_directory_path() /
                ("korin-allocation-log-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_ / "recordings");
        std::ofstream(path_ / "log.txt").close();
    }
    ~log_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string directory() const { return path_.string() + "/"; }
    std::uintmax_t log_size() const { return std::filesystem::file_size(path_ / "log.txt"); }
    std::filesystem::path recordings() const { return path_ / "recordings"; }
    // The size of the one recording in the folder.
    std::uintmax_t recording_size() const {
        for (const auto& e : std::filesystem::directory_iterator(recordings())) return e.file_size();
        return 0;
    }

private:
    std::filesystem::path path_;
};

TEST(allocation_with_log, a_busy_drive_with_the_log_and_the_recording_allocates_nothing_up_to_dispose) {
    log_folder folder;
    ats_p_latches latches;
    load_context context;
    context.library_directory = folder.directory();
    context.recordings_folder = folder.recordings();
    auto train = std::make_unique<train_system>(context, latches);
    unit_specification unit;
    unit.eb_equipped = true;
    train->set_vehicle_spec({8, 5, 2, 0, 0}, unit);
    train->initialize();
    const std::uintmax_t header_only = folder.log_size();
    ASSERT_NE(train->recording(), nullptr);
    const std::uintmax_t recorded_at_start = folder.recording_size();

    allocations = 0;
    counting = true;
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    host_vehicle_state state{};
    state.speed_kmh = 70.0f;
    train->door_close();
    train->set_reverser(1);
    for (std::int32_t i = 0; i < 20000; ++i) {
        state.time_ms += 16;
        state.location_m += 70.0 / 3.6 * 0.016;
        state.current = (i / 200) % 2 == 0 ? 300.0f : -150.0f;
        if (i % 200 == 0) train->set_power((i / 200) % 2 == 0 ? 3 : 0);
        if (i % 500 == 0) {
            train->set_beacon_data(host_beacon{8, 0, 0.0f, 900000070});
            train->set_beacon_data(host_beacon{3, 0, 600.0f, 0});
            train->set_beacon_data(host_beacon{0, 0, 300.0f, 0});
            train->key_down(0);
            train->set_brake(2);
        }
        if (i % 500 == 1) {
            train->key_up(0);
            train->set_brake(0);
            train->horn_blow();
        }
        train->elapse(state, panel.data(), sound.data());
    }
    train.reset();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(folder.log_size(), header_only);  // the log really was written
    EXPECT_GT(folder.recording_size(), recorded_at_start + 20000);  // and the recording
}

}  // namespace
}  // namespace korin::testing
