// korin-sim's messages in both languages, and the language of the run.
#include "sim/text/messages.h"

#include <array>

namespace korin::sim {

namespace {

using m = message;

// Japanese as a Japanese tool says it: short sentences ending in 。 where English has a
// semicolon, and the railway words of the manual (力行, 電制, 断流器, ...).
constexpr std::array<message_text, static_cast<std::size_t>(m::count)> table{{
    // check
    {m::check_refused, "{1}: the plug-in would end the host process with \"occured general error..\":",
     "{1}: このファイルではプラグインが \"occured general error..\" を出してホストを終了させます:"},
    {m::check_accepted, "{1}: the plug-in accepts this file and takes:",
     "{1}: プラグインはこのファイルを受け付け、次の値を使います:"},
    {m::strict_fails_one, "--strict: 1 warning fails the check", "--strict: 警告が1件あるため不合格です"},
    {m::strict_fails_many, "--strict: {1} warnings fail the check", "--strict: 警告が{1}件あるため不合格です"},
    {m::note_prefix, "note: ", "注意: "},
    {m::warning_prefix, "warning: ", "警告: "},
    {m::at_line, "line {1}: ", "{1}行目: "},
    {m::from_default, "default (no key)", "既定値(キーなし)"},
    {m::from_line, "line {1}", "{1}行目"},
    {m::notch_row, "notch {1} ({2})", "ノッチ{1} ({2})"},
    {m::eb_equipped, "EB device equipped", "EB装置あり"},
    {m::eb_absent, "no EB device", "EB装置なし"},
    {m::refused_cannot_open, "cannot open {1}", "{1} を開けません"},
    {m::refused_first_line, "line 1 is not \"UNITSPEC1400\"", "1行目が \"UNITSPEC1400\" ではありません"},
    {m::refused_byte_order_mark,
     "line 1 is not \"UNITSPEC1400\" (it starts with a byte-order mark; save the file without one)",
     "1行目が \"UNITSPEC1400\" ではありません(BOM付きです。BOMなしで保存してください)"},
    {m::refused_empty_file, "line 1 is not \"UNITSPEC1400\" (the file is empty)",
     "1行目が \"UNITSPEC1400\" ではありません(ファイルが空です)"},
    {m::refused_utf16,
     "line 1 is not \"UNITSPEC1400\" (it is saved as UTF-16; save it as ANSI or UTF-8 without a byte-order mark)",
     "1行目が \"UNITSPEC1400\" ではありません(UTF-16 で保存されています。ANSI(Shift_JIS)か BOMなしの UTF-8 で保存してください)"},
    {m::refused_carriage_returns_alone,
     "line 1 is not \"UNITSPEC1400\" (its lines end in a carriage return alone; save it with CR LF or LF line ends)",
     "1行目が \"UNITSPEC1400\" ではありません(改行が CR だけです。CR LF か LF の改行で保存してください)"},
    {m::refused_blanks_around_header,
     "line 1 is not \"UNITSPEC1400\" (blanks stand before or after it on line 1; remove them)",
     "1行目が \"UNITSPEC1400\" ではありません(1行目の前後に空白があります。取り除いてください)"},
    {m::refused_no_value_line, "line {1}: key {2} has no value line", "{1}行目: キー {2} の値の行がありません"},
    {m::refused_too_few_timings, "only {1} of the seven timing keys #P1_TIMING ... #P7_TIMING",
     "タイミングキー #P1_TIMING ... #P7_TIMING が{1}つしかありません(すべて必要です)"},
    {m::value_empty, "the value line of {1} is empty; it reads as 0", "{1} の値の行が空です。0として読まれます"},
    {m::value_is_key, "the value line of {1} is the key {2}; {1} reads as 0 (the line under a key is always its value)",
     "{1} の値の行がキー {2} です。{1} は0として読まれます(キーの次の行は常にその値です)"},
    {m::not_a_number, "{1} is not a plain number; it reads as 0", "{1} は数値として読めません。0として読まれます"},
    {m::not_a_whole_number, "{1} is not a plain whole number; it reads as 0",
     "{1} は整数として読めません。0として読まれます"},
    {m::whole_out_of_range, "{1} is out of range for a whole number (-2147483648 to 2147483647); it reads as 0",
     "{1} は整数の範囲(-2147483648~2147483647)外です。0として読まれます"},
    {m::number_out_of_range, "{1} is out of range for a number; it reads as 0",
     "{1} は数値の範囲外です。0として読まれます"},
    {m::too_large_single, "{1} is too large for this key (single precision, at most 3.4e38); it reads as 0",
     "{1} はこのキーには大きすぎます(単精度、最大3.4e38)。0として読まれます"},
    {m::too_small_single, "{1} is too small for this key (single precision); it reads as 0",
     "{1} はこのキーには小さすぎます(単精度)。0として読まれます"},
    {m::key_again, "{1} again; only the first, on line {2}, counts",
     "{1} が重複しています。有効なのは最初の{2}行目だけです"},
    {m::max_speed_zero, "a maximum speed of {1} km/h: ATS-P brakes whenever the train moves",
     "最高速度 {1} km/h: 列車が動くたびにATS-Pがブレーキをかけます"},
    {m::max_speed_low, "a maximum speed of {1} km/h: ATS-P brakes as soon as the train is faster, and releases only at a stand",
     "最高速度 {1} km/h: これを超えるとすぐATS-Pがブレーキをかけ、停車するまで緩めません"},
    {m::eighth_timing, "an eighth or later timing key; ignored", "8つ目以降のタイミングキーです。無視されます"},
    {m::timing_order, "{1} gives the timing of notch {2}: timings count in file order",
     "{1} はノッチ{2}のタイミングになります(タイミングはファイル内の順に数えます)"},
    {m::timing_order_takes, "{1} gives the timing of notch {2}: timings count in file order, so notch {2} takes {3} km/h",
     "{1} はノッチ{2}のタイミングになります(タイミングはファイル内の順に数えます)。ノッチ{2}は {3} km/h です"},
    {m::timing_order_takes_named,
     "{1} gives the timing of notch {2}: timings count in file order, so notch {2} takes {3} km/h, not the {4} km/h of {5}",
     "{1} はノッチ{2}のタイミングになります(タイミングはファイル内の順に数えます)。ノッチ{2}は {5} の {4} km/h "
     "ではなく {3} km/h です"},
    {m::timing_below_zero,
     "notch {1}'s timing of {2} km/h is below 0: notch progression never acts in notch {1}, as with 0",
     "ノッチ{1}のタイミング {2} km/h は0未満です。0と同じく、ノッチ{1}では進段制御が働きません"},
    {m::on_notch_zero,
     "electric-brake turn-on notch {1}: power is cut even with the brake released, so the train cannot start",
     "電制投入ノッチ {1}: ブレーキを緩めても力行が切られるため、列車は起動できません"},
    {m::lb_on_zero,
     "a line-breaker closing time of {1} ms: the line breakers close the moment power or the electric brake is "
     "called for, with no delay",
     "断流器投入時間 {1} ms: 力行・電制の指令と同時に、遅れなく断流器が投入されます"},
    {m::lb_off_zero,
     "a line-breaker opening time of {1} ms: the line breakers open the moment the call ends, with no delay",
     "断流器開放時間 {1} ms: 指令が切れると同時に、遅れなく断流器が開放されます"},
    {m::not_the_key, "{1} is not the key {2} (a key stands alone on its line, upper case); ignored",
     "{1} はキー {2} ではありません(キーは大文字で書き、その行にはキーだけを書きます)。無視されます"},
    {m::not_a_key_near, "{1} is not a key; ignored (did you mean {2}?)",
     "{1} はキーではありません。無視されます({2} の誤りではありませんか?)"},
    {m::not_a_key, "{1} is not a key; ignored", "{1} はキーではありません。無視されます"},
    {m::check_folder, "{1} is a folder; give the unit specification file in it",
     "{1} はフォルダです。中のユニット仕様ファイルを指定してください"},
    // run
    {m::unit_heading, "unit specification, {1}:", "ユニット仕様 {1}:"},
    {m::inline_lines, " (lines counted from the start of the inline text)", "(行番号はインラインテキストの先頭から数えます)"},
    {m::run_refused_unit,
     "{1}: the unit specification would make the plug-in end the host process with \"occured general error..\": {2}",
     "{1}: このユニット仕様ではプラグインが \"occured general error..\" を出してホストを終了させます: {2}"},
    {m::plugin_needs_path, "--plugin needs the path of the plug-in to load",
     "--plugin には読み込むプラグインのパスを指定してください"},
    {m::plugin_loaded, "plug-in: {1} (interface version 0x{2})", "プラグイン: {1} (インターフェースバージョン 0x{2})"},
    {m::plugin_ended_process, "the plug-in ended the process during the drive",
     "走行中にプラグインがプロセスを終了させました"},
    {m::drive_heading, "drive: {1} ({2})", "走行: {1} ({2})"},
    {m::timeline_heading, "    time s  location m  speed km/h  what", "    時刻 s      位置 m   速度 km/h  内容"},
    {m::host_warning,
     "at {1} the plug-in commanded {2} {3}, outside {4}, for {5} frame; a strict host would reject it and keep the "
     "driver's {2} {6}; applied as {7}",
     "{1}: プラグインが {2} {3} を指令しました({4} の範囲外、{5}フレーム)。厳密なホストはこれを受け付けず、運転士の {2} "
     "{6} のままにします。{7} として扱いました"},
    {m::value_range, "{1} to {2}", "{1}から{2}"},
    {m::host_warning_frames,
     "at {1} the plug-in commanded {2} {3}, outside {4}, for {5} frames; a strict host would reject it and keep the "
     "driver's {2} {6}; applied as {7}",
     "{1}: プラグインが {2} {3} を指令しました({4} の範囲外、{5}フレーム)。厳密なホストはこれを受け付けず、運転士の {2} "
     "{6} のままにします。{7} として扱いました"},
    {m::action_not_done, "{1}:{2}: this action never happened (its trigger never came), nor any after it",
     "{1}:{2}: この操作は行われませんでした(きっかけが来ませんでした)。以降の操作も同じです"},
    {m::drive_end,
     "distance {1} in {2} s; at the end {3} km/h at {4}, brake {5} (driver {6}), power {7} (driver {8}), reverser {9}",
     "走行距離 {1}、{2} s。終了時 {3} km/h、位置 {4}、ブレーキ {5}(運転士 {6})、力行 {7}(運転士 {8})、逆転器 {9}"},
    {m::expectation_ok, "  ok    ", "  合格  "},
    {m::expectation_failed, "  FAIL  ", "  不合格  "},
    {m::expectations_met, "{1}: {2} of {3} expectations met", "{1}: 期待 {3} 件中 {2} 件を満たしました"},
    {m::interrupted, "interrupted ({1}) at {2} s of the drive; no output was written, the old files are kept",
     "走行 {2} s で中断されました({1})。出力は書かず、元のファイルはそのままです"},
    {m::outputs_stopped,
     "the drive stopped at {1} s, when an output could not be written; written: {2} (up to that moment); not written, "
     "their old files kept: {3}",
     "出力を書けなくなったため、走行 {1} s で止めました。書いた出力: {2}(その時点まで)。書かなかった出力(元のファイルはそのまま): {3}"},
    {m::outputs_stopped_none,
     "the drive stopped at {1} s, when an output could not be written; written: {2}; not written, their old files "
     "kept: {3}",
     "出力を書けなくなったため、走行 {1} s で止めました。書いた出力: {2}。書かなかった出力(元のファイルはそのまま): {3}"},
    {m::outputs_not_all, "written: {1}; not written, their old files kept: {2}",
     "書いた出力: {1}。書かなかった出力(元のファイルはそのまま): {2}"},
    {m::no_output, "none", "なし"},
    // run: the timeline
    {m::note_beacon, "beacon at {1}: {2} [type {3}, signal {4}, distance {5} m, optional {6}]",
     "{1} の地上子: {2} [type {3}, signal {4}, distance {5} m, optional {6}]"},
    {m::note_aspect, "signal aspect {1}", "信号現示 {1}"},
    {m::note_driver, "driver: {1}", "運転士: {1}"},
    {m::list_separator, ", ", "、"},
    {m::action_doors_closed, "doors closed", "ドア閉"},
    {m::action_doors_open, "doors open", "ドア開"},
    {m::action_reverser, "reverser {1}", "逆転器 {1}"},
    {m::action_brake, "brake {1}", "ブレーキ {1}"},
    {m::action_power, "power {1}", "力行 {1}"},
    {m::action_key_up, "key {1} up", "{1} キーを離す"},
    {m::action_key_down, "key {1} down", "{1} キーを押し続ける"},
    {m::action_press, "press {1}", "{1} キーを押す"},
    {m::action_horn, "horn", "警笛"},
    {m::action_waits, "waits", "待機"},
    {m::handle_brake, "brake", "ブレーキ"},
    {m::handle_power, "power", "力行"},
    {m::handle_reverser, "reverser", "逆転器"},
    {m::event_ats_mode, "ATS mode {1}", "ATS モード {1}"},
    {m::event_self_test, "ATS-P self-test (brake notch {1})", "ATS-P 自己診断(ブレーキノッチ {1})"},
    {m::event_self_test_ended, "ATS-P self-test ended", "ATS-P 自己診断終了"},
    {m::event_ats_s_warning, "ATS-S warning: bell and lamp", "ATS-S 警報: 警報ベルと ATS-S 動作灯"},
    {m::event_ats_s_emergency, "ATS-S emergency brake", "ATS-S 非常ブレーキ"},
    {m::event_ats_s_emergency_alarm, "ATS-S emergency brake (EB alarm not answered)",
     "ATS-S 非常ブレーキ(EB 警報に応答なし)"},
    {m::event_ats_s_confirmed, "ATS-S warning confirmed", "ATS-S 確認扱い"},
    {m::event_ats_s_warning_ended, "ATS-S warning ended", "ATS-S 警報終了"},
    // Only B1 releases the ATS-S brake: the driver's 復帰扱い.
    {m::event_ats_s_released, "ATS-S brake released", "ATS-S 復帰扱い(ブレーキ緩解)"},
    {m::event_ats_p_service, "ATS-P service brake (notch {1})", "ATS-P 常用ブレーキ(ノッチ {1})"},
    {m::event_ats_p_emergency, "ATS-P emergency brake", "ATS-P 非常ブレーキ"},
    // Below a speed pattern's target ATS-P releases by itself, so not 復帰扱い.
    {m::event_ats_p_released, "ATS-P brake released", "ATS-P ブレーキ緩解"},
    {m::event_ats_p_approach, "ATS-P pattern approach", "ATS-P パターン接近"},
    {m::event_ats_p_approach_ended, "ATS-P pattern approach ended", "ATS-P パターン接近終了"},
    {m::event_eb_alarm, "EB alarm: 60 s without the driver", "EB 警報: 運転士の操作が 60 s なし"},
    {m::event_eb_alarm_reset, "EB alarm reset", "EB 警報リセット"},
    {m::event_power_limited, "power held at notch 2 (ATS mode 0)",
     "ATS 切り防止装置: 力行をノッチ 2 に抑制(ATS モード 0)"},
    {m::event_power_limit_ended, "power no longer held", "ATS 切り防止装置: 力行の抑制終了"},
    {m::event_signal_passed_at_stop, "signal passed at stop: the train entered the section at {1} m, aspect 0",
     "停止現示の信号を通過: 列車が {1} m で信号現示 0 の区間に入りました"},
    // run: beacons, by the names of the route authors' chapter
    {m::beacon_aspect, "signal {1}", "信号現示 {1}"},
    {m::beacon_aspect_stop, "signal 0 (stop)", "信号現示 0(停止)"},
    {m::beacon_at_stop, "{1}, {2}: {3}", "{1}、{2}: {3}"},
    {m::beacon_no_effect, "no effect", "作用なし"},
    {m::beacon_emergency_brake, "emergency brake", "非常ブレーキ"},
    {m::beacon_ats_s_warning_effect, "warning, confirm within 5 s", "警報、5 s 以内に確認扱い"},
    // {1} the beacon type's meaning
    {m::beacon_ats_s_fixed_speed, "{1}: emergency brake at or above {2} km/h", "{1}: {2} km/h 以上で非常ブレーキ"},
    {m::beacon_ats_s_speed_warning, "{1}: warning above {2} km/h", "{1}: {2} km/h を超えると警報"},
    {m::beacon_ats_s_time_check_effect, "emergency brake if more than {1} ms since the time mark",
     "始点から {1} ms を超えていれば非常ブレーキ"},
    {m::beacon_ats_p_signal_stop, "{1}: {2} km/h at {3} m, {4}, optional {5}", "{1}: {3} m で {2} km/h、{4}、optional {5}"},
    {m::beacon_ats_p_stop_section_effect, "{1} km/h over {2} m", "{2} m の範囲で {1} km/h"},
    {m::beacon_ats_p_speed_pattern_at, "{1}: {2} km/h at {3} m", "{1}: {3} m で {2} km/h"},
    {m::beacon_ats_p_speed_pattern_on, "{1}: {2} km/h from the beacon on", "{1}: 地上子から {2} km/h"},
    {m::beacon_ats_p_fixed_limit, "{1}: {2} km/h until a type {3}", "{1}: 種類 {3} の地上子まで {2} km/h"},
    {m::beacon_ats_p_stop_point, "{1}: {2} km/h at {3} m", "{1}: {3} m で {2} km/h"},
    {m::beacon_ats_p_sub_command_end_all, "{1} {2}: ends every pattern and ATS-P's charge, lifts the maximum speed",
     "{1} {2}: すべてのパターンと ATS-P の受け持ちを終わらせ、最高速度の制限を解く"},
    {m::beacon_ats_p_sub_command_charge, "{1} {2}: puts ATS-P in charge", "{1} {2}: ATS-P が列車を受け持つ"},
    {m::beacon_ats_p_sub_command_end_stop_pattern, "{1} {2}: ends the stop pattern and ATS-P's charge",
     "{1} {2}: 停止パターンと ATS-P の受け持ちを終わらせる"},
    {m::beacon_ats_p_sub_command_none, "{1} {2}: no effect", "{1} {2}: 作用なし"},
    {m::beacon_not_korin, "type {1}: not a korin beacon (logged by ATS-P only)",
     "種類 {1}: korin の地上子ではありません(ATS-P が記録するだけです)"},
    // run: the expectations; a range follows what it limits in English, in brackets after it in Japanese
    {m::at_place, "{1} s, {2}", "{1} s、{2}"},
    {m::range_at, " at {1}", " ({1} の時点)"},
    {m::range_from_to, " from {1} to {2}", " ({1} から {2})"},
    {m::range_from, " from {1}", " ({1} 以降)"},
    {m::range_to, " to {1}", " ({1} まで)"},
    {m::entry_panel, "panel", "パネル"},
    {m::entry_sound, "sound", "サウンド"},
    {m::entry_handle, "handle", "ハンドル"},
    {m::value_is_at, "{1} is {2}{3}", "{1} が {2}{3}"},
    {m::value_in_every_frame, "{1} is {2} in every frame{3}", "すべてのフレームで {1} が {2}{3}"},
    {m::value_in_some_frame, "{1} is {2} in some frame{3}", "いずれかのフレームで {1} が {2}{3}"},
    {m::ended_before_then, "the drive ended before then", "その時刻より前に走行が終わりました"},
    {m::value_was, "was {1} at {2}", "{2} で {1} でした"},
    {m::value_first_at, "first at {1}", "最初は {1}"},
    {m::no_frame_there, "the drive has no frame there", "その範囲に走行のフレームがありません"},
    {m::in_all_frames, "in all {1} frames", "{1} フレームすべてで"},
    {m::value_never, "never; values seen: {1}", "一度もありません。現れた値: {1}"},
    {m::kind_warning, "warning", "警報"},
    {m::kind_confirmation, "confirmation", "確認扱い"},
    {m::kind_warning_ended, "warning ended", "警報終了"},
    {m::kind_service_brake, "service brake", "常用ブレーキ"},
    {m::kind_emergency_brake, "emergency brake", "非常ブレーキ"},
    {m::kind_release, "release", "ブレーキ緩解"},
    {m::kind_alarm, "alarm", "EB 警報"},
    {m::kind_alarm_reset, "alarm reset", "EB 警報リセット"},
    {m::kind_pattern_approach, "pattern approach", "パターン接近"},
    {m::kind_pattern_approach_ended, "pattern approach ended", "パターン接近終了"},
    {m::kind_self_test, "self test", "自己診断"},
    {m::kind_self_test_ended, "self test ended", "自己診断終了"},
    {m::kind_ats_mode, "ats mode", "ATS モード切換"},
    {m::kind_power_limited, "power limited", "力行の抑制"},
    {m::kind_power_limit_ended, "power limit ended", "力行の抑制終了"},
    {m::kind_signal_passed_at_stop, "signal passed at stop", "停止現示の信号の通過"},
    {m::kind_brake, "brake (service or emergency)", "常用または非常ブレーキ"},
    {m::source_ats_mode, "ATS mode", "ATS モード"},
    {m::source_turn_off_preventer, "turn-off preventer", "ATS 切り防止装置"},
    {m::source_track, "track", "線路"},
    {m::event_expected, "{1}{2}", "{1}がある{2}"},
    {m::event_not_expected, "no {1}{2}", "{1}がない{2}"},
    {m::event_seen_at, "{1} at {2}", "{2} で {1}"},
    {m::event_seen_outside, "none there; {1} at {2}", "その範囲にはなし。{2} で {1}"},
    {m::event_none, "none", "なし"},
    {m::every_entry_shown, "every panel and sound entry shows more than its default",
     "すべてのパネルとサウンドの値が既定値以外を示す"},
    {m::every_entry_except, ", except {1}", "({1} を除く)"},
    {m::every_entry_all_shown, "all {1} shown", "{1} 件すべてが示されました"},
    {m::every_entry_never_shown, "never shown: {1}", "一度も示されなかったもの: {1}"},
    {m::stands_before, "the train stands before {1}", "列車が {1} の手前で停止する"},
    {m::stand_reached, "reached {1} at {2} s, {3} km/h", "{2} s に {1} に達しました({3} km/h)"},
    {m::stand_no_frame, "no frame", "フレームがありません"},
    {m::stand_still_moving, "still moving at the end: {1} km/h at {2}", "終了時にまだ走行中: {2} で {1} km/h"},
    {m::stand_stood, "stood at {1} from {2} s, {3} short", "{2} s から {1} で停止。{3} 手前"},
    // import
    {m::cannot_open_log, "{1}: cannot open the beacon log", "{1}: 地上子ログを開けません"},
    {m::out_is_log, "{1} is the beacon log itself; write the scenario elsewhere",
     "{1} は地上子ログそのものです。シナリオは別のファイルに書いてください"},
    {m::cannot_write, "cannot write {1}", "{1} に書き込めません"},
    {m::wrote_scenario, "wrote {1}; run it with: korin-sim run {1}",
     "{1} を書きました。実行するには: korin-sim run {1}"},
    {m::import_note, "note: {1}", "注意: {1}"},
    {m::no_such_run_one, "{1}: there is no run {2}; the log has {3} run (korin-sim import --list shows them)",
     "{1}: 走行 {2} はありません。ログにある走行は{3}件です(korin-sim import --list で一覧できます)"},
    {m::no_such_run_many, "{1}: there is no run {2}; the log has {3} runs (korin-sim import --list shows them)",
     "{1}: 走行 {2} はありません。ログにある走行は{3}件です(korin-sim import --list で一覧できます)"},
    {m::line_speed_range, "the line speed must be from 10 to 300 km/h", "線区の速度は10~300 km/hで指定してください"},
    {m::run_without_beacons,
     "{1}:{2}: run {3} has no beacons: the plug-in logs a beacon only when the train passes it moving",
     "{1}:{2}: 走行 {3} には地上子がありません。プラグインは列車が走行中に通過した地上子だけを記録します"},
    {m::run_not_closed, "line {1}: run {2} has no closing line: the host had not unloaded the plug-in, or the file was cut",
     "{1}行目: 走行 {2} に終わりの行がありません。ホストがプラグインを解放していないか、ファイルが途中で切れています"},
    {m::beacon_again, "line {1}: the beacon of line {2} again at {3} m (the train reversed or stood on it): kept once",
     "{1}行目: {2}行目の地上子が {3} m で再び記録されています(列車が後退したか、その上に停車しました)。1つだけ残します"},
    {m::signal_given_twice,
     "line {1}: gives signal {2} for the signal at {3} m, the beacon of line {4} gives {5}: the first is kept",
     "{1}行目: {3} m の信号に信号現示 {2} を与えていますが、{4}行目の地上子は {5} を与えています。最初のものを使います"},
    {m::speed_option_range, "--speed {1}: the line speed must be from 10 to 300 km/h",
     "--speed {1}: 線区の速度は10~300 km/hで指定してください"},
    {m::out_exists,
     "{1} exists and is kept: give a new --out, --update to renew its route and keep your [train] and [[expect]] "
     "tables, or --force to replace it",
     "{1} はすでにあるため、そのままにします。別の --out を指定するか、--update で路線だけ更新して [train] と "
     "[[expect]] を残すか、--force で置き換えてください"},
    {m::updated_scenario, "updated {1}; run it with: korin-sim run {1}",
     "{1} を更新しました。実行するには: korin-sim run {1}"},
    {m::no_start_in_train, "{1} has no start_m in [train]; the route now begins at {2} m",
     "{1} の [train] に start_m がありません。路線は {2} m から始まります"},
    {m::kept_as_it_was, "{1}; {2} is kept as it was", "{1}。{2} は元のままです"},
    {m::notes_more, "and {1} more notes of the same kinds", "ほかに同じ種類の注意が {1} 件あります"},
    {m::beacon_left_out, "line {1}: {2} at {3} m is left out: {4}", "{1}行目: {3} m の {2} は除きました: {4}"},
    {m::beacons_left_out, "{1} beacons of run {2} are left out: a scenario cannot hold them (the notes name the first)",
     "走行 {2} の地上子 {1} 個は、シナリオに書けないため除きました(最初のものは注意に示しています)"},
    {m::run_beyond_bound,
     "line {1}: run {2} has more than {3} beacons, the most a scenario takes: {4} from here on are left out",
     "{1}行目: 走行 {2} の地上子がシナリオに書ける上限 {3} 個を超えています。ここからの {4} 個は除きました"},
    {m::route_beyond_a_day,
     "the route runs from {1} m to {2} m, further than the longest drive ({3} s) reaches at the driver's {4} m/s: the "
     "{5} beacons from {6} m on (log line {7}) are left out; import the rest from a log of that stretch",
     "路線は {1} m から {2} m まであり、最長の走行({3} s)で運転士の平均 {4} m/s では届きません。{6} m から先"
     "(ログ {7}行目から)の地上子 {5} 個は除きました。残りはその区間のログから取り込んでください"},
    {m::run_nothing_held, "{1}:{2}: run {3} has no beacon that a scenario can hold ({4})",
     "{1}:{2}: 走行 {3} にはシナリオに書ける地上子がありません({4})"},
    // every command
    // run: the scenario reader
    {m::scenario_key_error, "{1}: key {2}: {3}", "{1}: キー {2}: {3}"},
    {m::scenario_not_toml, "{1}:{2}:{3}: not valid TOML: {4}", "{1}:{2}:{3}: TOML として正しくありません: {4}"},
    {m::toml_expected_number, "expected a number, found {1}", "数値が必要ですが、{1} です"},
    {m::toml_expected_finite, "expected a finite number", "有限の数値が必要です"},
    {m::toml_missing_number, "missing (a number is required)", "ありません(数値が必要です)"},
    {m::toml_negative, "must not be negative", "負の値にはできません"},
    {m::toml_expected_whole, "expected a whole number, found {1}", "整数が必要ですが、{1} です"},
    {m::toml_out_of_32_bits, "out of the 32-bit range", "32ビットの範囲外です"},
    {m::toml_out_of_range, "{1} is out of range: must be from {2} to {3}", "{1} は範囲外です。{2}~{3} にしてください"},
    {m::toml_out_of_range_because, "{1} is out of range: must be from {2} to {3} ({4})",
     "{1} は範囲外です。{2}~{3} にしてください({4})"},
    {m::toml_range, "must be from {1} to {2} {3}", "{1}~{2} {3} にしてください"},
    {m::toml_expected_string, "expected a string, found {1}", "文字列が必要ですが、{1} です"},
    {m::toml_expected_boolean, "expected true or false, found {1}", "true か false が必要ですが、{1} です"},
    {m::toml_expected_strings, "expected an array of strings, found {1}", "文字列の配列が必要ですが、{1} です"},
    {m::toml_expected_strings_in, "expected strings in the array, found {1}", "配列には文字列が必要ですが、{1} があります"},
    {m::toml_expected_numbers, "expected an array of numbers, found {1}", "数値の配列が必要ですが、{1} です"},
    {m::toml_expected_numbers_in, "expected numbers in the array, found {1}", "配列には数値が必要ですが、{1} があります"},
    {m::toml_expected_non_negative, "expected finite numbers of at least 0", "配列には0以上の有限の数値が必要です"},
    {m::toml_expected_tables, "expected [[{1}]] tables", "[[{1}]] テーブルが必要です"},
    {m::toml_expected_tables_found, "expected [[{1}]] tables, found {2}", "[[{1}]] テーブルが必要ですが、{2} です"},
    {m::toml_expected_table, "expected a [{1}] table, found {2}", "[{1}] テーブルが必要ですが、{2} です"},
    {m::toml_unknown_key, "not a known key here; known keys: {1}", "ここでは使えないキーです。使えるキー: {1}"},
    {m::scenario_not_a_cab_key, "{1} is not a cab key; the keys are {2}", "{1} は運転台のキーではありません。キーは {2} です"},
    {m::scenario_brake_range, "0 is released, {1} the emergency notch", "0 が緩め、{1} が非常ノッチ"},
    {m::scenario_power_range, "the vehicle's power notches", "車両の力行ノッチ"},
    {m::scenario_reverser_range, "-1 reverse, 0 neutral, 1 forward", "-1 が後、0 が中立、1 が前"},
    {m::scenario_aspect_range, "the host's aspects; 0 is stop", "ホストの信号現示。0 が停止現示"},
    {m::scenario_beacon_type_range, "the host's beacon types are 0 and up", "ホストの地上子の種類は0以上"},
    {m::scenario_acceleration_count, "needs one value per power notch ({1}), has {2}",
     "力行ノッチごとに1つ({1}個)の値が必要ですが、{2}個です"},
    {m::scenario_deceleration_count, "needs one value per service brake notch ({1}), has {2}",
     "常用ブレーキノッチごとに1つ({1}個)の値が必要ですが、{2}個です"},
    {m::scenario_above_zero, "must be above 0", "0より大きくしてください"},
    {m::scenario_service_beyond_emergency, "a service notch brakes harder than the emergency notch",
     "常用ブレーキのノッチが非常ノッチより強くブレーキを掛けます"},
    {m::scenario_pressure_rates, "the pressure rates must be above 0", "圧力の変化率は0より大きくしてください"},
    {m::scenario_backwards_needs_reverse, "a negative speed runs the train backwards, which needs start_reverser = -1",
     "負の速度では列車が後退します。start_reverser = -1 が必要です"},
    {m::scenario_forwards_in_reverse,
     "the train would run forwards with the reverser in reverse (start_reverser = -1); give a negative start_kmh to "
     "run backwards",
     "逆転器が後(start_reverser = -1)のまま列車が前進します。後退させるには start_kmh を負の値にしてください"},
    {m::scenario_unit_specification_once,
     "give the unit specification either inline (unit_specification = \"\"\"...\"\"\") or as unit_specification_file = "
     "\"path\", exactly one of them",
     "ユニット仕様は、シナリオ内(unit_specification = \"\"\"...\"\"\")か unit_specification_file = \"path\" "
     "のどちらか一方で指定してください"},
    {m::scenario_one_range, "give at most one of at_s, from_s/to_s and from_m/to_m",
     "at_s、from_s/to_s、from_m/to_m のうち指定できるのは1つまでです"},
    {m::scenario_range_not_time, "this expectation takes a range, not a time",
     "この期待条件には時刻ではなく範囲を指定します"},
    {m::scenario_range_backwards, "the range ends before it starts", "範囲の終わりが始まりより前です"},
    {m::scenario_entry_name_or_index, "give the {1} entry by name or by index, not both",
     "{1}の項目は name か index のどちらか一方で指定してください"},
    {m::scenario_not_an_index, "{1} is not a {2} index korin writes; they are {3}",
     "{1} は korin が書き込む{2}の番号ではありません。番号は {3} です"},
    {m::scenario_entry_missing, "missing: which {1} entry (name or index)", "ありません: どの{1}の項目か(name か index)"},
    {m::scenario_not_an_entry, "{1} is not a {2} entry; the names are {3}", "{1} は{2}の項目ではありません。名前は {3} です"},
    {m::scenario_entry_names_many, "{1} names {2} {3} entries, {4}; give {5} instead",
     "{1} は{3}の項目 {2} 個({4})を指します。代わりに {5} で指定してください"},
    {m::list_and, " and ", " と "},
    {m::list_or, " or ", " か "},
    {m::scenario_not_an_event, "{1} is not an event; the events are {2}", "{1} は事象ではありません。事象は {2} です"},
    {m::scenario_not_a_source, "{1} is not a source; the sources are {2}", "{1} は発生元ではありません。発生元は {2} です"},
    {m::scenario_kind_missing,
     "missing; one of stands_before, panel, sound, handle, event, no_emergency_brake, no_signal_passed_at_stop, "
     "ats_p_brake, every_entry_shown",
     "ありません。stands_before、panel、sound、handle、event、no_emergency_brake、no_signal_passed_at_stop、"
     "ats_p_brake、every_entry_shown のどれかです"},
    {m::scenario_handle_missing, "missing: which handle", "ありません: どのハンドルか"},
    {m::scenario_not_a_handle, "{1} is not a handle; the names are {2}", "{1} はハンドルではありません。名前は {2} です"},
    {m::scenario_value_missing, "missing: the value expected", "ありません: 期待する値"},
    {m::scenario_every_or_any, "expected \"every\" or \"any\"", "\"every\" か \"any\" が必要です"},
    {m::scenario_event_missing, "missing: which event", "ありません: どの事象か"},
    {m::scenario_ats_p_brake_range, "ats_p_brake needs the locations from_m and to_m",
     "ats_p_brake には位置 from_m と to_m が必要です"},
    {m::scenario_not_an_expectation,
     "{1} is not an expectation; one of stands_before, panel, sound, handle, event, no_emergency_brake, "
     "no_signal_passed_at_stop, ats_p_brake, every_entry_shown",
     "{1} は期待条件ではありません。stands_before、panel、sound、handle、event、no_emergency_brake、"
     "no_signal_passed_at_stop、ats_p_brake、every_entry_shown のどれかです"},
    {m::scenario_one_trigger, "an action has one trigger; {1} is given already",
     "操作のきっかけは1つだけです。{1} がすでに指定されています"},
    {m::scenario_by_without_event, "names the source of an on_event trigger, and this action has none",
     "on_event のきっかけの発生元を指定するキーですが、この操作には on_event がありません"},
    {m::scenario_every_repeats, "repeats an on_event, speed_at_least_kmh or speed_at_most_kmh trigger only",
     "繰り返せるのは on_event、speed_at_least_kmh、speed_at_most_kmh のきっかけだけです"},
    {m::scenario_open_or_closed, "expected \"open\" or \"closed\"", "\"open\" か \"closed\" が必要です"},
    {m::scenario_what_to_do,
     "give power, brake, reverser, press, key_down, key_up, horn = true or doors; or a note, to make it a pure wait",
     "power、brake、reverser、press、key_down、key_up、horn = true、doors のどれかを指定してください。"
     "待つだけなら note を指定します"},
    {m::scenario_horn_false, "horn = false does nothing, and the action has nothing else; {1}",
     "horn = false では何も起こらず、この操作にはほかに何もありません。{1}"},
    {m::scenario_does_nothing, "the action does nothing; {1}", "この操作では何も起こりません。{1}"},
    {m::scenario_start_time_range, "must be from 0 to 86400 (a day)", "0~86400(1日)にしてください"},
    {m::scenario_duration_range, "must be above 0 and at most a day", "0より大きく1日以下にしてください"},
    {m::scenario_train_missing, "missing: the [train] table with the unit specification",
     "ありません: ユニット仕様を含む [train] テーブル"},
    {m::scenario_ends_where_it_starts,
     "the drive would end where it starts: end_m ({1} m) must lie after train.start_m ({2} m)",
     "走行が始まる位置で終わってしまいます。end_m({1} m)は train.start_m({2} m)より先にしてください"},
    {m::scenario_aspect_missing, "missing: the aspect of the signal ahead", "ありません: 前方の信号の現示"},
    {m::scenario_type_missing, "missing: the beacon type", "ありません: 地上子の種類"},
    // files read and written
    {m::input_scenario_file, "a scenario file", "シナリオファイル"},
    {m::input_unit_specification, "a unit specification", "ユニット仕様ファイル"},
    {m::input_beacon_log, "a beacon log", "地上子ログ"},
    {m::input_recording, "a recording", "記録"},
    {m::input_bytes, "{1} bytes", "{1} バイト"},
    {m::input_no_such_file, "{1}: there is no such file ({2})", "{1}: そのファイルはありません({2})"},
    {m::input_is_folder, "{1}: is a folder, not {2}", "{1}: フォルダです。{2}ではありません"},
    {m::input_cannot_be_read, "{1}: cannot be read: {2}", "{1}: 読み込めません: {2}"},
    {m::input_not_regular,
     "{1}: is not a regular file (a device, a FIFO or a socket); korin-sim reads {2} from a regular file only",
     "{1}: 通常のファイルではありません(デバイス、FIFO、ソケット)。korin-sim は{2}を通常のファイルからだけ読みます"},
    {m::input_too_large, "{1}: is {2}; korin-sim reads {3} of at most {4}",
     "{1}: {2} あります。korin-sim が読む{3}は {4} までです"},
    {m::input_more_than, "{1}: is more than {2}; korin-sim reads {3} of at most that",
     "{1}: {2} を超えています。korin-sim が読む{3}はそこまでです"},
    {m::input_cut_short, "{1}: cannot be read to its end", "{1}: 最後まで読み込めません"},
    {m::output_needs_name, "an output file needs a name", "出力ファイルには名前が必要です"},
    {m::cannot_write_because, "cannot write {1}: {2}", "{1} に書き込めません: {2}"},
    {m::output_via_link, "{1} (a link to {2})", "{1}({2} へのリンク)"},
    {m::output_no_folder, "cannot write {1}: the folder {2} does not exist", "{1} に書き込めません: フォルダ {2} がありません"},
    {m::output_not_a_folder, "cannot write {1}: {2} is not a folder", "{1} に書き込めません: {2} はフォルダではありません"},
    {m::output_is_folder, "cannot write {1}: it is a folder", "{1} に書き込めません: フォルダです"},
    {m::output_read_only, "cannot write {1}: it is read-only; make it writable or give another name",
     "{1} に書き込めません: 読み取り専用です。書き込めるようにするか、別の名前にしてください"},
    {m::output_standard_output, "the standard output", "標準出力"},
    {m::output_is_input, "refusing to write {1} {2}: it is {3} ({4})", "{1} {2} は書き込みません: {3}({4})と同じファイルです"},
    {m::output_is_also, "refusing to write {1} {2}: it is also {3} ({4})",
     "{1} {2} は書き込みません: {3}({4})と同じファイルです"},
    {m::role_trace, "the trace", "トレース"},
    {m::role_plot, "the plot", "グラフ"},
    {m::role_report, "the report", "レポート"},
    {m::role_plugin, "the plug-in", "プラグイン"},
    {m::role_scenario, "the scenario", "シナリオ"},
    {m::role_unit_specification, "the unit specification file", "ユニット仕様ファイル"},
    {m::role_beacon_log, "the beacon log", "地上子ログ"},
    {m::role_recording, "the recording", "記録"},
    // the plug-in's folder and its loading
    {m::plugin_no_temporary_folder, "no temporary folder: {1}", "一時フォルダがありません: {1}"},
    {m::plugin_cannot_make_folder, "cannot make a temporary folder in {1}", "{1} に一時フォルダを作れません"},
    {m::plugin_not_found, "no plug-in at {1} (give the built korin library with --plugin PATH)",
     "{1} にプラグインがありません(ビルドした korin のライブラリを --plugin PATH で指定してください)"},
    {m::plugin_cannot_copy, "cannot copy the plug-in {1}: {2}", "プラグイン {1} をコピーできません: {2}"},
    {m::plugin_recordings_not_one, "the plug-in made {1} recordings of the drive, not one: {2}",
     "プラグインが作った走行の記録は1つではなく{1}個です: {2}"},
    {m::plugin_built_with_recorder, "was it built with the recorder?", "記録機能付きでビルドされていますか?"},
    {m::plugin_lacks, "plug-in lacks {1}", "プラグインに {1} がありません"},
    // import: the beacon log reader
    {m::log_line_too_long, "the line is longer than {1} characters: not a line of a beacon log",
     "行が{1}文字を超えています。地上子ログの行ではありません"},
    {m::log_cannot_read_further, "cannot be read further", "これより先を読み込めません"},
    {m::log_beyond_field_range, "{1} {2} is beyond what the field holds ({3} to {4})",
     "{1} {2} はフィールドに収まりません({3}~{4})"},
    {m::log_beyond_field, "{1} {2} is beyond what the field holds", "{1} {2} はフィールドに収まりません"},
    {m::log_not_a, "{1} {2} is not {3}", "{1} {2} は{3}ではありません"},
    {m::log_field_location, "the location", "位置"},
    {m::log_field, "the {1}", "{1} の値"},
    {m::log_kind_metres, "a whole number of metres", "メートル単位の整数"},
    {m::log_kind_whole, "a whole number", "整数"},
    {m::log_kind_number, "a number", "数値"},
    {m::log_block_cut_short, "the beacon block of line {1} is cut short: expected its \"{2} : \" line, {3}",
     "{1}行目の地上子の記録が途中で切れています: \"{2} : \" の行が必要ですが、{3}"},
    {m::log_found, "found {1}", "{1} があります"},
    {m::log_file_ends, "the file ends", "ファイルが終わっています"},
    {m::log_no_header,
     "not a korin beacon log: it should begin with a header line such as \"------------ korin.dll version : ...\", not {1}",
     "korin の地上子ログではありません: \"------------ korin.dll version : ...\" のような見出し行で始まるはずですが、{1} です"},
    {m::log_after_closing, "after the closing line of the run of line {1} a header line should follow, not {2}",
     "{1}行目の走行の終わりの行のあとには見出し行が続くはずですが、{2} です"},
    {m::log_not_a_line, "not a line of a beacon log: {1}", "地上子ログの行ではありません: {1}"},
    {m::log_empty, "{1}: not a korin beacon log: the file is empty", "{1}: korin の地上子ログではありません: ファイルが空です"},
    // replay
    {m::replay_initialises, "the host initialises the train", "ホストが列車を初期化"},
    {m::replay_beacon, "beacon: {1} [type {2}, signal {3}, distance {4} m, optional {5}]",
     "地上子: {1} [type {2}, signal {3}, distance {4} m, optional {5}]"},
    {m::replay_brake_command, "brake command", "ブレーキ指令"},
    {m::replay_power_command, "power command", "力行指令"},
    {m::replay_reverser_command, "reverser command", "逆転器指令"},
    {m::replay_constant_speed, "constant speed", "定速制御"},
    {m::replay_identical, "identical over {1}", "{1}のすべてで一致しました"},
    {m::replay_span, "{1} frames, {2} minutes of the drive", "{1} フレーム、走行 {2} 分"},
    {m::replay_where, "frame {1}, {2} s into the drive (host clock {3} ms), {4} m",
     "フレーム {1}、走行開始から {2} s(ホスト時刻 {3} ms)、{4} m"},
    {m::replay_first_divergence, "first divergence at {1}: {2} recorded {3}, replayed {4}",
     "最初の食い違い: {1}: {2} が記録では {3}、再生では {4}"},
    {m::replay_differing, "outputs that differ, each from where it first did:", "食い違った出力(それぞれ最初に食い違った所から):"},
    {m::replay_differs_in_frame, "  {1}: from {2} (recorded {3}, replayed {4}), in {5} frame",
     "  {1}: {2} から(記録 {3}、再生 {4})、{5} フレームで"},
    {m::replay_differs_in_frames, "  {1}: from {2} (recorded {3}, replayed {4}), in {5} frames",
     "  {1}: {2} から(記録 {3}、再生 {4})、{5} フレームで"},
    {m::replay_more_outputs, "  and {1} more outputs", "  ほかに {1} 個の出力"},
    {m::replay_result_differs, "{1} result differs over {2}", "{2}のうち {1} 件の結果が食い違いました"},
    {m::replay_results_differ, "{1} results differ over {2}", "{2}のうち {1} 件の結果が食い違いました"},
    {m::replay_other_unit_specification, "the unit specification is {1}, not the recorded one",
     "ユニット仕様ファイルは記録されたものではなく {1} です"},
    {m::replay_cooler_fan_left_out,
     "the plug-in read {1} at load in the host ({2}) and today's date now: sound {3} \"cooler_fan\" is left out of the "
     "comparison",
     "プラグインはホストでの読み込み時に {1}({2})を、今回は今日の日付を読みました。サウンド {3} \"cooler_fan\" "
     "は比較から外します"},
    {m::replay_cooler_season, "the cooler season", "冷房の季節"},
    {m::replay_out_of_cooler_season, "out of the cooler season", "冷房の季節外"},
    {m::recording_cut_block, "the recording is cut short: block {1} (byte {2} of {3}) is not whole; replayed up to the last whole block",
     "記録が途中で切れています: ブロック {1}({3} バイト中 {2} バイト目)が欠けています。最後の完全なブロックまで再生しました"},
    {m::recording_broken_record, "the recording holds an unknown or broken record at byte {1} of its calls",
     "記録の呼び出し部分の {1} バイト目に、不明または壊れた記録があります"},
    {m::recording_no_dispose, "the recording ends without the host's Dispose (the host may have ended first)",
     "記録がホストの Dispose なしで終わっています(ホストが先に終了した可能性があります)"},
    {m::not_a_command,
     "\"{1}\" is not a command; the commands are run, replay, import, check and indices (korin-sim --help tells more)",
     "\"{1}\" はコマンドではありません。コマンドは run、replay、import、check、indices です(詳しくは korin-sim --help)"},
    {m::error_prefix, "korin-sim: ", "korin-sim: "},
}};

// Holds each row's id against its own index, at compile time. say_in casts a message to an index
// and takes the row standing there; it never searches for the id. A row out of place would
// therefore print another message's words, and nothing would fail at run time. Adding, moving or
// removing a message means making the same change at the same position in two places: among the
// enumerators and in the table.
constexpr bool in_order() {
    // The table has m::count elements however many rows are written, and a std::array accepts
    // fewer rows than it has elements, so the compiler alone would let a forgotten row pass. This
    // walk catches it, because every later row moves up by one. Were the row of check_accepted
    // left out, index 1 would hold strict_fails_one, whose value is 2, and the comparison fails
    // there. Too many rows need no test here, since the compiler refuses them by itself.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    // Reached only when every index matched, so from here on the index and the id of a row can
    // stand for each other. The first mismatch has already returned false. The answer is a bare
    // yes or no and doesn't tell which row is wrong.
    return true;
}
// Stops the build when the two orders part. To find the culprit, look for the first row whose id
// is not the enumerator at that position: the rows after it are often only shifted by the same
// mistake. The test covers the order alone. Whether both languages of a row use the same places
// {1} to {9} is for whoever edits the row to keep right.
static_assert(in_order(), "the messages stand in the order of their enumeration");

// The one piece of state in these functions that can change. It starts as English, so a message
// said before choose_language is called comes out in English. Only choose_language writes it, and
// say reads it afresh at each call. It is a plain variable without a lock, so the choice belongs
// at the start of a run, before another thread could be saying something.
language chosen_language = language::english;

}  // namespace

// Hands out the value, not a reference, so a caller that keeps the result keeps the language of
// that moment; a later choose_language doesn't reach it. Code that passes a language to say_in or
// in_language can take it from here to follow the run.
language current_language() { return chosen_language; }
// Takes effect from the next say onwards. Texts composed earlier are finished strings and stay in
// the language they were made in, so choosing late can leave a run with both languages in its
// output. say_in and in_language don't look at this variable: they go by the language they are
// given.
void choose_language(language chosen) { chosen_language = chosen; }

// Reads a language by its exact short name. An unknown name gives an empty optional instead of
// falling back to English, so the caller can tell "en" from a name that means nothing here and
// answer each in its own way. language_of_user is the counterpart that always has an answer.
std::optional<language> language_named(std::string_view name) {
    // The comparison is of the whole name, byte by byte: "EN", "en-US" and "en " don't match. A
    // caller that wants to accept such spellings has to bring them to this form first.
    if (name == "en") return language::english;
    if (name == "ja") return language::japanese;
    // Neither name matched. The caller must test for this before it uses the value, because
    // reading an empty optional with * is undefined behaviour.
    return std::nullopt;
}

// Never fails, unlike language_named: "ja" gives Japanese and any other code gives English, so
// "fr" and "de" both end in English. The code is compared whole, which means "ja-JP" or "JA" would
// also give English. The caller has to pass the bare two-letter code in lower case to get
// Japanese.
language language_of_user(std::string_view code) { return code == "ja" ? language::japanese : language::english; }

// Gives the first row only, without a length: the rows number
// static_cast<std::size_t>(message::count), and a caller that walks them must stop there. Row i
// belongs to the message with the value i, as the static_assert guarantees. The table is constexpr
// with static storage, so the pointer stays good for the whole run, nobody has to free it, and the
// rows can't be changed through it.
const message_text* message_table() { return table.data(); }

// Builds a message in the language given, whatever the run's language is. The row's form is copied
// to a new string, with each place {1} to {9} replaced by the value of that number. Places go by
// number, not by order, so the Japanese can put them where its grammar wants them:
// timing_order_takes_named has {3} {4} {5} in English and {5} {4} {3} in Japanese for the same
// values. A number may also stand twice, as {1} does in wrote_scenario. The values are only read
// during the call; the result owns its text.
std::string say_in(language in, message id, std::initializer_list<std::string_view> values) {
    // A direct look-up with no bounds check. The id must be a real message: message::count is the
    // number of rows and has none of its own, so passing it would read past the end of the table.
    // The reference is to static storage, which is why the view taken of the row below can't
    // dangle.
    const message_text& row = table[static_cast<std::size_t>(id)];
    // Only language::japanese picks the Japanese form; any other value gets the English one. There
    // is no fallback here for a row without Japanese such as in_language has, so a new row needs
    // both texts.
    const std::string_view form = in == language::japanese ? row.japanese : row.english;
    // Grows as the form is copied. What has been put into it is not looked at again, and that is
    // what keeps a value's own braces from being taken for places.
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // A place is exactly three bytes: an opening brace, one digit from 1 to 9, a closing
        // brace. So {0} and {10} are ordinary text, and nine values are the most a message can
        // use. The length is tested before the two bytes after the brace are read, and the order
        // of the conditions has to stay that way. It is written as i + 2 < size and not as i <
        // size - 2, because the size is unsigned and the subtraction would wrap round to a huge
        // number for a form of one byte.
        const bool place = form[i] == '{' && i + 2 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9' &&
                           form[i + 2] == '}';
        // Places count from 1, the values from 0: for {3} the digit '3' less '1' gives index 2.
        // The 0 for a byte that starts no place is only a filler. It is never used as an index,
        // since the test below asks for a place first.
        const std::size_t n = place ? static_cast<std::size_t>(form[i + 1] - '1') : 0;
        // A place whose number has no value is left standing as text. With two values, {3} fails 2
        // < 2, its brace goes out as an ordinary byte, and the digit and the closing brace follow
        // in the next two rounds, so the reader sees {3} in the message. Nothing is read beyond
        // the list. Values that no place asks for are dropped without a word.
        if (place && n < values.size()) {
            // An initializer_list has no operator[], hence the step from begin(). The value goes
            // in as it is and isn't scanned for places: a file name that contains "{2}" is shown
            // with those three characters, and doesn't draw in the second value.
            out += *(values.begin() + n);
            // Skips the digit and the closing brace; the loop's own ++i then passes the opening
            // brace. Together that is the three bytes of the place. With a place at byte 5, i
            // becomes 7 here and 8 at the next round.
            i += 2;
        } else {
            // Everything else is copied byte for byte, including a lone brace and the single bytes
            // of a Japanese character. These arrive one round after another in their old order, so
            // the character is whole again in the result.
            out += form[i];
        }
    }
    return out;
}

