// Frames as the host would have seen them, built by hand for the tests of what korin-sim
// concludes from them.
#pragma once

#include <string_view>

#include "vocabulary/signals.h"
#include "sim/drive/drive_record.h"

namespace korin::sim::testing {

template <std::size_t n>
std::size_t row(const std::array<host_array_row, n>& rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].signal.name.text() == name) return i;
    return rows.size();
}

// A quiet frame: every entry at its default, the driver's handles commanded as they are.
inline frame_sample quiet_frame(std::int32_t time_ms, double location_m = 0.0, float speed_kmh = 0.0f) {
    frame_sample f;
    f.time_ms = time_ms;
    f.location_m = location_m;
    f.speed_kmh = speed_kmh;
    for (std::size_t i = 0; i < panel::rows.size(); ++i) f.panel[i] = static_cast<std::int32_t>(panel::rows[i].signal.default_value);
    for (std::size_t i = 0; i < sound::rows.size(); ++i) f.sound[i] = static_cast<std::int32_t>(sound::rows[i].signal.default_value);
    f.panel[row(panel::rows, "ats_mode")] = 1;
    return f;
}

inline void set_panel(frame_sample& f, std::string_view name, std::int32_t v) { f.panel[row(panel::rows, name)] = v; }
inline void set_sound(frame_sample& f, std::string_view name, std::int32_t v) { f.sound[row(sound::rows, name)] = v; }

}  // namespace korin::sim::testing
