// Long-run checks of a built plug-in, loaded as a host loads it:
//   1. a looping drive of many frames;
//   2. Load/Dispose cycles in one loaded library;
//   3. load/unload cycles of a copy of the library, every other one without Dispose.
// After a warm-up, each is read at the start and at the end of five equal stretches: the
// resident pages and the bytes in use on the heap (exact, where a few leaked bytes can
// sit in blocks freed earlier and leave the pages as they were). A leak, however small,
// grows memory in every stretch; a page the allocator or the loader
// touches once grows it in one. So memory fails when it rose in four stretches or all
// five; the kernel handles and the next free thread-local storage slot must not grow.
// --leak B leaks B bytes of the soak's own memory every frame and cycle, to show that the
// judgement catches a leak that small; --step P takes P pages of its own once, in the
// middle of each part, to show that a one-time step passes.
// Exits 1 on a leak, 2 on a usage or set-up error; a crash ends it as crashes do.
//   korin-soak [--leak B | --step P] <plug-in> [frames] [load cycles] [library cycles]
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>

#include "process_counters.h"
#include "sim/host/plugin_loader.h"

namespace {

using korin::sim::plugin_loader;
using std::int32_t;
namespace fs = std::filesystem;

constexpr int32_t frame_ms = 16;  // 10 million frames are about 44 hours
constexpr int32_t loop_frames = 7500;  // one round trip of the drive, 120 s
constexpr int32_t brake_notches = 8;
constexpr int32_t emergency_notch = brake_notches + 1;
constexpr int32_t power_notches = 5;
constexpr int32_t ats_notch = 1;

constexpr std::string_view unit_specification =
    "UNITSPEC1400\n#ELECTRICBRAKE_TURN_OFF_SPEED\n5.0\n#P2_MAX_SPEED\n120.0\n#EB\n1\n"
    "#P1_TIMING\n10\n#P2_TIMING\n20\n#P3_TIMING\n30\n#P4_TIMING\n40\n#P5_TIMING\n50\n"
    "#P6_TIMING\n60\n#P7_TIMING\n70\n#ELECTRICBRAKE_TURN_ON_NOTCH\n2\n"
    "#LB_ON_BASETIME\n400\n#LB_OFF_BASETIME\n200\n";

// Key numbers of the cab keys the drive uses.
enum key : int32_t { s = 0, a1 = 1, b1 = 3, b2 = 4, c1 = 5, c2 = 6, mode_1 = 9, mode_2 = 10, k = 14, l = 15 };

// The host side of the drive: the vehicle state and the arrays it hands to Elapse.
struct host {
    plugin_loader& plugin;
    int32_t time_ms = 0;
    double location_m = 0.0;
    float speed_kmh = 0.0f;
    int32_t brake = brake_notches;
    int32_t power = 0;
    int32_t brake_command = brake_notches;
    int32_t power_command = 0;
    int32_t held_key = -1;  // released a few frames after it was pressed
    int32_t key_release_frame = 0;
    std::array<int32_t, 256> panel{};
    std::array<int32_t, 256> sound{};
    // Frames in which the protection acted, so a drive that stopped driving is noticed.
    std::int64_t bell_frames = 0, eb_alarm_frames = 0, ats_p_brake_frames = 0, emergency_frames = 0;

    void start() {
        plugin.Load();
        plugin.SetVehicleSpec({brake_notches, power_notches, ats_notch, 0, 0});
        plugin.Initialize(0);
    }

    // Held for five frames, so that the devices see it held in a frame.
    void key_press(int32_t number, int32_t f) {
        release_key();
        plugin.KeyDown(number);
        held_key = number;
        key_release_frame = f + 5;
    }
    void release_key() {
        if (held_key >= 0) plugin.KeyUp(held_key);
        held_key = -1;
    }
    void set_power(int32_t n) { plugin.SetPower(power = n); }
    void set_brake(int32_t n) { plugin.SetBrake(brake = n); }

