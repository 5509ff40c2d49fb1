// Replays a recording of a drive in the host through a loaded plug-in: every call as the
// host made it, every result compared with the recorded one, and the drive told to the
// observers (trace, plot, report) as the real drive showed it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/host/plugin_loader.h"
#include "sim/drive/recording_reader.h"
#include "sim/drive/runner.h"

namespace korin::sim {

// The outputs a replay compares, each by its number: the plug-in's four commands (brake,
// power, reverser, constant speed), then each array entry in the recording's order, then
// the plug-in's version.
constexpr std::size_t replayed_commands = 4;
constexpr std::size_t replayed_version = replayed_commands + recording::array_entries;
constexpr std::size_t replayed_outputs = replayed_version + 1;

// An output of the plug-in that differed from the recorded one: where first, and how often.
struct divergence {
    std::int64_t frame = 0;  // counted from 1
    std::int32_t time_ms = 0;
    std::int64_t drive_ms = 0;  // into the drive, counted from frame to frame
    double location_m = 0.0;
    std::size_t output = 0;  // which, by its number among the replayed outputs
    std::int32_t recorded = 0;
    std::int32_t replayed = 0;
    std::int64_t frames = 1;  // frames in which this output differed
};

struct replay_outcome {
    std::int64_t frames = 0;
    std::int32_t first_ms = 0;
    std::int32_t last_ms = 0;
    // The time of the drive, from frame to frame: a clock that wraps or jumps back adds nothing.
    std::int64_t drive_ms = 0;
    // How the recording ended; damaged: its problem, and the verdict cannot stand.
    recording_end end = recording_end::reading;
    std::string problem;
    // Each output that differed, in the order they first did, up to the bound; diverged
    // counts the differing results of all.
    std::vector<divergence> divergences;
    std::int64_t diverged = 0;
    std::int64_t outputs_diverged = 0;
    std::vector<std::string> notes;  // what the comparison left out, a recording cut short
    drive_outcome drive;             // the notes and events of the real drive, for the summary and the report
};

struct replay_options {
    std::size_t divergences_listed = 20;
    // Asked right after Load: whether the sound entry "cooler_fan" is left out, as the
    // plug-in now reads another season than in the host.
    std::function<bool()> cooler_fan_left_out;
    // Before each SetVehicleSpec: puts the unit specification the host's plug-in read
    // (recorded: none when it could not) beside the plug-in; or gives the reason the
    // plug-in ends the host with its general error for it, and the replay ends there.
    std::function<std::optional<std::string>(const std::optional<std::string>& recorded)> deliver_unit_file;
};

// The recording from its first call on, from Load to its end.
replay_outcome replay_recording(recording_reader& recording, plugin_loader& plugin,
                                const std::vector<drive_observer*>& observers, const replay_options& options);

// Exit status: 0 every frame compared and every result agrees, 1 one differs, 2 the
// recording is damaged or holds no frame.
int replay_status(const replay_outcome& outcome);

}  // namespace korin::sim
