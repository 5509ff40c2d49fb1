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
    // every command
    {m::not_a_command,
     "\"{1}\" is not a command; the commands are run, replay, import, check and indices (korin-sim --help tells more)",
     "\"{1}\" はコマンドではありません。コマンドは run、replay、import、check、indices です(詳しくは korin-sim --help)"},
    {m::error_prefix, "korin-sim: ", "korin-sim: "},
}};

constexpr bool in_order() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}
static_assert(in_order(), "the messages stand in the order of their enumeration");

language chosen_language = language::english;

}  // namespace

language current_language() { return chosen_language; }
void choose_language(language chosen) { chosen_language = chosen; }

std::optional<language> language_named(std::string_view name) {
    if (name == "en") return language::english;
    if (name == "ja") return language::japanese;
    return std::nullopt;
}

language language_of_user(std::string_view code) { return code == "ja" ? language::japanese : language::english; }

const message_text* message_table() { return table.data(); }

std::string say_in(language in, message id, std::initializer_list<std::string_view> values) {
    const message_text& row = table[static_cast<std::size_t>(id)];
    const std::string_view form = in == language::japanese ? row.japanese : row.english;
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool place = form[i] == '{' && i + 2 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9' &&
                           form[i + 2] == '}';
        const std::size_t n = place ? static_cast<std::size_t>(form[i + 1] - '1') : 0;
        if (place && n < values.size()) {
            out += *(values.begin() + n);
            i += 2;
        } else {
            out += form[i];
        }
    }
    return out;
}

std::string say(message id, std::initializer_list<std::string_view> values) {
    return say_in(chosen_language, id, values);
}

std::size_t display_width(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

}  // namespace korin::sim