    // The events of frame f of the loop, then the frame itself.
    void frame(int32_t f) {
        if (held_key >= 0 && f >= key_release_frame) release_key();
        switch (f) {
            case 0: plugin.DoorOpen(); set_brake(brake_notches); set_power(0); break;
            case 100: plugin.DoorClose(); plugin.SetReverser(1); break;
            case 150: set_brake(0); set_power(power_notches); break;
            // A stop-signal warning: the bell rings until the driver confirms.
            case 600: plugin.SetBeaconData({0, 0, 600.0f, 0}); break;
            case 700: set_power(0); set_brake(4); key_press(key::s, f); break;
            case 800: key_press(key::a1, f); break;
            case 900: set_brake(0); set_power(3); plugin.HornBlow(1); break;
            case 1000: key_press(key::c1, f); plugin.SetSignal(2); break;
            case 1010: key_press(key::l, f); break;
            // ATS-P: a stop pattern ahead, braking on it, release by key.
            case 1100: key_press(key::mode_2, f); plugin.SetBeaconData({3, 0, 200.0f, 0}); break;
            case 1800: set_power(0); set_brake(emergency_notch); break;
            case 1900: plugin.SetSignal(4); plugin.SetBeaconData({25, 4, 0.0f, 0}); break;
            case 1930: key_press(key::b1, f); break;
            case 2000: set_brake(0); set_power(power_notches); key_press(key::c2, f); break;
            case 2010: key_press(key::k, f); break;
            // From here on no driver activity for over 65 s: the EB device alarms, then brakes.
            case 6300: key_press(key::b2, f); set_power(0); set_brake(brake_notches); break;
            case 6400: key_press(key::mode_1, f); plugin.SetBeaconData({1, 0, 50.0f, 0}); break;
            case 6700: set_brake(emergency_notch); break;
            case 6900: key_press(key::b1, f); set_brake(brake_notches); break;
            case 7000: set_brake(3); break;
            case 7100: set_brake(1); break;
            case 7200: set_brake(0); break;
            case 7300: set_brake(brake_notches); break;
            default: break;
        }
        // A rough train that obeys the commands: power accelerates, brakes slow it.
        const float acceleration =
            power_command > 0 ? 2.5f : -0.4f * static_cast<float>(brake_command) - 0.05f;
        speed_kmh += acceleration * frame_ms / 1000.0f;
        if (speed_kmh > 95.0f) speed_kmh = 95.0f;
        if (speed_kmh < 0.0f) speed_kmh = 0.0f;
        // The drive returns to a standstill near the end of every loop.
        if (f >= 7300) speed_kmh = 0.0f;
        location_m += speed_kmh / 3.6 * frame_ms / 1000.0;
        time_ms += frame_ms;

        korin::host_vehicle_state state{};
        state.location_m = location_m;
        state.speed_kmh = speed_kmh;
        state.time_ms = time_ms;
        state.bc_pressure = 50.0f * static_cast<float>(brake);
        state.pressure_2 = 490.0f;
        state.pressure_3 = 800.0f;
        state.pressure_4 = 790.0f;
        state.sap_pressure = 40.0f * static_cast<float>(brake);
        state.current = power > 0 ? 300.0f : (brake > 1 && speed_kmh > 5.0f ? -250.0f : 0.0f);
        const korin::host_handles h = plugin.Elapse(state, panel.data(), sound.data());
        brake_command = h.brake;
        power_command = h.power;
        bell_frames += sound[0] == -1;
        eb_alarm_frames += sound[3] == -1;
        ats_p_brake_frames += panel[5] == 1;
        emergency_frames += h.brake == emergency_notch;
    }
};

// A folder of its own with a copy of the plug-in and its unit specification.
fs::path install_copy(const fs::path& plugin) {
    const fs::path folder = fs::temp_directory_path() /
                            ("korin-soak-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    fs::copy_file(plugin, folder / plugin.filename());
    std::ofstream(folder / "unit_specification.cfg", std::ios::binary) << unit_specification;
    return folder / plugin.filename();
}

// Readings at the end of the warm-up and at the end of each stretch after it.
constexpr int stretches = 5;
template <typename T>
using readings = std::array<T, stretches + 1>;

// The soak's own growth, on request: a leak of blocks of the given size every frame and
// cycle, or a one-time step of whole pages. Nothing is given back, each block holds the
// address of the one before, so that none can be optimised away.
struct deliberate_growth {
    std::size_t leak_bytes = 0;
    std::size_t step_pages = 0;
    void* newest = nullptr;

    void keep(std::size_t bytes) {
        void* block = std::malloc(bytes < sizeof newest ? sizeof newest : bytes);
        if (block == nullptr) throw std::bad_alloc();
        std::memset(block, 0x5a, bytes);
        std::memcpy(block, &newest, sizeof newest);
        newest = block;
    }
    void drip() {
        if (leak_bytes > 0) keep(leak_bytes);
    }
    // After reading `reading`: the step comes once, after the middle one.
    void step_after(int reading) {
        if (step_pages > 0 && reading == stretches / 2) keep(step_pages * 4096);
    }
};

// Where a run of `count` frames or cycles after a warm-up is read: reading i after the
// warm-up and i stretches; no readings when the run is too short to judge.
struct schedule {
    std::int64_t warm_up;
    std::int64_t stretch;

    schedule(std::int64_t count, std::int64_t warm) : warm_up(warm), stretch(count > warm ? (count - warm) / stretches : 0) {}
    bool judged() const { return stretch > 0; }
    // The reading due once `done` frames or cycles have run, or -1.
    int reading_after(std::int64_t done) const {
        if (!judged() || done < warm_up || (done - warm_up) % stretch != 0) return -1;
        const std::int64_t i = (done - warm_up) / stretch;
        return i <= stretches ? static_cast<int>(i) : -1;
    }
};

void print_reading(const char* what, const char* counter, std::int64_t first, std::int64_t last) {
    std::printf("%-32s %-16s %lld -> %lld (%+lld)", what, counter, static_cast<long long>(first),
                static_cast<long long>(last), static_cast<long long>(last - first));
}

// A leak rises in every stretch, or in all but one where the system trimmed memory; a
// one-time page rises in one, memory that comes and goes in every other one at most.
// `unit_bytes` is what one count of the counter holds, `per` what a stretch counts.
bool judge_memory(const char* what, const char* counter, const readings<std::int64_t>& r, std::int64_t unit_bytes,
                  const schedule& when, const char* per) {
    int rose = 0;
    for (int i = 0; i < stretches; ++i) rose += r[i + 1] > r[i];
    const bool leak = rose >= stretches - 1;
    print_reading(what, counter, r.front(), r.back());
    std::printf(", rose in %d of %d stretches, %+.2f bytes a %s%s\n", rose, stretches,
                static_cast<double>((r.back() - r.front()) * unit_bytes) / static_cast<double>(when.stretch * stretches),
                per, leak ? "  LEAK" : "");
    return !leak;
}

// Handles and storage slots are never touched once and kept: any growth is a leak.
bool judge_exact(const char* counter, const readings<std::int64_t>& r) {
    const bool grew = r.back() > r.front();
    print_reading("", counter, r.front(), r.back());
    std::printf("%s\n", grew ? "  LEAK" : "");
    return !grew;
}

// Any leak from the heap raises the heap bytes in every stretch; the resident pages rise
// in every stretch with a leak of a page a stretch or more, from wherever it comes.
void print_sensitivity(const schedule& when, const char* per) {
    std::printf("  read after %lld and every %lld %ss: any leak from the heap rises in every stretch, any"
                " other from %.1f bytes a %s\n",
                static_cast<long long>(when.warm_up), static_cast<long long>(when.stretch), per,
                4096.0 / static_cast<double>(when.stretch), per);
}

template <typename T, typename F>
readings<std::int64_t> field(const readings<T>& r, F f) {
    readings<std::int64_t> out{};
    for (std::size_t i = 0; i < r.size(); ++i) out[i] = f(r[i]);
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run(const fs::path& plugin, std::int64_t frames, int load_cycles, int library_cycles, deliberate_growth& growth) {
    const fs::path copy = install_copy(plugin);
    bool ok = true;

    {
        auto start = std::chrono::steady_clock::now();
        plugin_loader loaded(copy);
        host h{loaded};
        h.start();
        const schedule when(frames, 1000);
        readings<std::int64_t> pages{}, heap{};
        for (std::int64_t f = 0; f < frames; ++f) {
            h.frame(static_cast<int32_t>(f % loop_frames));
            growth.drip();
            if (const int i = when.reading_after(f + 1); i >= 0) {
                heap[static_cast<std::size_t>(i)] = korin::soak::heap_bytes();
                pages[static_cast<std::size_t>(i)] = korin::soak::resident_pages();
                growth.step_after(i);
            }
        }
        loaded.Dispose();
        std::printf("drive: %lld frames (%.1f h simulated) in %.1f s; bell %lld, EB alarm %lld, ATS-P brake %lld,"
                    " emergency %lld frames\n",
                    static_cast<long long>(frames), frames * frame_ms / 3.6e6, seconds_since(start),
                    static_cast<long long>(h.bell_frames), static_cast<long long>(h.eb_alarm_frames),
                    static_cast<long long>(h.ats_p_brake_frames), static_cast<long long>(h.emergency_frames));
        if (when.judged()) {
            print_sensitivity(when, "frame");
            ok = judge_memory("drive, frame 1000 to end:", "resident pages", pages, 4096, when, "frame") && ok;
            ok = judge_memory("", "heap bytes", heap, 1, when, "frame") && ok;
        }
        if (frames >= loop_frames && (h.bell_frames == 0 || h.eb_alarm_frames == 0 || h.emergency_frames == 0)) {
            std::printf("FAIL: the drive no longer triggers the protection it is meant to exercise\n");
            ok = false;
        }
    }

    {
        auto start = std::chrono::steady_clock::now();
        plugin_loader loaded(copy);
        host h{loaded};
        const schedule when(load_cycles, 10);
        readings<std::int64_t> pages{}, heap{};
        for (int c = 0; c < load_cycles; ++c) {
            h.start();
            for (int32_t f = 0; f < 20; ++f) h.frame(f * 50);
            loaded.Dispose();
            growth.drip();
            if (const int i = when.reading_after(c + 1); i >= 0) {
                heap[static_cast<std::size_t>(i)] = korin::soak::heap_bytes();
                pages[static_cast<std::size_t>(i)] = korin::soak::resident_pages();
                growth.step_after(i);
            }
        }
        std::printf("load/dispose: %d cycles in %.1f s\n", load_cycles, seconds_since(start));
        if (when.judged()) {
            print_sensitivity(when, "cycle");
            ok = judge_memory("load/dispose, 10 to end:", "resident pages", pages, 4096, when, "cycle") && ok;
            ok = judge_memory("", "heap bytes", heap, 1, when, "cycle") && ok;
        }
    }

    {
        auto start = std::chrono::steady_clock::now();
        const schedule when(library_cycles, 10);
        readings<korin::soak::process_counters> counters{};
        readings<std::int64_t> heap{};
        for (int c = 0; c < library_cycles; ++c) {
            {
                plugin_loader loaded(copy);
                host h{loaded};
                h.start();
                for (int32_t f = 0; f < 20; ++f) h.frame(f * 50);
                // Every other copy is unloaded with its train still built.
                if (c % 2 == 0) loaded.Dispose();
            }
            growth.drip();
            if (const int i = when.reading_after(c + 1); i >= 0) {
                heap[static_cast<std::size_t>(i)] = korin::soak::heap_bytes();
                counters[static_cast<std::size_t>(i)] = korin::soak::read_process_counters();
                growth.step_after(i);
            }
        }
        std::printf("library load/unload: %d cycles in %.1f s\n", library_cycles, seconds_since(start));
        if (when.judged()) {
            using korin::soak::process_counters;
            print_sensitivity(when, "cycle");
            ok = judge_memory("library load/unload, 10 to end:", "resident pages",
                              field(counters, [](const process_counters& c) { return c.resident_pages; }), 4096, when,
                              "cycle") &&
                 ok;
            ok = judge_memory("", "heap bytes", heap, 1, when, "cycle") && ok;
            ok = judge_memory("", "committed bytes",
                              field(counters, [](const process_counters& c) { return c.committed_bytes; }), 1, when,
                              "cycle") &&
                 ok;
            ok = judge_exact("handles", field(counters, [](const process_counters& c) { return c.handles; })) && ok;
            ok = judge_exact("next handle", field(counters, [](const process_counters& c) { return c.next_handle; })) &&
                 ok;
            ok = judge_exact("next TLS index",
                             field(counters, [](const process_counters& c) { return c.next_tls_index; })) &&
                 ok;
        }
    }

    std::error_code ignored;
    fs::remove_all(copy.parent_path(), ignored);
    std::printf(ok ? "soak passed\n" : "soak FAILED\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    deliberate_growth growth;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--leak") {
        growth.leak_bytes = static_cast<std::size_t>(std::atoll(argv[2]));
        first = 3;
    } else if (argc > 2 && std::string_view(argv[1]) == "--step") {
        growth.step_pages = static_cast<std::size_t>(std::atoll(argv[2]));
        first = 3;
    }
    const int count = argc - first;
    if (count < 1 || count > 4) {
        std::fprintf(stderr, "usage: korin-soak [--leak bytes | --step pages] <plug-in> [frames] [load cycles] [library cycles]\n");
        return 2;
    }
    try {
        const std::int64_t frames = count > 1 ? std::atoll(argv[first + 1]) : 200000;
        const int load_cycles = count > 2 ? std::atoi(argv[first + 2]) : 1000;
        const int library_cycles = count > 3 ? std::atoi(argv[first + 3]) : 1000;
        if (growth.leak_bytes > 0)
            std::printf("leaking %zu bytes of the soak's own memory every frame and cycle\n", growth.leak_bytes);
        if (growth.step_pages > 0)
            std::printf("taking %zu pages of the soak's own memory once in each part\n", growth.step_pages);
        return run(argv[first], frames, load_cycles, library_cycles, growth);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 2;
    }
}
