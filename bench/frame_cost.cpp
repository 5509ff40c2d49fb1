// Runs frames of one kind for counting instructions under callgrind:
//   korin_frame_cost floor|no_device|quiet|busy|busy_recording FRAMES
// floor is the bare work as a plain loop; no_device the frame's own work on the maps.
// The per-frame count is the difference of two runs with different frame counts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_trains.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korin_frame_cost floor|no_device|quiet|busy|busy_recording FRAMES\n");
        return 2;
    }
    const std::string kind = argv[1];
    const long frames = std::strtol(argv[2], nullptr, 10);
    std::int32_t sink = 0;
    if (kind == "floor") {
        korin::bench::bare_frame floor;
        for (long i = 0; i < frames; ++i) sink += floor.frame().brake;
    } else if (kind == "no_device") {
        korin::bench::frame_floor floor;
        for (long i = 0; i < frames; ++i) sink += floor.frame().brake;
    } else if (kind == "quiet" || kind == "busy" || kind == "busy_recording") {
        korin::bench::bench_train train(kind != "quiet", kind == "busy_recording");
        for (long i = 0; i < frames; ++i) sink += train.frame().brake;
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    return sink == -1 ? 1 : 0;
}
