// The longitudinal model of the simulated train: notches to acceleration, brake command
// to cylinder pressure with a lag, running resistance, and the motor current.
#pragma once

#include <cstdint>

#include "vocabulary/host_records.h"
#include "sim/drive/scenario.h"

namespace korin::sim {

class train_model {
public:
    explicit train_model(const train_description& train);

    // Runs the train for dt_s under commands that lie within the vehicle's range.
    void step(const host_handles& applied, double dt_s);

    // What the host hands to Elapse at time_ms.
    host_vehicle_state state(std::int32_t time_ms) const;

    double location_m() const { return location_m_; }
    double speed_kmh() const { return speed_kmh_; }

private:
    double target_cylinder_kpa(std::int32_t brake) const;

    const train_description& train_;
    double location_m_;
    double speed_kmh_;
    double cylinder_kpa_ = 0.0;
    double straight_air_pipe_kpa_ = 0.0;
    double current_a_ = 0.0;
};

// Moves value towards target by at most step.
double approach(double value, double target, double step);

}  // namespace korin::sim
