// The ATS-P curves drawn with the plug-in's own pattern and limit, and the interventions.
#include "sim/output/drive_marks.h"

#include <cmath>

#include "ats_p/braking_pattern.h"
#include "ats_p/speed_limit.h"

namespace korin::sim {

namespace {

// Steps along one braking curve; a few pixels each on a plot of a few kilometres.
constexpr int curve_samples = 200;

// The permitted speed from the beacon to the target point, as the plug-in evaluates
// it frame by frame. The last step lands on the target itself, where the permitted
// speed steps up to the target speed.
curve braking_curve(curve_kind kind, const beacon_event& b, double target_kmh, double target_m) {
    curve c{kind, b.beacon.type, target_kmh, {}, {}};
    braking_pattern p(ats_p_pattern::idle_time_s, ats_p_pattern::deceleration_kmh_per_s, no_limit_speed,
                      0.0, 0.0, false);
    p.set_target(target_kmh, target_m);
    c.location_m.push_back(b.location_m);
    c.speed_kmh.push_back(p.pattern_speed(0.0));
    for (int i = 1; i <= curve_samples; ++i) {
        // From the second step on the previous point lies within half to twice d, so
        // d - travelled is exact and travelled becomes d exactly.
        const double d = i == curve_samples ? target_m : target_m * i / curve_samples;
        c.speed_kmh.push_back(p.pattern_speed(d - p.travelled_m()));
        c.location_m.push_back(b.location_m + d);
    }
    return c;
}

// section_m 0 is a limit without end, drawn over length_m.
curve limit_line(const beacon_event& b, double limit_kmh, double section_m, double length_m) {
    curve c{curve_kind::limit, b.beacon.type, limit_kmh, {}, {}};
    speed_limit l;
    l.set(limit_kmh, section_m);
    c.location_m = {b.location_m, b.location_m + length_m};
    c.speed_kmh = {l.current_limit(0.0), l.current_limit(length_m)};
    return c;
}

}  // namespace

std::vector<curve> beacon_curves(const std::vector<beacon_event>& beacons, double drive_end_m) {
    std::vector<curve> curves;
    for (std::size_t i = 0; i < beacons.size(); ++i) {
        const beacon_event& b = beacons[i];
        if (!std::isfinite(b.location_m)) continue;
        const host_beacon& h = b.beacon;
        const double distance = static_cast<double>(h.distance_m);
        switch (h.type) {
            case 3:
                if (h.signal == 0 && distance - 14.0 > 0.0)
                    curves.push_back(braking_curve(curve_kind::stop_pattern, b, 10.0, distance - 14.0));
                break;
            case 6:
            case 8:
            case 9:
            case 10: {
                const double speed = static_cast<double>(h.optional % 1000);
                const double length = static_cast<double>(h.optional / 1000);
                if (length > 0.0) curves.push_back(braking_curve(curve_kind::speed_pattern, b, speed, length));
                break;
            }
            case 12:
                if (h.optional > 0)
                    curves.push_back(
                        braking_curve(curve_kind::stop_pattern, b, 0.0, static_cast<double>(h.optional)));
                break;
            case 5:
                if (h.signal == 0 && distance + 50.0 > 0.0)
                    curves.push_back(limit_line(b, 15.0, distance + 50.0, distance + 50.0));
                break;
            case 11: {
                double end = drive_end_m;
                for (std::size_t j = i + 1; j < beacons.size(); ++j) {
                    const host_beacon& later = beacons[j].beacon;
                    if (later.type == 21 || (later.type == 25 && later.optional == 0)) {
                        end = beacons[j].location_m;
                        break;
                    }
                }
                if (end > b.location_m) curves.push_back(limit_line(b, 20.0, 0.0, end - b.location_m));
                break;
            }
            default: break;
        }
    }
    return curves;
}

std::vector<held_restriction> held_restrictions(const std::vector<beacon_event>& beacons, double drive_end_m) {
    std::vector<held_restriction> out;
    for (std::size_t i = 0; i < beacons.size(); ++i) {
        const beacon_event& b = beacons[i];
        const std::int32_t type = b.beacon.type;
        if (!std::isfinite(b.location_m) || (type != 6 && type != 8 && type != 9 && type != 10)) continue;
        const double speed = static_cast<double>(b.beacon.optional % 1000);
        const double from = b.location_m + static_cast<double>(b.beacon.optional / 1000);
        double to = drive_end_m;
        for (std::size_t j = i + 1; j < beacons.size(); ++j) {
            const host_beacon& later = beacons[j].beacon;
            if (later.type == type || later.type == type + 10 || (later.type == 25 && later.optional == 0)) {
                to = beacons[j].location_m;
                break;
            }
        }
        if (to > from) out.push_back({type, speed, from, to});
    }
    return out;
}

intervention intervention_of(const frame_sample& f, const host_vehicle_spec& vehicle) {
    if (f.commands.brake > f.driver_brake)
        return f.commands.brake == vehicle.brake_notches + 1 ? intervention::emergency : intervention::service;
    if (f.commands.power == 0 && f.driver_power > 0) return intervention::power_cut;
    return intervention::none;
}

}  // namespace korin::sim
