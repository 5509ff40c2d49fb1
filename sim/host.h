// A small simulated host: drives a loaded plug-in frame by frame with a simple train
// model, as the train simulator would, and records what its cab shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "vocabulary/host_records.h"
#include "vocabulary/signals.h"
#include "sim/plugin_loader.h"

namespace korin::sim {

class host {
public:
    static constexpr std::int32_t frame_ms = 20;

    // The plug-in must already be loaded; trace receives one line per change of the cab.
    host(plugin_loader& plugin, std::ostream& trace);

    void start(const host_vehicle_spec& vehicle_spec);

    // Runs frames until the clock reaches time_ms.
    void run_until(std::int32_t time_ms);
    // Runs frames until done() is true or limit_ms has passed; false on the limit.
    bool run_while_not(const std::function<bool()>& done, std::int32_t limit_ms);

    void press(std::int32_t key);
    void release(std::int32_t key);
    void power(std::int32_t notch);
    void brake(std::int32_t notch);
    void reverser(std::int32_t position);
    void door_close();
    void beacon(const host_beacon& beacon);

    std::int32_t now_ms() const { return state_.time_ms; }
    double location_m() const { return state_.location_m; }
    float speed_kmh() const { return state_.speed_kmh; }
    const host_handles& commands() const { return handles_; }
    std::int32_t panel(std::size_t index) const { return panel_[index]; }
    std::int32_t sound(std::size_t index) const { return sound_[index]; }
    void note(const std::string& text);
    void horn();

    // Whether a listed panel or sound entry has ever shown something other than its
    // default since the start.
    bool panel_shown(std::size_t index) const { return panel_shown_[index]; }
    bool sound_shown(std::size_t index) const { return sound_shown_[index]; }

private:
    void frame();
    std::string cab_line() const;

    plugin_loader& plugin_;
    std::ostream& trace_;
    host_vehicle_spec spec_{};
    host_vehicle_state state_{};
    host_handles handles_{};
    std::array<std::int32_t, 256> panel_{};
    std::array<std::int32_t, 256> sound_{};
    std::string last_line_;
    std::array<bool, 256> panel_shown_{};
    std::array<bool, 256> sound_shown_{};
};

}  // namespace korin::sim
