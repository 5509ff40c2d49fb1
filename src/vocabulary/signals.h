// The plug-in's whole vocabulary: every signal of every map, with its default, its
// host array index where it has one, and its meaning. Code, tests, the simulator and
// the documentation all read these tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "vocabulary/signal_map.h"
#include "vocabulary/signal_name.h"

namespace korin {

// The meanings, in English and Japanese, are for korin-sim and the documents; the plug-in
// keeps only the names and defaults (signal_entry) at run time.
struct signal_def {
    signal_name name;
    double default_value;
    std::string_view meaning;
    std::string_view meaning_ja;
};

// What the plug-in keeps of a signal at run time.
struct signal_entry {
    signal_name name;
    double default_value;
};

// A row of the host's panel or sound array fed from one map signal.
struct host_array_row {
    std::int32_t index;
    signal_def signal;
};

// Sound values the host understands.
namespace sound_value {
constexpr double silent = -10000.0;
constexpr double continuous = -1.0;
constexpr double play_once = 1.0;
constexpr double no_change = 2.0;
}  // namespace sound_value

// Handle commands: the driver's positions, overridden by the devices, read by the host.
namespace input {
constexpr signal_def power_notch{"power_notch"_signal, 0.0, "power notch command to the host", "ホストへの力行ノッチ指令"};
constexpr signal_def brake_notch{"brake_notch"_signal, 0.0, "brake notch command to the host", "ホストへのブレーキノッチ指令"};
constexpr signal_def reverser_position{"reverser_position"_signal, 0.0, "reverser command to the host", "ホストへの逆転器指令"};
constexpr std::array<signal_def, 3> table{power_notch, brake_notch, reverser_position};
}  // namespace input

// Switch requests between devices, valid for one frame.
namespace switches {
constexpr signal_def ats_sw_sleep{"ats_sw_sleep"_signal, 0.0, "not 0: ATS-S ignores beacons (ATS-P in mode 2)", "0 以外: ATS-S は地上子を受けない（ATS モード 2 で ATS-P が受け持ち中）"};
constexpr signal_def ats_work{"ats_work"_signal, 0.0, "not 0: ATS-S brakes at once (EB device timed out)", "0 以外: ATS-S が直ちに非常ブレーキを掛ける（EB 装置の時間切れ）"};
constexpr signal_def ats_mode{"ats_mode"_signal, 0.0, "ATS mode 0, 1 or 2 for the ATS-P unit", "ATS-P 装置への ATS モード（0・1・2）"};
constexpr std::array<signal_def, 3> table{ats_sw_sleep, ats_work, ats_mode};
}  // namespace switches

// Supply level of each powered device; the frame sets 100.0 in every frame.
namespace power_level {
constexpr double nominal = 100.0;
constexpr signal_def ats_s_power{"ats_s_power"_signal, 0.0, "ATS-S unit supply (0 in ATS mode 0)", "ATS-S 装置の電源（ATS モード 0 では 0）"};
constexpr signal_def ats_p_power{"ats_p_power"_signal, 0.0, "ATS-P unit supply", "ATS-P 装置の電源"};
constexpr signal_def eb_power{"eb_power"_signal, 0.0, "EB device supply (0 when not equipped or in ATS mode 0)", "EB 装置の電源（EB 装置なし、または ATS モード 0 では 0）"};
constexpr signal_def ats_turn_off_preventer_power{"ats_turn_off_preventer_power"_signal, 0.0,
                                                  "ATS turn-off preventer supply", "ATS 切り防止装置の電源"};
constexpr signal_def unit1{"unit1"_signal, 0.0, "traction unit 1 supply", "制御ユニット 1 の電源"};
constexpr signal_def unit2{"unit2"_signal, 0.0, "traction unit 2 supply", "制御ユニット 2 の電源"};
constexpr signal_def unit3{"unit3"_signal, 0.0, "traction unit 3 supply", "制御ユニット 3 の電源"};
constexpr signal_def unit4{"unit4"_signal, 0.0, "traction unit 4 supply", "制御ユニット 4 の電源"};
constexpr signal_def unit5{"unit5"_signal, 0.0, "traction unit 5 supply", "制御ユニット 5 の電源"};
constexpr signal_def unit6{"unit6"_signal, 0.0, "traction unit 6 supply", "制御ユニット 6 の電源"};
constexpr std::array<signal_def, 10> table{ats_s_power, ats_p_power, eb_power, ats_turn_off_preventer_power,
                           unit1, unit2, unit3, unit4, unit5, unit6};
}  // namespace power_level

// Cab indicators. Lamps are lit by 1 and dark at 0.
namespace panel {
constexpr signal_def ats_s_power{"ats_s_power"_signal, 0.0, "ATS-S power lamp", "ATS-S 電源灯"};
constexpr signal_def ats_s_work{"ats_s_work"_signal, 0.0, "ATS-S warning / braking lamp", "ATS-S 動作灯（警報・ブレーキ）"};
constexpr signal_def ats_p_power{"ats_p_power"_signal, 0.0, "ATS-P power lamp", "ATS-P 電源灯"};
constexpr signal_def ats_p_incoming_pattern{"ats_p_incoming_pattern"_signal, 0.0, "ATS-P pattern approach lamp", "ATS-P パターン接近灯"};
constexpr signal_def ats_p_release_brake{"ats_p_release_brake"_signal, 0.0, "ATS-P brake release lamp", "ATS-P ブレーキ開放灯"};
constexpr signal_def ats_p_work_brake{"ats_p_work_brake"_signal, 0.0, "ATS-P braking lamp", "ATS-P ブレーキ動作灯"};
constexpr signal_def ats_p{"ats_p"_signal, 0.0, "ATS-P in charge lamp", "ATS-P 灯（ATS-P の受け持ち）"};
constexpr signal_def ats_p_failure{"ats_p_failure"_signal, 0.0, "ATS-P failure lamp", "ATS-P 故障灯"};
constexpr signal_def eb_work{"eb_work"_signal, 0.0, "EB alarm lamp", "EB 警報灯"};
constexpr signal_def brake_notch_indicator{"brake_notch_indicator"_signal, 0.0, "brake notch indicator", "ブレーキノッチ表示"};
constexpr signal_def tilt_restricted{"tilt_restricted"_signal, 0.0, "tilt restricted lamp", "車体傾斜制限灯"};
constexpr signal_def tilt_controlled{"tilt_controlled"_signal, 0.0, "tilt controlled lamp", "車体傾斜制御灯"};
constexpr signal_def anti_snow_brake{"anti_snow_brake"_signal, 0.0, "anti-snow brake lamp", "耐雪ブレーキ灯"};
constexpr signal_def ats_mode{"ats_mode"_signal, 0.0, "ATS mode selector position 0, 1 or 2", "ATS モード切換位置（0・1・2）"};
constexpr signal_def sap{"sap"_signal, 0.0, "straight-air-pipe lamp: positive steady pressure", "直通管圧力灯（加圧・一定時）"};
constexpr signal_def spp{"spp"_signal, 0.0, "always 0", "常に 0"};
constexpr signal_def unit1{"unit1"_signal, 0.0, "traction unit 1 state", "制御ユニット 1 の状態"};
constexpr signal_def unit2{"unit2"_signal, 0.0, "traction unit 2 state", "制御ユニット 2 の状態"};
constexpr signal_def unit3{"unit3"_signal, 0.0, "traction unit 3 state", "制御ユニット 3 の状態"};
constexpr signal_def unit4{"unit4"_signal, 0.0, "traction unit 4 state", "制御ユニット 4 の状態"};
constexpr signal_def unit5{"unit5"_signal, 0.0, "traction unit 5 state", "制御ユニット 5 の状態"};
constexpr signal_def unit6{"unit6"_signal, 0.0, "traction unit 6 state", "制御ユニット 6 の状態"};
constexpr signal_def bc_pressure_321{"321_bc_pressure"_signal, 0.0, "brake-cylinder gauge step", "ブレーキシリンダ圧力計の段階"};
constexpr signal_def ats_warning{"ats_warning"_signal, 0.0, "ATS-S released while moving lamp", "ATS-S 走行中復帰灯"};
constexpr signal_def eb_working{"eb_working"_signal, 0.0, "always 0", "常に 0"};
constexpr signal_def electric_brake{"electric_brake"_signal, 0.0, "electric brake lamp", "電制灯"};

// The 26 names of the panel map.
constexpr std::array<signal_def, 26> table{ats_s_power, ats_s_work, ats_p_power, ats_p_incoming_pattern,
                           ats_p_release_brake, ats_p_work_brake, ats_p, ats_p_failure,
                           eb_work, brake_notch_indicator, tilt_restricted, tilt_controlled,
                           anti_snow_brake, ats_mode, sap, spp, unit1, unit2, unit3, unit4,
                           unit5, unit6, bc_pressure_321, ats_warning, eb_working,
                           electric_brake};

// The 29 panel array entries written in every frame; unit1, unit3, unit4 feed two each.
constexpr std::array<host_array_row, 29> rows{{
    {0, ats_s_power},   {1, ats_s_work},        {2, ats_p_power},  {3, ats_p_incoming_pattern},
    {4, ats_p_release_brake}, {5, ats_p_work_brake}, {6, ats_p}, {7, ats_p_failure},
    {10, eb_work},      {30, brake_notch_indicator}, {31, tilt_restricted},
    {32, tilt_controlled}, {33, anti_snow_brake}, {34, ats_mode}, {35, sap}, {36, spp},
    {41, unit1},        {42, unit4},            {43, unit3},       {51, unit1},
    {52, unit2},        {53, unit3},            {54, unit4},       {55, unit5},
    {56, unit6},        {60, bc_pressure_321},  {200, ats_warning}, {202, eb_working},
    {210, electric_brake},
}};
}  // namespace panel

// Sounds. Continuous sounds rest silent, one-shot sounds rest at "no change".
namespace sound {
constexpr signal_def ats_s_bell{"ats_s_bell"_signal, sound_value::silent, "ATS-S bell (continuous)", "ATS-S 警報ベル（連続）"};
constexpr signal_def ats_s_chime{"ats_s_chime"_signal, sound_value::silent, "ATS-S chime (continuous)", "ATS-S チャイム（連続）"};
constexpr signal_def ats_p_bell{"ats_p_bell"_signal, sound_value::no_change, "ATS-P bell (once)", "ATS-P ベル（1 回）"};
constexpr signal_def eb_alarm{"eb_alarm"_signal, sound_value::silent, "EB alarm (continuous)", "EB 警報音（連続）"};
constexpr signal_def ats_p_create_pattern_chime{"ats_p_create_pattern_chime"_signal, sound_value::no_change,
                                                "ATS-P pattern chime (once)", "ATS-P パターン発生チャイム（1 回）"};
constexpr signal_def spp{"spp"_signal, sound_value::silent, "always silent", "常に無音"};
constexpr signal_def spp2{"spp2"_signal, sound_value::silent, "always silent", "常に無音"};
constexpr signal_def ats_chime_l{"ats_chime_l"_signal, sound_value::no_change, "ATS-S chime, left strike (once)", "ATS-S チャイム、左打音（1 回）"};
constexpr signal_def ats_chime_r{"ats_chime_r"_signal, sound_value::no_change, "ATS-S chime, right strike (once)", "ATS-S チャイム、右打音（1 回）"};
constexpr signal_def ats_p_chime{"ats_p_chime"_signal, sound_value::silent, "ATS-P chime (continuous)", "ATS-P チャイム（連続）"};
constexpr signal_def cooler_fan{"cooler_fan"_signal, sound_value::silent, "cooler fan (continuous, in season)", "冷房ファン（連続、冷房期間）"};
constexpr signal_def chopper{"chopper"_signal, sound_value::silent, "chopper (continuous)", "チョッパ（連続）"};
constexpr signal_def lb_turn_on{"lb_turn_on"_signal, sound_value::no_change, "line breaker closes (once)", "断流器投入（1 回）"};
constexpr signal_def lb_turn_off{"lb_turn_off"_signal, sound_value::no_change, "line breaker opens (once)", "断流器開放（1 回）"};
constexpr signal_def brake_eb_to_service{"brake_eb_to_service"_signal, sound_value::no_change,
                                         "brake handle leaves the emergency notch (once)", "ブレーキハンドルが非常ノッチから出る（1 回）"};
constexpr signal_def brake_service{"brake_service"_signal, sound_value::no_change,
                                   "brake handle moves towards release (once)", "ブレーキハンドルを緩め側へ（1 回）"};
constexpr signal_def brake_service_to_off{"brake_service_to_off"_signal, sound_value::no_change,
                                          "brake handle from notch 1 to release (once)", "ブレーキハンドルを 1 ノッチから緩めへ（1 回）"};
constexpr signal_def bm_on{"bm_on"_signal, sound_value::no_change, "blower starts (once)", "送風機起動（1 回）"};
constexpr signal_def bm_off{"bm_off"_signal, sound_value::no_change, "blower stops (once)", "送風機停止（1 回）"};
constexpr signal_def bm_loop{"bm_loop"_signal, sound_value::silent, "blower running (continuous)", "送風機運転中（連続）"};

// The 20 names of the sound map.
constexpr std::array<signal_def, 20> table{ats_s_bell, ats_s_chime, ats_p_bell, eb_alarm,
                                           ats_p_create_pattern_chime, spp, spp2, ats_chime_l,
                                           ats_chime_r, ats_p_chime, cooler_fan, chopper,
                                           lb_turn_on, lb_turn_off, brake_eb_to_service,
                                           brake_service, brake_service_to_off, bm_on, bm_off,
                                           bm_loop};

// The 20 sound array entries written in every frame, one per name.
constexpr std::array<host_array_row, 20> rows{{
    {0, ats_s_bell},  {1, ats_s_chime},  {2, ats_p_bell},  {3, eb_alarm},
    {4, ats_p_create_pattern_chime},     {10, spp},        {11, spp2},
    {21, ats_chime_l}, {22, ats_chime_r}, {102, ats_p_chime}, {200, cooler_fan},
    {210, chopper},   {211, lb_turn_on}, {212, lb_turn_off}, {220, brake_eb_to_service},
    {221, brake_service}, {222, brake_service_to_off}, {230, bm_on}, {231, bm_off},
    {232, bm_loop},
}};
}  // namespace sound

// The sixteen cab keys; the host's key number is the position in the table.
namespace key {
constexpr signal_def s{"S"_signal, 0.0, "ATS-S confirmation", "ATS-S 確認扱い"};
constexpr signal_def a1{"A1"_signal, 0.0, "ATS-S chime reset", "ATS-S チャイム止め"};
constexpr signal_def a2{"A2"_signal, 0.0, "no device", "装置なし"};
constexpr signal_def b1{"B1"_signal, 0.0, "ATS brake release", "ATS 復帰扱い"};
constexpr signal_def b2{"B2"_signal, 0.0, "EB reset", "EB リセット"};
constexpr signal_def c1{"C1"_signal, 0.0, "tilt control", "車体傾斜"};
constexpr signal_def c2{"C2"_signal, 0.0, "tilt control", "車体傾斜"};
constexpr signal_def d{"D"_signal, 0.0, "no device", "装置なし"};
constexpr signal_def e{"E"_signal, 0.0, "ATS mode 0", "ATS モード 0"};
constexpr signal_def f{"F"_signal, 0.0, "ATS mode 1", "ATS モード 1"};
constexpr signal_def g{"G"_signal, 0.0, "ATS mode 2", "ATS モード 2"};
constexpr signal_def h{"H"_signal, 0.0, "no device", "装置なし"};
constexpr signal_def i{"I"_signal, 0.0, "no device", "装置なし"};
constexpr signal_def j{"J"_signal, 0.0, "no device", "装置なし"};
constexpr signal_def k{"K"_signal, 0.0, "anti-snow brake", "耐雪ブレーキ"};
constexpr signal_def l{"L"_signal, 0.0, "anti-snow brake", "耐雪ブレーキ"};
constexpr double held = 1.0;
constexpr double released = 0.0;
constexpr std::array<signal_def, 16> table{s, a1, a2, b1, b2, c1, c2, d, e, f, g, h, i, j, k, l};
}  // namespace key

// Lookups in the tables, for the host side and the tests.

// The host's number of a cab key; -1 for a signal that is not a key.
constexpr std::int32_t key_number(const signal_def& k) {
    for (std::size_t i = 0; i < key::table.size(); ++i)
        if (key::table[i].name.text() == k.name.text()) return static_cast<std::int32_t>(i);
    return -1;
}

// The first host array index a signal feeds; -1 when it feeds none.
template <std::size_t n>
constexpr std::int32_t array_index(const std::array<host_array_row, n>& rows, const signal_def& s) {
    for (const host_array_row& row : rows)
        if (row.signal.name.text() == s.name.text()) return row.index;
    return -1;
}
constexpr std::int32_t panel_index(const signal_def& s) { return array_index(panel::rows, s); }
constexpr std::int32_t sound_index(const signal_def& s) { return array_index(sound::rows, s); }

// A table's names and defaults without its meanings, so that no meaning reaches the plug-in.
template <std::size_t n, std::size_t... i>
constexpr std::array<signal_entry, n> entries_of(const std::array<signal_def, n>& table, std::index_sequence<i...>) {
    return {{{table[i].name, table[i].default_value}...}};
}
template <std::size_t n>
constexpr std::array<signal_entry, n> entries_of(const std::array<signal_def, n>& table) {
    return entries_of(table, std::make_index_sequence<n>());
}

// Every name of a table into a map, with its default; used while the train is built.
template <std::size_t n>
void insert_table(signal_map& map, const std::array<signal_entry, n>& entries) {
    std::size_t name_bytes = map.name_bytes();
    for (const signal_entry& s : entries) name_bytes += s.name.text().size();
    map.reserve(map.size() + n, name_bytes);
    for (const signal_entry& s : entries) map.insert(s.name, s.default_value);
}

// No two names of a table share a slot of the map index, so that each is found with one
// comparison. A new name that breaks this only slows its map: choose another multiplier.
template <std::size_t n>
constexpr bool slots_distinct(const std::array<signal_def, n>& table) {
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (table[i].name.slot() == table[j].name.slot()) return false;
    return true;
}
static_assert(slots_distinct(input::table) && slots_distinct(switches::table) &&
              slots_distinct(power_level::table) && slots_distinct(panel::table) &&
              slots_distinct(sound::table) && slots_distinct(key::table));

}  // namespace korin
