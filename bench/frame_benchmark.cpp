// Cost of one frame and of a signal lookup, the two things every frame does most.
#include <benchmark/benchmark.h>

#include <array>

#include "frame/signals.h"
#include "frame/train_system.h"

namespace {

void frame(benchmark::State& bench) {
    korin::ats_p_latches latches;
    korin::train_system train(korin::load_context{}, latches);
    train.set_vehicle_spec({8, 5, 2, 0, 0}, korin::unit_specification{});
    train.initialize();
    train.door_close();
    train.set_power(3);
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    korin::host_vehicle_state state{};
    state.speed_kmh = 50.0f;
    for (auto _ : bench) {
        state.time_ms += 16;
        benchmark::DoNotOptimize(train.elapse(state, panel.data(), sound.data()));
    }
}
BENCHMARK(frame);

void panel_lookup(benchmark::State& bench) {
    korin::signal_map map;
    for (const korin::signal_def& s : korin::panel::table) map.insert(s.name, s.default_value);
    double value = 0.0;
    for (auto _ : bench) {
        map.read(korin::panel::electric_brake.name, value);  // last in name order
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(panel_lookup);

}  // namespace

BENCHMARK_MAIN();
