// The simulated train.
#include "sim/drive/train_model.h"

#include <algorithm>
#include <cmath>

namespace korin::sim {

// Moves a simulated train along one time step after another. A step turns the brake command into a
// target pressure, lets the air pipe and the cylinder creep towards it through approach, and works
// out the new speed from cylinder pressure, power command and resistance. Position and motor
// current follow from that, and state then copies out what the latest step left.
double approach(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// Only a reference to the description is kept, so the description has to outlive the model.
train_model::train_model(const train_description& train)
    : train_(train), location_m_(train.start_m), speed_kmh_(train.start_kmh) {}

// Emergency is one notch above the service range. A service notch gets the share of full pressure
// that its deceleration has of the emergency one: 400 kPa full and 2.0 of 5.0 km/h/s give 160 kPa.
double train_model::target_cylinder_kpa(std::int32_t brake) const {
    const std::int32_t emergency = train_.vehicle.brake_notches + 1;
    if (brake <= 0) return 0.0;
    if (brake >= emergency) return train_.brake_cylinder_max_kpa;
    return train_.brake_cylinder_max_kpa * train_.deceleration_kmh_s[static_cast<std::size_t>(brake - 1)] /
           train_.emergency_deceleration_kmh_s;
}

void train_model::step(const host_handles& applied, double dt_s) {
    // The pipe leads, the cylinder follows; both reach the commanded pressure exactly.
    const double target = target_cylinder_kpa(applied.brake);
    straight_air_pipe_kpa_ = approach(straight_air_pipe_kpa_, target, train_.straight_air_pipe_rate_kpa_s * dt_s);
    cylinder_kpa_ = approach(cylinder_kpa_, target, train_.brake_cylinder_rate_kpa_s * dt_s);

    double drive = 0.0;
    if (applied.brake == 0 && applied.power > 0 && applied.reverser != 0)
        drive = train_.acceleration_kmh_s[static_cast<std::size_t>(applied.power - 1)] * applied.reverser;
    const double braking = train_.brake_cylinder_max_kpa > 0.0
                               ? train_.emergency_deceleration_kmh_s * cylinder_kpa_ / train_.brake_cylinder_max_kpa
                               : 0.0;
    const double resistance = train_.resistance_kmh_s + train_.resistance_per_kmh2 * speed_kmh_ * speed_kmh_;

    // Brakes and resistance slow the train down to a stand, never backwards.
    double speed = speed_kmh_ + drive * dt_s;
    const double retard = (braking + resistance) * dt_s;
    if (speed > 0.0)
        speed = std::max(0.0, speed - retard);
    else if (speed < 0.0)
        speed = std::min(0.0, speed + retard);
    // Takes the mean of old and new speed, so speed_kmh_ may be overwritten only afterwards;
    // dividing by 3.6 turns km/h into m/s.
    location_m_ += (speed_kmh_ + speed) / 2.0 / 3.6 * dt_s;
    speed_kmh_ = speed;

    if (drive != 0.0)
        current_a_ = train_.current_per_power_notch_a * applied.power;
    else if (applied.brake > 0 && applied.brake <= train_.vehicle.brake_notches && std::fabs(speed_kmh_) > 5.0)
        current_a_ = -train_.regeneration_per_brake_notch_a * applied.brake;
    else
        current_a_ = 0.0;
}

host_vehicle_state train_model::state(std::int32_t time_ms) const {
    host_vehicle_state s{};
    s.location_m = location_m_;
    s.speed_kmh = static_cast<float>(speed_kmh_);
    s.time_ms = time_ms;
    s.bc_pressure = static_cast<float>(cylinder_kpa_);
    s.sap_pressure = static_cast<float>(straight_air_pipe_kpa_);
    s.current = static_cast<float>(current_a_);
    return s;
}

}  // namespace korin::sim
