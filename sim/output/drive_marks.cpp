// The ATS-P curves drawn with the plug-in's own pattern and limit, and the interventions.
#include "sim/output/drive_marks.h"

#include <cmath>
#include <functional>

#include "vocabulary/beacons.h"
#include "vocabulary/braking_pattern.h"
#include "vocabulary/speed_limit.h"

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
    // The target has to be set before the first reading. pattern_speed is given the distance moved
    // since the previous call, so 0.0 reads the speed at the beacon itself and the later calls
    // must go forward in order.
    p.set_target(target_kmh, target_m);
    c.location_m.push_back(b.location_m);
    c.speed_kmh.push_back(p.pattern_speed(0.0));
    // With the point at the beacon this makes 201 points. A target 600 m away is sampled every 3
    // m: d is 3, 6, 9 and so on to 600.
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
    // The limit keeps count of the distance too, so the order of these two calls matters: first
    // the beacon, then length_m further on. A braced list guarantees evaluation from left to
    // right.
    c.speed_kmh = {l.current_limit(0.0), l.current_limit(length_m)};
    return c;
}

}  // namespace

void for_each_beacon_curve(const std::vector<beacon_event>& beacons, double drive_end_m,
                           const std::function<void(const curve&)>& take) {
    // The searches below look forward from i, so the beacons must be in the order passed. Each
    // curve is a temporary that lives just for the call to take; a callback that wants to keep it
    // must copy it.
    for (std::size_t i = 0; i < beacons.size(); ++i) {
        const beacon_event& b = beacons[i];
        if (!std::isfinite(b.location_m)) continue;
        const host_beacon& h = b.beacon;
        const double distance = static_cast<double>(h.distance_m);
        switch (h.type) {
            case beacon::ats_p_signal_stop.type: {
                // The pattern aims short of the signal. A beacon no farther from it than that
                // margin gives a target of zero or less, which leaves no distance to sample, so no
                // curve is drawn.
                const double target_m = distance - beacon::signal_stop_short_m;
                if (h.signal == beacon::stop_aspect && target_m > 0.0)
                    take(
                        braking_curve(curve_kind::stop_pattern, b, beacon::signal_stop_target_kmh, target_m));
                break;
            }
            case beacon::ats_p_speed_pattern_1.type:
            case beacon::ats_p_speed_pattern_2.type:
            case beacon::ats_p_speed_pattern_3.type:
            case beacon::ats_p_speed_pattern_4.type: {
                // The beacon's optional value carries both the target speed and the length to the
                // target point. A length of zero has no approach to draw.
                const double speed = static_cast<double>(beacon::encoded_speed_kmh(h.optional));
                const double length = static_cast<double>(beacon::encoded_length_m(h.optional));
                if (length > 0.0) take(braking_curve(curve_kind::speed_pattern, b, speed, length));
                break;
            }
            case beacon::ats_p_stop_point.type:
                // Here the distance is the optional value itself, and the signal aspect plays no
                // part.
                if (h.optional > 0)
                    take(braking_curve(curve_kind::stop_pattern, b, beacon::stop_point_target_kmh,
                                                   static_cast<double>(h.optional)));
                break;
            case beacon::ats_p_stop_section.type: {
                const double section_m = distance + beacon::stop_section_extra_m;
                // The section length is passed twice: as the reach of the limit and as the length
                // drawn.
                if (h.signal == beacon::stop_aspect && section_m > 0.0)
                    take(limit_line(b, beacon::stop_section_limit_kmh, section_m, section_m));
                break;
            }
            case beacon::ats_p_fixed_limit.type: {
                // The limit ends at the first later beacon that lifts it. Set at 1000 m and lifted
                // at 1400 m, it is drawn 400 m long, with section 0 because the limit itself has
                // no end. If nothing lifts it, drive_end_m ends it.
                double end = drive_end_m;
                for (std::size_t j = i + 1; j < beacons.size(); ++j) {
                    if (beacon::lifts_fixed_limit(beacons[j].beacon)) {
                        end = beacons[j].location_m;
                        break;
                    }
                }
                if (end > b.location_m) take(limit_line(b, beacon::fixed_limit_kmh, 0.0, end - b.location_m));
                break;
            }
            default: break;
        }
    }
}

std::vector<curve> beacon_curves(const std::vector<beacon_event>& beacons, double drive_end_m) {
    std::vector<curve> curves;
    for_each_beacon_curve(beacons, drive_end_m, [&](const curve& c) { curves.push_back(c); });
    return curves;
}

std::vector<held_restriction> held_restrictions(const std::vector<beacon_event>& beacons, double drive_end_m) {
    std::vector<held_restriction> out;
    for (std::size_t i = 0; i < beacons.size(); ++i) {
        const beacon_event& b = beacons[i];
        const std::int32_t type = b.beacon.type;
        if (!std::isfinite(b.location_m) || !beacon::speed_pattern_set_by(type)) continue;
        const double speed = static_cast<double>(beacon::encoded_speed_kmh(b.beacon.optional));
        // The restriction starts where the braking curve ends. A beacon at 2000 m with a length of
        // 500 m holds from 2500 m: lifted at 3000 m it gives 2500 to 3000, lifted at 2300 m it
        // gives nothing, as the pattern went before its target was reached.
        const double from = b.location_m + static_cast<double>(beacon::encoded_length_m(b.beacon.optional));
        double to = drive_end_m;
        for (std::size_t j = i + 1; j < beacons.size(); ++j) {
            // The type goes along because what lifts one speed pattern need not lift another.
            if (beacon::lifts_speed_pattern(beacons[j].beacon, type)) {
                to = beacons[j].location_m;
                break;
            }
        }
        if (to > from) out.push_back({type, speed, from, to});
    }
    return out;
}

intervention intervention_of(const frame_sample& f, const host_vehicle_spec& vehicle) {
    // The brake is tested first, so a frame with both more brake and power cut counts as braking.
    // With 8 notches a command of 9 over the driver's 3 is emergency, and 5 over 3 is service. A
    // driver already at 9 is not overridden by 9.
    if (f.commands.brake > f.driver_brake)
        return f.commands.brake == vehicle.brake_notches + 1 ? intervention::emergency : intervention::service;
    // Just a cut to zero counts; power reduced from 5 to 3 is none.
    if (f.commands.power == 0 && f.driver_power > 0) return intervention::power_cut;
    return intervention::none;
}

}  // namespace korin::sim
