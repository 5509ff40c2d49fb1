// Bytes to a sequence of the sixteen exported calls with arbitrary arguments, in-process so
// that the sanitizers see the whole plug-in. After every Elapse the commands and the host
// arrays must keep the promises the plug-in makes to any host:
//   brake >= the driver's brake notch; reverser 0 or the driver's; power 0, 2, 8 or the
//   driver's notch; every written panel and sound entry a value its signal can take; no
//   other entry of either array touched.
// The driver's values are tracked here from the calls, as the plug-in is to store them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <unistd.h>
#include <limits>
#include <string>

#include "train/exports.h"
#include "train/library_state.h"
#include "vocabulary/signals.h"
#include "train/train_system.h"
#include "vocabulary/unit_parameters.h"
#include "platform/platform.h"
#include "linked_plugin.h"

namespace {

using korin::host_array_min_entries;
using std::int32_t;

constexpr int32_t int32_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();
// Entries the plug-in must leave alone keep this.
constexpr int32_t untouched = 0x5A5A5A5A;
// Loads of one sequence after which a Load does nothing. A zero byte decodes to a Load,
// which builds the whole train, so zero-filled inputs ran hundreds of them and the
// fuzzer a few dozen inputs a second. Building the train is most of what a sequence
// costs (a profile: with up to eight, four Loads a sequence and over half its time); one
// reload shows what a reload leaves, as the library keeps only the ATS-P latches.
constexpr int max_loads = 2;
// Calls of SetVehicleSpec on a loaded train in one sequence after which it does nothing:
// each reads and parses the same file, which never changes within a run (a fifth of a
// sequence's time at three a sequence); op 17 goes on setting any vehicle and unit.
constexpr int max_vehicle_specs = 2;

[[noreturn]] void violated(const char* what, long long value, long long driver) {
    std::fprintf(stderr, "invariant violated: %s (value %lld, driver %lld)\n", what, value, driver);
    std::abort();
}

// The driver's handles as SetVehicleSpec, SetPower, SetBrake and SetReverser leave them.
struct driver_model {
    int32_t power_max = 0;
    int32_t brake_max = 0;
    int32_t emergency = 0;
    int32_t power = 0;
    int32_t brake = 0;
    int32_t reverser = 0;

    void limits(const korin::host_vehicle_spec& vehicle) {
        power_max = vehicle.power_notches;
        brake_max = vehicle.brake_notches;
        emergency = vehicle.brake_notches == int32_max ? int32_max : vehicle.brake_notches + 1;
    }
    void set_power(int32_t n) { power = std::min(n, power_max); }
    void set_brake(int32_t n) { brake = n <= emergency ? n : brake_max; }
};

// Argument generators: small values most of the time, the edges and raw bit patterns often.
int32_t any_int(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return in.ConsumeIntegralInRange<int32_t>(-3, 12);
        case 1: return in.PickValueInArray({int32_min, int32_min + 1, -1, 0, 1, int32_max - 1, int32_max});
        case 2: return in.ConsumeIntegralInRange<int32_t>(-300, 300);
        default: return in.ConsumeIntegral<int32_t>();
    }
}

float any_float(FuzzedDataProvider& in) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return in.PickValueInArray({0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::denorm_min(), 2.1474836e9f, -2.1474836e9f});
        case 1: return static_cast<float>(in.ConsumeIntegralInRange<int32_t>(-2000, 2000)) * 0.25f;
        case 2: return static_cast<float>(in.ConsumeIntegralInRange<int32_t>(0, 1300)) * 0.5f;
        default: return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    }
}

double any_double(FuzzedDataProvider& in) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return in.PickValueInArray({0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                        1e12, -1e12});
        case 1: return static_cast<double>(in.ConsumeIntegralInRange<int32_t>(-100000, 100000)) * 0.5;
        default: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    }
}

// A value a unit specification file can give: finite, as the reader never yields more.
double file_real(FuzzedDataProvider& in) {
    const double d = any_double(in);
    return (d == d && d - d == 0.0) ? d : 0.0;
}

int32_t wrapped(std::int64_t v) { return static_cast<int32_t>(static_cast<std::uint32_t>(v)); }

// The host's vehicle state: mostly a clock and a location moving on, sometimes jumping or
// running backwards, with any speed, pressures and current.
struct host_clock {
    int32_t time_ms = 0;
    double location_m = 0.0;

    korin::host_vehicle_state next(FuzzedDataProvider& in) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0: time_ms = any_int(in); break;
            case 1: time_ms = wrapped(std::int64_t{time_ms} - in.ConsumeIntegralInRange(0, 20000)); break;
            case 2: time_ms = wrapped(std::int64_t{time_ms} + in.ConsumeIntegralInRange(0, 200000)); break;
            default: time_ms = wrapped(std::int64_t{time_ms} + in.ConsumeIntegralInRange(0, 100)); break;
        }
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: location_m = any_double(in); break;
            case 1: location_m -= in.ConsumeIntegralInRange(0, 1000); break;
            default: location_m += in.ConsumeIntegralInRange(0, 50) * 0.1; break;
        }
        korin::host_vehicle_state s{};
        s.location_m = location_m;
        s.speed_kmh = any_float(in);
        s.time_ms = time_ms;
        s.bc_pressure = any_float(in);
        s.pressure_2 = any_float(in);
        s.pressure_3 = any_float(in);
        s.pressure_4 = any_float(in);
        s.sap_pressure = in.ConsumeBool() ? 250.0f : any_float(in);
        s.current = any_float(in);
        return s;
    }
};