// The everyday way to a message: say_in with the language chosen for the run. Use say_in instead
// where a text has to be in a given language whatever the user chose, for instance when both
// languages of one message are kept side by side.
std::string say(message id, std::initializer_list<std::string_view> values) {
    // Passing the list on by value copies no strings, only the handle to the caller's array. The
    // array and the texts behind its views live until the end of the caller's full expression, so
    // values built on the spot, such as a std::to_string in the braces, are still there while
    // say_in reads them.
    return say_in(chosen_language, id, values);
}

// Chooses between two texts already composed, where say_in composes one from the table. The result
// is a reference to one of the two arguments, not a copy. It is good only as long as that argument
// is: if a temporary was passed, the result must be used or copied within the same expression.
// Binding it to a reference for later would leave it dangling.
const std::string& in_language(language in, const std::string& english, const std::string& japanese) {
    // A text kept without its Japanese (a replayed drive's notes) shows its English, not nothing.
    return in == language::japanese && !japanese.empty() ? japanese : english;
}

// Counts the terminal columns a text takes, for lining up output where neither size() nor the
// number of characters will do: East Asian wide characters take two columns. "  合格  " has 10 bytes
// and 6 characters but is 8 columns wide, the same as "  ok    ". The text is expected to be
// UTF-8, as korin-sim's own messages are. The bytes are decoded here without being validated, so
// text from a user's file belongs through readable_text or quoted_text first.
std::size_t display_width(std::string_view utf8) {
    std::size_t width = 0;
    // The header has no increment because characters differ in length: the step is taken at the
    // end of the body, by the number of bytes the character's first byte announces. i therefore
    // stands on a first byte at the start of each round, which the decoding below relies on. An
    // empty text never enters the loop and has width 0.
    for (std::size_t i = 0; i < utf8.size();) {
        // char may be signed, and then every byte from 0x80 up would be negative and pass the test
        // lead < 0x80 as if it were ASCII. The cast to unsigned char makes the comparisons below
        // mean the same on every platform.
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length of the whole character: below 0x80 it is ASCII and
        // stands alone, 0xC0 to 0xDF start two bytes, 0xE0 to 0xEF three, and 0xF0 and up four.
        // The tests build on each other, each assuming that the ones before it failed, so their
        // order matters. 'A' (0x41) gives 1, and 力, which begins with 0xE5, gives 3.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Strips the length marker from the first byte and keeps the top bits of the code point:
        // the lower five bits for a character of two bytes, four for three, three for four. ASCII
        // has no marker and is already the code point. For 力 (E5 8A 9B) 0xE5 & 0x0F leaves 5.
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Each following byte adds its lower six bits. For 力, 5 becomes 0x14A with 0x8A and then
        // 0x529B with 0x9B, its code point. The second condition matters for a text that ends in
        // the middle of a character: a string_view promises no terminator behind its last byte, so
        // reading on there would leave the text. The code point is then made of the bytes that are
        // there.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // The blocks shown two columns wide: the leading Hangul jamo, the long run from the CJK
        // radicals through kana and kanji to Yi, the Hangul syllables, the compatibility
        // ideographs and forms, the fullwidth forms and signs, and the supplementary ideographs
        // from 0x20000 up. 力 (0x529B) and the full stop 。 (0x3002) both fall in the second. The
        // gap after 0xFF60 is deliberate in effect: the halfwidth katakana begin at 0xFF61 and
        // take one column, while the fullwidth letter Ａ (0xFF21) takes two.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        // Everything outside those blocks counts as one column, a control character included: a
        // tab adds 1 here, however far the terminal moves for it. The result is the real width
        // only for text without tabs and line feeds. "ATS 警報" gives four times 1 and twice 2,
        // which is 8.
        width += wide ? 2 : 1;
        // Goes on to the next first byte. With a character cut off at the end of the text this can
        // carry i beyond the size; the loop's test is i < size, not a comparison for equality, so
        // it still ends there.
        i += length;
    }
    // To fill a column, take this from the width wanted and add that many spaces. Both are
    // unsigned, so compare them first: a text wider than its column would otherwise wrap the
    // difference round to a huge count. The padding functions of the standard streams, such as
    // std::setw, count bytes in a char string and so can't do this for Japanese.
    return width;
}

}  // namespace korin::sim
