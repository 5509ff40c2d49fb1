// What one frame and the host's event calls cost: a standing train, a busy one, and the
// frame's own work with no device at all.
#include <benchmark/benchmark.h>

#include "bench/bench_trains.h"

namespace {

using korin::bench::bench_train;
using korin::bench::frame_floor;

void floor_frame(benchmark::State& bench) {
    frame_floor floor;
    // DoNotOptimize uses the returned handles, so the compiler cannot drop the frame's work as
    // unused.
    for (auto _ : bench) benchmark::DoNotOptimize(floor.frame());
}
BENCHMARK(floor_frame);

void quiet_frame(benchmark::State& bench) {
    bench_train train(false);
    // Even standing, frame() calls set_power on every 64th call, so that cost is averaged in.
    for (auto _ : bench) benchmark::DoNotOptimize(train.frame());
}
BENCHMARK(quiet_frame);

void busy_frame(benchmark::State& bench) {
    // The constructor runs its several hundred warm-up frames here, before the timed loop starts.
    bench_train train(true);
    for (auto _ : bench) benchmark::DoNotOptimize(train.frame());
}
BENCHMARK(busy_frame);

void pattern_beacon(benchmark::State& bench) {
    bench_train train(true);
    // The busy train already received a type 8 beacon, with 900000070 in its last field.
    const korin::host_beacon beacon{8, 0, 0.0f, 900000045};
    // No frame runs between beacons, so the train's clock and location stand still.
    for (auto _ : bench) train.train().set_beacon_data(beacon);
}
BENCHMARK(pattern_beacon);

void key_down_up(benchmark::State& bench) {
    bench_train train(false);
    const std::int32_t key = korin::key_number(korin::key::d);
    // One iteration times both calls; the release lets the next key_down be a fresh press.
    for (auto _ : bench) {
        train.train().key_down(key);
        train.train().key_up(key);
    }
}
BENCHMARK(key_down_up);

void panel_lookup(benchmark::State& bench) {
    korin::signal_map map;
    korin::insert_table(map, korin::entries_of(korin::panel::table));
    double value = 0.0;
    for (auto _ : bench) {
        map.read(korin::panel::electric_brake.name, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(panel_lookup);

}  // namespace

BENCHMARK_MAIN();