bool one_of(int32_t v, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

void check_panel(const std::array<int32_t, host_array_min_entries>& panel, const driver_model& d) {
    std::array<bool, host_array_min_entries> written{};
    for (const korin::host_array_row& row : korin::panel::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        written[i] = true;
        const int32_t v = panel[i];
        const std::string_view name = row.signal.name.text();
        bool ok;
        if (name == korin::panel::spp.name.text() || name == korin::panel::eb_working.name.text())
            ok = v == 0;
        else if (name == korin::panel::ats_mode.name.text())
            ok = one_of(v, {0, 1, 2});
        else if (name == korin::panel::brake_notch_indicator.name.text())
            ok = one_of(v, {d.brake, 10, d.brake_max, d.emergency});
        else if (name == korin::panel::bc_pressure_321.name.text())
            ok = v % 3 == 0;
        else
            ok = one_of(v, {0, 1});  // every other entry is a lamp
        if (!ok) {
            std::fprintf(stderr, "panel %d (%.*s)\n", row.index, static_cast<int>(name.size()), name.data());
            violated("panel value", v, d.brake);
        }
    }
    for (std::size_t i = 0; i < panel.size(); ++i)
        if (!written[i] && panel[i] != untouched) violated("panel entry not in the table written", static_cast<long long>(i), 0);
}

void check_sound(const std::array<int32_t, host_array_min_entries>& sound) {
    constexpr auto silent = static_cast<int32_t>(korin::sound_value::silent);
    constexpr auto continuous = static_cast<int32_t>(korin::sound_value::continuous);
    constexpr auto play_once = static_cast<int32_t>(korin::sound_value::play_once);
    constexpr auto no_change = static_cast<int32_t>(korin::sound_value::no_change);
    std::array<bool, host_array_min_entries> written{};
    for (const korin::host_array_row& row : korin::sound::rows) {
        const auto i = static_cast<std::size_t>(row.index);
        written[i] = true;
        const int32_t v = sound[i];
        const std::string_view name = row.signal.name.text();
        bool ok;
        if (name == korin::sound::spp.name.text() || name == korin::sound::spp2.name.text())
            ok = v == silent;
        else if (row.signal.default_value == korin::sound_value::silent)
            ok = v == silent || v == continuous;  // continuous sounds
        else
            ok = v == no_change || v == play_once;  // one-shot sounds
        if (!ok) {
            std::fprintf(stderr, "sound %d (%.*s)\n", row.index, static_cast<int>(name.size()), name.data());
            violated("sound value", v, 0);
        }
    }
    for (std::size_t i = 0; i < sound.size(); ++i)
        if (!written[i] && sound[i] != untouched) violated("sound entry not in the table written", static_cast<long long>(i), 0);
}

void check_handles(const korin::host_handles& h, const driver_model& d) {
    if (h.brake < d.brake) violated("brake command below the driver's notch", h.brake, d.brake);
    if (h.reverser != 0 && h.reverser != d.reverser) violated("reverser command", h.reverser, d.reverser);
    if (!one_of(h.power, {0, 2, 8, d.power})) violated("power command", h.power, d.power);
}

korin::host_vehicle_spec any_vehicle_spec(FuzzedDataProvider& in) {
    korin::host_vehicle_spec vehicle{8, 5, 1, 0, 0};
    if (in.ConsumeBool()) {
        vehicle.brake_notches = any_int(in);
        vehicle.power_notches = any_int(in);
        vehicle.ats_notch = any_int(in);
        vehicle.unused_3 = any_int(in);
        vehicle.unused_4 = any_int(in);
    }
    return vehicle;
}

korin::unit_specification any_unit(FuzzedDataProvider& in) {
    korin::unit_specification unit;
    unit.electric_brake_off_speed_kmh = static_cast<float>(in.ConsumeIntegralInRange(-10, 200));
    unit.p2_max_speed_kmh = in.ConsumeBool() ? file_real(in) : in.ConsumeIntegralInRange(0, 400);
    unit.eb_equipped = in.ConsumeBool();
    for (double& t : unit.p_timing_kmh) t = in.ConsumeBool() ? 0.0 : file_real(in);
    unit.electric_brake_on_notch = any_int(in);
    unit.lb_on_base_time_ms = any_int(in);
    unit.lb_off_base_time_ms = any_int(in);
    if (in.ConsumeBool()) {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        const float f = std::bit_cast<float>(bits);
        if (f == f && f - f == 0.0f) unit.electric_brake_off_speed_kmh = f;
    }
    return unit;
}

korin::host_beacon any_beacon(FuzzedDataProvider& in) {
    korin::host_beacon b{};
    b.type = in.ConsumeBool() ? in.PickValueInArray({0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 16, 18, 19, 20, 21,
                                                     25, 50, 55, 56, 60, 61})
                              : any_int(in);
    b.signal = any_int(in);
    b.distance_m = any_float(in);
    b.optional = any_int(in);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return korin::fuzz::place_unit_specification() ? 0 : 1; }

// KORIN_FUZZ_TRACE=1 prints the calls of a replayed input.
const bool tracing = std::getenv("KORIN_FUZZ_TRACE") != nullptr;
#define TRACE(...) (tracing ? std::fprintf(stderr, __VA_ARGS__) : 0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Each input starts as a freshly loaded library would.
    korin::library_state::set_current_system(nullptr);
    korin::library_state::ats_p_latches_of_library() = {};
    driver_model driver;
    host_clock clock;
    bool loaded = false;
    int loads = 0;
    int vehicle_specs = 0;
    std::array<int32_t, host_array_min_entries> panel;
    std::array<int32_t, host_array_min_entries> sound;

    // Most sequences begin as a host does; the rest start anywhere.
    if (!in.ConsumeBool()) {
        Load();
        ++loads;
        loaded = true;
        const korin::host_vehicle_spec vehicle{8, 5, 1, 0, 0};
        SetVehicleSpec(vehicle);
        driver.limits(vehicle);
        Initialize(0);
    }

    for (int calls = 0; calls < 4000 && in.remaining_bytes() > 0; ++calls) {
        const int op = in.ConsumeIntegralInRange(0, 17);
        TRACE("op %d\n", op);
        switch (op) {
            case 0:
                if (loads == max_loads) break;
                Load();
                ++loads;
                loaded = true;
                driver = {};
                break;
            case 1:
                Dispose();
                loaded = false;
                driver = {};
                break;
            case 2:
                if (GetPluginVersion() != korin::plugin_version) violated("plug-in version", GetPluginVersion(), 0);
                break;
            case 3: {
                const korin::host_vehicle_spec vehicle = any_vehicle_spec(in);
                if (loaded && vehicle_specs == max_vehicle_specs) break;
                if (loaded) ++vehicle_specs;
                SetVehicleSpec(vehicle);
                TRACE("SetVehicleSpec %d %d %d\n", vehicle.brake_notches, vehicle.power_notches, vehicle.ats_notch);
                if (loaded) driver.limits(vehicle);
                break;
            }
            case 4: Initialize(any_int(in)); break;
            case 5:
            case 6: {
                panel.fill(untouched);
                sound.fill(untouched);
                const korin::host_vehicle_state state = clock.next(in);
                const korin::host_handles h = Elapse(state, panel.data(), sound.data());
                TRACE("Elapse t=%d x=%g v=%g bc=%g sap=%g i=%g -> b%d p%d r%d (driver b%d p%d r%d)\n", state.time_ms,
                      state.location_m, state.speed_kmh, state.bc_pressure, state.sap_pressure, state.current, h.brake,
                      h.power, h.reverser, driver.brake, driver.power, driver.reverser);
                if (loaded) {
                    check_handles(h, driver);
                    check_panel(panel, driver);
                    check_sound(sound);
                }
                break;
            }
            case 7: {
                const int32_t n = any_int(in);
                SetPower(n); TRACE("%s %d\n", "SetPower", n);
                if (loaded) driver.set_power(n);
                break;
            }
            case 8: {
                const int32_t n = any_int(in);
                SetBrake(n); TRACE("%s %d\n", "SetBrake", n);
                if (loaded) driver.set_brake(n);
                break;
            }
            case 9: {
                const int32_t n = any_int(in);
                SetReverser(n); TRACE("%s %d\n", "SetReverser", n);
                if (loaded) driver.reverser = n;
                break;
            }
            case 10: KeyDown(in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 15) : any_int(in)); break;
            case 11: KeyUp(in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 15) : any_int(in)); break;
            case 12: HornBlow(any_int(in)); break;
            case 13: DoorOpen(); break;
            case 14: DoorClose(); break;
            case 15: SetSignal(any_int(in)); break;
            case 16: {
                const korin::host_beacon b = any_beacon(in);
                TRACE("beacon %d %d %g %d\n", b.type, b.signal, b.distance_m, b.optional);
                SetBeaconData(b);
                break;
            }
            case 17: {
                // Any record a unit specification file can yield, delivered as SetVehicleSpec
                // delivers the one it reads.
                const korin::host_vehicle_spec vehicle = any_vehicle_spec(in);
                const korin::unit_specification unit = any_unit(in);
                if (korin::train_system* train = korin::library_state::current_system()) {
                    train->set_vehicle_spec(vehicle, unit);
                    TRACE("set_vehicle_spec %d %d %d on_notch %d\n", vehicle.brake_notches, vehicle.power_notches,
                          vehicle.ats_notch, unit.electric_brake_on_notch);
                    driver.limits(vehicle);
                }
                break;
            }
        }
    }
    Dispose();
    return 0;
}
