// Beacon descriptions, from the constants the two units act on.
#include "sim/text/beacon_text.h"

#include "ats_p/ats_p2.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// "signal 0 (stop)" or "signal 4".
std::string aspect(std::int32_t signal) { return "signal " + number(signal) + (signal == 0 ? " (stop)" : ""); }

// A type that acts only at the stop aspect: what it does there, or that it does nothing.
std::string at_stop(const std::string& name, const host_beacon& b, const std::string& effect) {
    return name + ", " + aspect(b.signal) + ": " + (b.signal == 0 ? effect : "no effect");
}

std::string speed_pattern(int number_of_pattern, std::int32_t optional) {
    const std::int32_t divisor = ats_p2::encoded_speed_divisor;
    const std::int32_t speed = optional % divisor;
    const std::int32_t length = optional / divisor;
    std::string text = "ATS-P speed pattern " + number(number_of_pattern) + ": " + number(speed) + " km/h ";
    return text + (length == 0 ? "from the beacon on" : "at " + number(length) + " m");
}

}  // namespace

std::string describe_beacon(const host_beacon& b) {
    switch (b.type) {
        case 0:
            return at_stop("ATS-S stop-signal warning", b, "warning, confirm within 5 s");
        case 1:
            return at_stop("ATS-S stop-signal brake", b, "emergency brake");
        case 50:
            return at_stop("ATS-S stop pattern check", b, "emergency brake");
        case 55:
            return "ATS-S fixed speed check: emergency brake at or above " + number(b.optional) + " km/h";
        case 56:
            return "ATS-S speed warning: warning above " + number(b.optional) + " km/h";
        case 60:
            return "ATS-S time mark";
        case 61:
            return at_stop("ATS-S time check", b,
                           "emergency brake if more than " + number(b.optional) + " ms since the time mark");
        case 3:
            return "ATS-P signal stop pattern: " + fixed(ats_p2::signal_stop_target_kmh, 0) + " km/h at " +
                   shortest(static_cast<double>(b.distance_m) - ats_p2::signal_stop_short_m) + " m, " +
                   aspect(b.signal) + ", optional " + number(b.optional);
        case 4:
            return at_stop("ATS-P immediate stop", b, "emergency brake");
        case 5:
            return at_stop("ATS-P stop section", b,
                           fixed(ats_p2::stop_section_limit_kmh, 0) + " km/h over " +
                               shortest(static_cast<double>(b.distance_m) + ats_p2::stop_section_extra_m) + " m");
        case 6:
            return speed_pattern(3, b.optional);
        case 8:
            return speed_pattern(1, b.optional);
        case 9:
            return speed_pattern(2, b.optional);
        case 10:
            return speed_pattern(4, b.optional);
        case 11:
            return "ATS-P fixed limit: " + fixed(ats_p2::fixed_limit_kmh, 0) + " km/h until a type 21";
        case 12:
            return "ATS-P stop point: 0 km/h at " + number(b.optional) + " m";
        case 16:
            return "ATS-P end of speed pattern 3";
        case 18:
            return "ATS-P end of speed pattern 1";
        case 19:
            return "ATS-P end of speed pattern 2";
        case 20:
            return "ATS-P end of speed pattern 4";
        case 21:
            return "ATS-P end of fixed limit";
        case 25:
            switch (b.optional) {
                case 0:
                    return "ATS-P sub-command 0: ends every pattern and ATS-P's charge, lifts the maximum speed";
                case 1:
                case 3:
                    return "ATS-P sub-command " + number(b.optional) + ": puts ATS-P in charge";
                case 2:
                    return "ATS-P sub-command 2: ends the stop pattern and ATS-P's charge";
                default:
                    return "ATS-P sub-command " + number(b.optional) + ": no effect";
            }
        default:
            return "type " + number(b.type) + ": not a korin beacon (logged by ATS-P only)";
    }
}

}  // namespace korin::sim
