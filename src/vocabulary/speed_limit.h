// A constant speed limit, optionally over a section of given length.
#pragma once

#include "vocabulary/braking_pattern.h"

namespace korin {

class speed_limit {
public:
    speed_limit() = default;
    speed_limit(double limit_kmh, bool active) : limit_kmh_(limit_kmh), active_(active) {}

    // section_length_m 0.0 means the limit has no end.
    void set(double limit_kmh, double section_length_m) {
        limit_kmh_ = limit_kmh;
        section_length_m_ = section_length_m;
        travelled_m_ = 0.0;
        active_ = true;
    }
    void clear() { active_ = false; }

    // Advances by movement_m, whether active or not, and gives the permitted speed.
    double current_limit(double movement_m) {
        travelled_m_ += movement_m;
        if (!active_) return no_limit_speed;
        if (section_length_m_ == 0.0 || travelled_m_ <= section_length_m_) return limit_kmh_;
        active_ = false;
        return no_limit_speed;
    }

    bool active() const { return active_; }

private:
    double limit_kmh_ = 0.0;
    double section_length_m_ = 0.0;
    double travelled_m_ = 0.0;
    bool active_ = false;
};

}  // namespace korin
