// Beacon descriptions, from the constants the two units act on.
#include "sim/text/beacon_text.h"

#include "ats_p/ats_p2.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// The words of one description, in its language.
struct beacon_words {
    language in;

    std::string operator()(message id, std::initializer_list<std::string_view> values = {}) const {
        return say_in(in, id, values);
    }

    // "signal 0 (stop)" or "signal 4".
    std::string aspect(std::int32_t signal) const {
        return signal == 0 ? (*this)(message::beacon_aspect_stop) : (*this)(message::beacon_aspect, {number(signal)});
    }

    // A type that acts only at the stop aspect: what it does there, or that it does nothing.
    std::string at_stop(message name, const host_beacon& b, const std::string& effect) const {
        return (*this)(message::beacon_at_stop,
                       {(*this)(name), aspect(b.signal), b.signal == 0 ? effect : (*this)(message::beacon_no_effect)});
    }

    std::string speed_pattern(int number_of_pattern, std::int32_t optional) const {
        const std::int32_t divisor = ats_p2::encoded_speed_divisor;
        const std::int32_t speed = optional % divisor;
        const std::int32_t length = optional / divisor;
        if (length == 0) return (*this)(message::beacon_ats_p_speed_pattern_on, {number(number_of_pattern), number(speed)});
        return (*this)(message::beacon_ats_p_speed_pattern_at,
                       {number(number_of_pattern), number(speed), number(length)});
    }
};

}  // namespace

std::string describe_beacon(const host_beacon& b, language in) {
    const beacon_words words{in};
    const std::string emergency = words(message::beacon_emergency_brake);
    switch (b.type) {
        case 0:
            return words.at_stop(message::beacon_ats_s_warning, b, words(message::beacon_ats_s_warning_effect));
        case 1:
            return words.at_stop(message::beacon_ats_s_brake, b, emergency);
        case 50:
            return words.at_stop(message::beacon_ats_s_stop_pattern, b, emergency);
        case 55:
            return words(message::beacon_ats_s_fixed_speed, {number(b.optional)});
        case 56:
            return words(message::beacon_ats_s_speed_warning, {number(b.optional)});
        case 60:
            return words(message::beacon_ats_s_time_mark);
        case 61:
            return words.at_stop(message::beacon_ats_s_time_check, b,
                               words(message::beacon_ats_s_time_check_effect, {number(b.optional)}));
        case 3:
            return words(message::beacon_ats_p_signal_stop,
                       {fixed(ats_p2::signal_stop_target_kmh, 0),
                        shortest(static_cast<double>(b.distance_m) - ats_p2::signal_stop_short_m), words.aspect(b.signal),
                        number(b.optional)});
        case 4:
            return words.at_stop(message::beacon_ats_p_immediate_stop, b, emergency);
        case 5:
            return words.at_stop(message::beacon_ats_p_stop_section, b,
                               words(message::beacon_ats_p_stop_section_effect,
                                   {fixed(ats_p2::stop_section_limit_kmh, 0),
                                    shortest(static_cast<double>(b.distance_m) + ats_p2::stop_section_extra_m)}));
        case 6:
            return words.speed_pattern(3, b.optional);
        case 8:
            return words.speed_pattern(1, b.optional);
        case 9:
            return words.speed_pattern(2, b.optional);
        case 10:
            return words.speed_pattern(4, b.optional);
        case 11:
            return words(message::beacon_ats_p_fixed_limit, {fixed(ats_p2::fixed_limit_kmh, 0)});
        case 12:
            return words(message::beacon_ats_p_stop_point, {number(b.optional)});
        case 16:
            return words(message::beacon_ats_p_pattern_end, {"3"});
        case 18:
            return words(message::beacon_ats_p_pattern_end, {"1"});
        case 19:
            return words(message::beacon_ats_p_pattern_end, {"2"});
        case 20:
            return words(message::beacon_ats_p_pattern_end, {"4"});
        case 21:
            return words(message::beacon_ats_p_fixed_limit_end);
        case 25:
            switch (b.optional) {
                case 0:
                    return words(message::beacon_ats_p_sub_command_0);
                case 1:
                case 3:
                    return words(message::beacon_ats_p_sub_command_charge, {number(b.optional)});
                case 2:
                    return words(message::beacon_ats_p_sub_command_2);
                default:
                    return words(message::beacon_ats_p_sub_command_none, {number(b.optional)});
            }
        default:
            return words(message::beacon_not_korin, {number(b.type)});
    }
}

}  // namespace korin::sim
