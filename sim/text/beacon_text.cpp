// Beacon descriptions, from the beacon vocabulary the two units act on.
#include "sim/text/beacon_text.h"

#include "sim/text/number_text.h"
#include "vocabulary/beacons.h"

namespace korin::sim {

namespace {

// The words of one description, in its language.
struct beacon_words {
    language in;

    std::string operator()(message id, std::initializer_list<std::string_view> values = {}) const {
        return say_in(in, id, values);
    }

    std::string_view meaning(const beacon_def& type) const {
        return in == language::japanese ? type.meaning_ja : type.meaning;
    }

    // "signal 0 (stop)" or "signal 4".
    std::string aspect(std::int32_t signal) const {
        // Only the stop aspect has words of its own; another number is shown as it stands, without
        // a check that such an aspect exists.
        return signal == beacon::stop_aspect ? (*this)(message::beacon_aspect_stop)
                                             : (*this)(message::beacon_aspect, {decimal(signal)});
    }

    // A type that acts only at the stop aspect: what it does there, or that it does nothing.
    std::string at_stop(const beacon_def& type, const host_beacon& b, const std::string& effect) const {
        // The caller builds the effect text in either case, and the aspect decides here whether it
        // is used. With signal 4 the line names aspect 4 and says that the beacon has no effect,
        // whatever was passed in.
        return (*this)(message::beacon_at_stop,
                       {meaning(type), aspect(b.signal),
                        b.signal == beacon::stop_aspect ? effect : (*this)(message::beacon_no_effect)});
    }

    std::string speed_pattern(const beacon_def& type, std::int32_t optional) const {
        // The one optional value carries both speed and length. The vocabulary's own decoders take
        // it apart, so the packing is not repeated here; a value that decodes to 45 and 200 reads
        // as 45 km/h at 200 m.
        const std::int32_t speed = beacon::encoded_speed_kmh(optional);
        const std::int32_t length = beacon::encoded_length_m(optional);
        // A length of 0 leaves no distance to state, so this message takes the speed alone.
        if (length == 0) return (*this)(message::beacon_ats_p_speed_pattern_on, {meaning(type), decimal(speed)});
        return (*this)(message::beacon_ats_p_speed_pattern_at, {meaning(type), decimal(speed), decimal(length)});
    }
};

}  // namespace

std::string describe_beacon(const host_beacon& b, language in) {
    const beacon_words words{in};
    const std::string emergency = words(message::beacon_emergency_brake);
    // The two pattern lookups run before the switch, so a type that either of them knows never
    // reaches a case below. The first yields the pattern being set, whose speed and length are
    // decoded from the optional value; the second needs only the meaning of the ending type.
    if (const auto pattern = beacon::speed_pattern_set_by(b.type)) return words.speed_pattern(pattern->sets, b.optional);
    if (const auto pattern = beacon::speed_pattern_ended_by(b.type)) return std::string(words.meaning(pattern->ends));
    switch (b.type) {
        // The case labels are the vocabulary's own type numbers, which must therefore be
        // compile-time constants; two entries sharing a number would not compile here.
        case beacon::ats_s_stop_warning.type:
            return words.at_stop(beacon::ats_s_stop_warning, b, words(message::beacon_ats_s_warning_effect));
        case beacon::ats_s_stop_brake.type:
            return words.at_stop(beacon::ats_s_stop_brake, b, emergency);
        case beacon::ats_s_stop_pattern_check.type:
            return words.at_stop(beacon::ats_s_stop_pattern_check, b, emergency);
        // This check and the speed warning below do not go through at_stop(): the signal plays no
        // part in their text, and the optional value is shown directly.
        case beacon::ats_s_fixed_speed_check.type:
            return words(message::beacon_ats_s_fixed_speed,
                         {words.meaning(beacon::ats_s_fixed_speed_check), decimal(b.optional)});
        case beacon::ats_s_speed_warning.type:
            return words(message::beacon_ats_s_speed_warning,
                         {words.meaning(beacon::ats_s_speed_warning), decimal(b.optional)});
        case beacon::ats_s_time_mark.type:
            return std::string(words.meaning(beacon::ats_s_time_mark));
        case beacon::ats_s_time_check.type:
            // Here the optional value belongs to the effect, so it appears only when the beacon's
            // signal is at stop.
            return words.at_stop(beacon::ats_s_time_check, b,
                                 words(message::beacon_ats_s_time_check_effect, {decimal(b.optional)}));
        case beacon::ats_p_signal_stop.type:
            // The distance shown is the beacon's own less signal_stop_short_m, worked out in
            // double so that a fraction in the margin survives. The aspect is stated as a field of
            // its own, because this line gives the target and distance at each aspect and not just
            // at stop.
            return words(message::beacon_ats_p_signal_stop,
                         {words.meaning(beacon::ats_p_signal_stop), fixed(beacon::signal_stop_target_kmh, 0),
                          shortest(static_cast<double>(b.distance_m) - beacon::signal_stop_short_m),
                          words.aspect(b.signal), decimal(b.optional)});
        case beacon::ats_p_immediate_stop.type:
            return words.at_stop(beacon::ats_p_immediate_stop, b, emergency);
        case beacon::ats_p_stop_section.type:
            // The section's length is the beacon's distance plus stop_section_extra_m, where the
            // signal stop above subtracts its margin; the two must not be merged into one helper
            // without keeping the sign.
            return words.at_stop(beacon::ats_p_stop_section, b,
                                 words(message::beacon_ats_p_stop_section_effect,
                                       {fixed(beacon::stop_section_limit_kmh, 0),
                                        shortest(static_cast<double>(b.distance_m) + beacon::stop_section_extra_m)}));
        case beacon::ats_p_fixed_limit.type:
            // The limit comes from the vocabulary and not from the beacon's fields. The last value
            // is the type number of the beacon that ends it, so the reader can look for that one
            // on the route.
            return words(message::beacon_ats_p_fixed_limit,
                         {words.meaning(beacon::ats_p_fixed_limit), fixed(beacon::fixed_limit_kmh, 0),
                          decimal(beacon::ats_p_fixed_limit_end.type)});
        case beacon::ats_p_stop_point.type:
            return words(message::beacon_ats_p_stop_point, {words.meaning(beacon::ats_p_stop_point),
                                                            fixed(beacon::stop_point_target_kmh, 0),
                                                            decimal(b.optional)});
        case beacon::ats_p_fixed_limit_end.type:
            return std::string(words.meaning(beacon::ats_p_fixed_limit_end));
        case beacon::ats_p_sub_command.type: {
            const std::string_view name = words.meaning(beacon::ats_p_sub_command);
            const std::string value = decimal(b.optional);
            // The first match wins, so end_all keeps its own text even if takes_charge() should
            // accept that value too. A value that none of the tests knows still gets a line with
            // its number.
            if (b.optional == beacon::sub_command::end_all)
                return words(message::beacon_ats_p_sub_command_end_all, {name, value});
            if (beacon::sub_command::takes_charge(b.optional))
                return words(message::beacon_ats_p_sub_command_charge, {name, value});
            if (b.optional == beacon::sub_command::end_stop_pattern)
                return words(message::beacon_ats_p_sub_command_end_stop_pattern, {name, value});
            return words(message::beacon_ats_p_sub_command_none, {name, value});
        }
        default:
            return words(message::beacon_not_korin, {decimal(b.type)});
    }
}

}  // namespace korin::sim
