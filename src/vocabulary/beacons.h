// The beacons korin acts on: every type with the unit that takes it and its meaning, what
// each field carries, the constants a beacon's fields are turned into, and which beacon
// ends what another one set. The ATS units, korin-sim's descriptions, marks, scenarios and
// import all read these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vocabulary/host_records.h"

namespace korin {

// The meanings, in English and Japanese, are for korin-sim and the documents; the plug-in
// uses only the type numbers.
struct beacon_def {
    std::int32_t type;
    std::string_view meaning;
    std::string_view meaning_ja;
};

namespace beacon {

// The signal field: the aspect of the signal the beacon belongs to; this one is stop.
constexpr std::int32_t stop_aspect = 0;

// ATS-S (SN form). distance_m is read by type 50 only; optional by 55 (km/h), 56 (km/h)
// and 61 (ms).
constexpr beacon_def ats_s_stop_warning{0, "ATS-S stop-signal warning", "ATS-S 停止信号警報"};
constexpr beacon_def ats_s_stop_brake{1, "ATS-S stop-signal brake", "ATS-S 停止信号ブレーキ"};
constexpr beacon_def ats_s_stop_pattern_check{50, "ATS-S stop pattern check", "ATS-S 停止パターン照査"};
constexpr beacon_def ats_s_fixed_speed_check{55, "ATS-S fixed speed check", "ATS-S 固定速度照査"};
constexpr beacon_def ats_s_speed_warning{56, "ATS-S speed warning", "ATS-S 速度警報"};
constexpr beacon_def ats_s_time_mark{60, "ATS-S time mark", "ATS-S 時間照査の始点"};
constexpr beacon_def ats_s_time_check{61, "ATS-S time check", "ATS-S 時間照査"};

// ATS-P. distance_m is read by types 3 and 5; optional by 3 (a mode, below), 6 to 10 (an
// encoded speed pattern), 12 (metres) and 25 (a sub-command).
constexpr beacon_def ats_p_signal_stop{3, "ATS-P signal stop pattern", "ATS-P 信号停止パターン"};
constexpr beacon_def ats_p_immediate_stop{4, "ATS-P immediate stop", "ATS-P 即時停止"};
constexpr beacon_def ats_p_stop_section{5, "ATS-P stop section", "ATS-P 停止区間"};
constexpr beacon_def ats_p_speed_pattern_3{6, "ATS-P speed pattern 3", "ATS-P 速度パターン 3"};
constexpr beacon_def ats_p_speed_pattern_1{8, "ATS-P speed pattern 1", "ATS-P 速度パターン 1"};
constexpr beacon_def ats_p_speed_pattern_2{9, "ATS-P speed pattern 2", "ATS-P 速度パターン 2"};
constexpr beacon_def ats_p_speed_pattern_4{10, "ATS-P speed pattern 4", "ATS-P 速度パターン 4"};
constexpr beacon_def ats_p_fixed_limit{11, "ATS-P fixed limit", "ATS-P 固定制限"};
constexpr beacon_def ats_p_stop_point{12, "ATS-P stop point", "ATS-P 停止位置"};
constexpr beacon_def ats_p_speed_pattern_3_end{16, "ATS-P end of speed pattern 3", "ATS-P 速度パターン 3 の終わり"};
constexpr beacon_def ats_p_speed_pattern_1_end{18, "ATS-P end of speed pattern 1", "ATS-P 速度パターン 1 の終わり"};
constexpr beacon_def ats_p_speed_pattern_2_end{19, "ATS-P end of speed pattern 2", "ATS-P 速度パターン 2 の終わり"};
constexpr beacon_def ats_p_speed_pattern_4_end{20, "ATS-P end of speed pattern 4", "ATS-P 速度パターン 4 の終わり"};
constexpr beacon_def ats_p_fixed_limit_end{21, "ATS-P end of fixed limit", "ATS-P 固定制限の終わり"};
constexpr beacon_def ats_p_sub_command{25, "ATS-P sub-command", "ATS-P サブコマンド"};

constexpr std::array<beacon_def, 7> ats_s_table{ats_s_stop_warning,      ats_s_stop_brake, ats_s_stop_pattern_check,
                                                ats_s_fixed_speed_check, ats_s_speed_warning, ats_s_time_mark,
                                                ats_s_time_check};
constexpr std::array<beacon_def, 15> ats_p_table{
    ats_p_signal_stop,         ats_p_immediate_stop,      ats_p_stop_section,        ats_p_speed_pattern_3,
    ats_p_speed_pattern_1,     ats_p_speed_pattern_2,     ats_p_speed_pattern_4,     ats_p_fixed_limit,
    ats_p_stop_point,          ats_p_speed_pattern_3_end, ats_p_speed_pattern_1_end, ats_p_speed_pattern_2_end,
    ats_p_speed_pattern_4_end, ats_p_fixed_limit_end,     ats_p_sub_command};

// Each type is one unit's: the host hands every beacon to both, and each acts on its own.
constexpr bool types_distinct() {
    for (const beacon_def& s : ats_s_table)
        for (const beacon_def& p : ats_p_table)
            if (s.type == p.type) return false;
    for (std::size_t i = 0; i < ats_p_table.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ats_p_table[i].type == ats_p_table[j].type) return false;
    for (std::size_t i = 0; i < ats_s_table.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ats_s_table[i].type == ats_s_table[j].type) return false;
    return true;
}
static_assert(types_distinct(), "a beacon type is declared twice");

// Type 3: the signal stop pattern targets this speed this much short of distance_m.
constexpr double signal_stop_target_kmh = 10.0;
constexpr double signal_stop_short_m = 14.0;
// Type 3's optional: re-armed by the aspect (1), or armed whatever the aspect unless one
// is armed already (9); any other value arms at the stop aspect unless one is armed.
constexpr std::int32_t signal_stop_by_aspect = 1;
constexpr std::int32_t signal_stop_unless_armed = 9;
// Type 5 at the stop aspect: this limit up to this much past distance_m.
constexpr double stop_section_limit_kmh = 15.0;
constexpr double stop_section_extra_m = 50.0;
// Type 11: a limit without end, until type 21 or sub-command 0.
constexpr double fixed_limit_kmh = 20.0;
// Type 12: the stop point pattern's target speed, optional metres on.
constexpr double stop_point_target_kmh = 0.0;

// Types 6, 8, 9, 10: optional is length_m x 1000 + speed_kmh, in 32-bit integer
// arithmetic (truncating, the remainder with optional's sign).
constexpr std::int32_t encoded_speed_divisor = 1000;
constexpr std::int32_t encoded_speed_kmh(std::int32_t optional) { return optional % encoded_speed_divisor; }
constexpr std::int32_t encoded_length_m(std::int32_t optional) { return optional / encoded_speed_divisor; }

// Type 25's optional.
namespace sub_command {
constexpr std::int32_t end_all = 0;           // ends every pattern and ATS-P's charge, lifts the maximum speed
constexpr std::int32_t end_stop_pattern = 2;  // ends the stop pattern and ATS-P's charge
// 1 and 3 put ATS-P in charge; any other value does nothing.
constexpr bool takes_charge(std::int32_t optional) { return optional == 1 || optional == 3; }
}  // namespace sub_command

// The four ATS-P speed patterns: the beacon that sets one and the one that ends it.
struct speed_pattern_types {
    int number;
    beacon_def sets;
    beacon_def ends;
};
constexpr std::array<speed_pattern_types, 4> speed_patterns{{{1, ats_p_speed_pattern_1, ats_p_speed_pattern_1_end},
                                                             {2, ats_p_speed_pattern_2, ats_p_speed_pattern_2_end},
                                                             {3, ats_p_speed_pattern_3, ats_p_speed_pattern_3_end},
                                                             {4, ats_p_speed_pattern_4, ats_p_speed_pattern_4_end}}};

// The speed pattern a beacon of this type sets, or ends.
constexpr std::optional<speed_pattern_types> speed_pattern_set_by(std::int32_t type) {
    for (const speed_pattern_types& p : speed_patterns)
        if (p.sets.type == type) return p;
    return std::nullopt;
}
constexpr std::optional<speed_pattern_types> speed_pattern_ended_by(std::int32_t type) {
    for (const speed_pattern_types& p : speed_patterns)
        if (p.ends.type == type) return p;
    return std::nullopt;
}

constexpr bool ends_everything(const host_beacon& b) {
    return b.type == ats_p_sub_command.type && b.optional == sub_command::end_all;
}
// Whether a later beacon lifts the speed pattern set by a beacon of set_type (setting it
// anew counts).
constexpr bool lifts_speed_pattern(const host_beacon& later, std::int32_t set_type) {
    const auto pattern = speed_pattern_set_by(set_type);
    return pattern && (later.type == pattern->sets.type || later.type == pattern->ends.type || ends_everything(later));
}
constexpr bool lifts_fixed_limit(const host_beacon& later) {
    return later.type == ats_p_fixed_limit_end.type || ends_everything(later);
}

// Types whose distance_m is measured to the signal they belong to.
constexpr std::array<std::int32_t, 3> measured_to_signal{ats_p_signal_stop.type, ats_p_stop_section.type,
                                                         ats_s_stop_pattern_check.type};

}  // namespace beacon

}  // namespace korin
