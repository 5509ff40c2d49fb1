// The tables come straight from the plug-in's own vocabulary. The Markdown form is the
// whole of docs/cab.md; a test keeps the committed file equal to it.
#include "sim/tools/indices.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/signals.h"
#include "sim/text/number_text.h"
#include "sim/text/messages.h"

namespace korin::sim {

namespace {

// What a cab author needs beyond the name and the meaning: the values an entry takes and
// the device that writes it (or, for a key, what pressing it does).
struct cab_note {
    std::string_view name;
    std::string_view values;
    std::string_view written_by;
    std::string_view values_ja;
    std::string_view written_by_ja;
};

constexpr std::array panel_notes{
    cab_note{"ats_s_power", "1 while ATS-S is powered and in its normal state; 0 while it warns or brakes, "
                            "sleeps (ATS-P in charge in ATS mode 2) or is switched off (ATS mode 0)",
             "ATS-S unit",
             "ATS-S が電源投入中で通常状態のとき 1。警報中・ブレーキ中、休止中（ATS モード 2 で ATS-P が受け持ち中）、切（ATS モード 0）のとき 0", "ATS-S 装置"},
    cab_note{"ats_s_work", "1 while ATS-S warns; blinks while ATS-S brakes (0 for 375 ms, 1 for 375 ms)",
             "ATS-S unit",
             "ATS-S 警報中は 1。ATS-S ブレーキ中は点滅（0 を 375 ms、1 を 375 ms）", "ATS-S 装置"},
    cab_note{"ats_p_power", "1 while ATS-P is powered (from the first frame on)", "ATS-P unit",
             "ATS-P 電源投入中は 1（最初のフレームから）", "ATS-P 装置"},
    cab_note{"ats_p_incoming_pattern",
             "1 while the speed is within 5 km/h of an ATS-P pattern or limit or above it, and while an "
             "ATS-P stop or emergency brake is latched", "ATS-P unit",
             "速度が ATS-P のパターンまたは制限速度の 5 km/h 手前以内のとき、および ATS-P の停止・非常ブレーキが保持されている間 1", "ATS-P 装置"},
    cab_note{"ats_p_release_brake", "always 0 in this version", "ATS-P unit",
             "このバージョンでは常に 0", "ATS-P 装置"},
    cab_note{"ats_p_work_brake", "1 during the 5 s self-test and while ATS-P brakes", "ATS-P unit",
             "5 秒間の自己診断中と ATS-P がブレーキを掛けている間 1", "ATS-P 装置"},
    cab_note{"ats_p", "1 in ATS mode 2 while ATS-P is in charge of the train", "ATS-P unit",
             "ATS モード 2 で ATS-P が列車を受け持っている間 1", "ATS-P 装置"},
    cab_note{"ats_p_failure", "1 during the 5 s self-test", "ATS-P unit",
             "5 秒間の自己診断中 1", "ATS-P 装置"},
    cab_note{"eb_work", "1 while the EB alarm sounds (at most 5 s)", "EB device",
             "EB 警報が鳴っている間 1（最長 5 秒）", "EB 装置"},
    cab_note{"brake_notch_indicator",
             "the driver's brake notch; 10 while ATS-S brakes and while ATS-P applies the emergency brake; "
             "the highest service notch during the ATS-P self-test and while ATS-P applies the service "
             "brake (10 if the handle is in the emergency notch)",
             "brake handle, then ATS-P unit and ATS-S unit",
             "運転士のブレーキノッチ。ATS-S ブレーキ中と ATS-P の非常ブレーキ中は 10。ATS-P の自己診断中と常用ブレーキ中は常用最大ノッチ（ハンドルが非常ノッチなら 10）", "ブレーキハンドル、次に ATS-P 装置と ATS-S 装置"},
    cab_note{"tilt_restricted", "1 after C1, until C2", "tilt control",
             "C1 の後、C2 まで 1", "車体傾斜制御"},
    cab_note{"tilt_controlled", "1 after C2 and after every start of the train, until C1", "tilt control",
             "C2 の後と列車の起動ごとに、C1 まで 1", "車体傾斜制御"},
    cab_note{"anti_snow_brake", "1 after L, until K", "anti-snow brake",
             "L の後、K まで 1", "耐雪ブレーキ"},
    cab_note{"ats_mode", "0, 1 or 2; 1 after every start of the train", "ATS mode selector",
             "0、1 または 2。列車の起動ごとに 1", "ATS モード切換"},
    cab_note{"sap", "1 while the straight-air-pipe pressure is above 0 and the same as in the last frame",
             "brake handle",
             "直通管圧力が 0 より大きく前のフレームと同じ間 1", "ブレーキハンドル"},
    cab_note{"spp", "0", "nothing",
             "0", "なし"},
    cab_note{"unit1", "1 while the unit's chopper runs", "traction unit 1",
             "ユニットのチョッパが動作している間 1", "制御ユニット 1"},
    cab_note{"unit2", "1 while the unit's chopper runs", "traction unit 2",
             "ユニットのチョッパが動作している間 1", "制御ユニット 2"},
    cab_note{"unit3", "1 while the unit's chopper runs", "traction unit 3",
             "ユニットのチョッパが動作している間 1", "制御ユニット 3"},
    cab_note{"unit4", "1 while the unit's chopper runs", "traction unit 4",
             "ユニットのチョッパが動作している間 1", "制御ユニット 4"},
    cab_note{"unit5", "1 while the unit's chopper runs", "traction unit 5",
             "ユニットのチョッパが動作している間 1", "制御ユニット 5"},
    cab_note{"unit6", "1 while the unit's chopper runs", "traction unit 6",
             "ユニットのチョッパが動作している間 1", "制御ユニット 6"},
    cab_note{"321_bc_pressure",
             "the brake-cylinder pressure (in the host's unit), rounded down to a multiple of 3",
             "brake-cylinder gauge",
             "ブレーキシリンダ圧力（ホストの単位）を 3 の倍数に切り捨てた値", "ブレーキシリンダ圧力計"},
    cab_note{"ats_warning",
             "1 from an ATS-S release with B1 while the train moves until the train has stood still", "ATS-S unit",
             "走行中に B1 で ATS-S を復帰扱いしてから、列車が停止するまで 1", "ATS-S 装置"},
    cab_note{"eb_working", "0", "nothing",
             "0", "なし"},
    cab_note{"electric_brake",
             "1 while the electric brake regenerates (brake in the electric range, motor current -100 A or "
             "below, the choppers running)",
             "traction units",
             "電制が回生している間 1（ブレーキが電制範囲、主電動機電流 -100 A 以下、チョッパ動作中）", "制御ユニット"},
};

constexpr std::array sound_notes{
    cab_note{"ats_s_bell", "-1 while ATS-S warns or brakes, and while the turn-off preventer holds the power notch",
             "ATS-S unit, ATS turn-off preventer",
             "ATS-S 警報中・ブレーキ中、および ATS 切り防止装置が力行ノッチを抑えている間 -1", "ATS-S 装置、ATS 切り防止装置"},
    cab_note{"ats_s_chime", "-1 from a warning (also the 100 ms check at power-up) until A1 is pressed in the normal "
             "state, or until the brake release",
             "ATS-S unit",
             "警報（電源投入時の 100 ms の確認も）から、通常状態で A1 を押すか、復帰扱いするまで -1", "ATS-S 装置"},
    cab_note{"ats_p_bell",
             "1 at power-up and at every start and end of a pattern approach and of an ATS-P brake application",
             "ATS-P unit",
             "電源投入時と、パターン接近・ATS-P ブレーキの始まりと終わりごとに 1", "ATS-P 装置"},
    cab_note{"eb_alarm", "-1 while the EB alarm sounds (at most 5 s)", "EB device",
             "EB 警報が鳴っている間 -1（最長 5 秒）", "EB 装置"},
    cab_note{"ats_p_create_pattern_chime", "2 (never played in this version)", "ATS-P unit",
             "2（このバージョンでは鳴らない）", "ATS-P 装置"},
    cab_note{"spp", "-10000", "nothing",
             "-10000", "なし"},
    cab_note{"spp2", "-10000", "nothing",
             "-10000", "なし"},
    cab_note{"ats_chime_l", "1 at each left strike while the ATS-S chime runs (sides change every 300 ms)",
             "ATS-S unit",
             "ATS-S チャイム鳴動中、左打音のたびに 1（300 ms ごとに左右交互）", "ATS-S 装置"},
    cab_note{"ats_chime_r", "1 at each right strike while the ATS-S chime runs", "ATS-S unit",
             "ATS-S チャイム鳴動中、右打音のたびに 1", "ATS-S 装置"},
    cab_note{"ats_p_chime", "-1 while ATS-P shows a pattern approach (lamp 3)", "ATS-P unit",
             "ATS-P がパターン接近を示している間（パネル 3 の灯）-1", "ATS-P 装置"},
    cab_note{"cooler_fan",
             "-1 in every frame when the train was loaded in the cooler season (July to September; May, June "
             "and October from 08:00 to 22:59)",
             "cooler fan",
             "冷房期間（7 月〜9 月。5 月・6 月・10 月は 8:00〜22:59）に列車を読み込んだとき、毎フレーム -1", "冷房ファン"},
    cab_note{"chopper", "-1 while the choppers run", "traction units",
             "チョッパ動作中 -1", "制御ユニット"},
    cab_note{"lb_turn_on", "1 when a line breaker closes", "traction units",
             "断流器が投入されたとき 1", "制御ユニット"},
    cab_note{"lb_turn_off", "1 when a line breaker opens (also once at the start)", "traction units",
             "断流器が開放されたとき 1（開始時にも 1 回）", "制御ユニット"},
    cab_note{"brake_eb_to_service", "1 when the brake handle leaves the emergency notch", "brake handle",
             "ブレーキハンドルが非常ノッチから出たとき 1", "ブレーキハンドル"},
    cab_note{"brake_service",
             "1 when the brake handle moves towards release within the service notches, or from notch 2 or "
             "higher to release",
             "brake handle",
             "ブレーキハンドルを常用ノッチ内で緩め側へ動かしたとき、または 2 ノッチ以上から緩めへ動かしたとき 1", "ブレーキハンドル"},
    cab_note{"brake_service_to_off", "1 when the brake handle moves from notch 1 to release", "brake handle",
             "ブレーキハンドルを 1 ノッチから緩めへ動かしたとき 1", "ブレーキハンドル"},
    cab_note{"bm_on", "1 when the reverser leaves neutral with the blower stopped", "traction unit 1",
             "送風機停止中に逆転器が中立から出たとき 1", "制御ユニット 1"},
    cab_note{"bm_off", "1 three minutes after the reverser went to neutral", "traction unit 1",
             "逆転器が中立になって 3 分後に 1", "制御ユニット 1"},
    cab_note{"bm_loop", "-1 from 4.2 s after the blower starts until it stops", "traction unit 1",
             "送風機起動の 4.2 秒後から停止まで -1", "制御ユニット 1"},
};

constexpr std::array key_notes{
    cab_note{"S", "hold during an ATS-S warning with the brake at or above the ATS notch and power off: "
                  "confirms the warning",
             "",
             "ATS-S 警報中、ブレーキが ATS ノッチ以上で力行切のとき押す: 警報を確認扱い", ""},
    cab_note{"A1", "press when ATS-S is in its normal state: stops the chime", "",
             "ATS-S が通常状態のとき押す: チャイムを止める", ""},
    cab_note{"A2", "nothing", "",
             "なし", ""},
    cab_note{"B1", "ATS-S braking: releases with the brake handle in the emergency notch. ATS-P: with power "
                   "off, releases a stop-pattern brake at the highest service notch, every ATS-P brake at the "
                   "emergency notch",
             "",
             "ATS-S ブレーキ: ブレーキハンドルが非常ノッチのとき復帰扱い。ATS-P: 力行切で、停止パターンのブレーキは常用最大ノッチで、すべての ATS-P ブレーキは非常ノッチで復帰扱い", ""},
    cab_note{"B2", "restarts the EB device's 60 s and silences its alarm", "",
             "EB 装置の 60 秒の計時をやり直し、警報を止める", ""},
    cab_note{"C1", "restricted tilt (lamp 31)", "",
             "車体傾斜制限（パネル 31 の灯）", ""},
    cab_note{"C2", "controlled tilt (lamp 32)", "",
             "車体傾斜制御（パネル 32 の灯）", ""},
    cab_note{"D", "nothing", "",
             "なし", ""},
    cab_note{"E", "ATS mode 0: ATS-S and the EB device off, ATS-P limits to 30 km/h, the turn-off preventer "
                  "limits power to notch 2",
             "",
             "ATS モード 0: ATS-S と EB 装置は切、ATS-P は 30 km/h に制限、ATS 切り防止装置が力行を 2 ノッチまでに制限", ""},
    cab_note{"F", "ATS mode 1: ATS-S and ATS-P both in service (the mode after every start)", "",
             "ATS モード 1: ATS-S と ATS-P がともに動作（起動ごとのモード）", ""},
    cab_note{"G", "ATS mode 2: ATS-P takes over; ATS-S sleeps while ATS-P is in charge", "",
             "ATS モード 2: ATS-P が受け持つ。受け持ちの間 ATS-S は休止", ""},
    cab_note{"H", "nothing", "",
             "なし", ""},
    cab_note{"I", "nothing", "",
             "なし", ""},
    cab_note{"J", "nothing", "",
             "なし", ""},
    cab_note{"K", "anti-snow brake off", "",
             "耐雪ブレーキ切", ""},
    cab_note{"L", "anti-snow brake on (lamp 33)", "",
             "耐雪ブレーキ入（パネル 33 の灯）", ""},
};

template <std::size_t n>
constexpr const cab_note* find_note(const std::array<cab_note, n>& notes, std::string_view name) {
    for (const cab_note& note : notes)
        if (note.name == name) return &note;
    return nullptr;
}

// Every row of the plug-in's tables has its note, and no note is left over: a signal or
// key added to the vocabulary fails the build here until it is described.
template <std::size_t rows, std::size_t notes>
constexpr bool described(const std::array<host_array_row, rows>& table, const std::array<cab_note, notes>& n) {
    for (const host_array_row& row : table)
        if (find_note(n, row.signal.name.text()) == nullptr) return false;
    for (const cab_note& note : n) {
        bool used = false;
        for (const host_array_row& row : table) used = used || row.signal.name.text() == note.name;
        if (!used) return false;
    }
    return true;
}
static_assert(described(panel::rows, panel_notes), "every panel entry needs its note in sim/tools/indices.cpp");
static_assert(described(sound::rows, sound_notes), "every sound entry needs its note in sim/tools/indices.cpp");
static_assert(key_notes.size() == key::table.size(), "every cab key needs its note in sim/tools/indices.cpp");
constexpr bool keys_described() {
    for (std::size_t i = 0; i < key::table.size(); ++i)
        if (key_notes[i].name != key::table[i].name.text()) return false;
    return true;
}
static_assert(keys_described(), "the key notes follow the key numbers");

using table = std::vector<std::vector<std::string>>;

void write_table(std::ostream& out, const std::string& title, const table& rows, bool markdown) {
    if (markdown) {
        out << "## " << title << "\n\n";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out << '|';
            for (const std::string& cell : rows[r]) out << ' ' << cell << " |";
            out << '\n';
            if (r == 0) {
                out << '|';
                for (std::size_t c = 0; c < rows[r].size(); ++c) out << "---|";
                out << '\n';
            }
        }
        out << '\n';
        return;
    }
    out << title << "\n";
    // Columns as wide as a terminal shows them: a Japanese heading takes two per character.
    std::vector<std::size_t> width(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], display_width(row[c]));
    for (const auto& row : rows) {
        std::string line = " ";
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Numbers right-aligned, words left-aligned; the last column is not padded.
            const bool number = c == 0 || (c == 2 && rows.front().size() == 4);
            const std::string& cell = row[c];
            const std::string fill(width[c] - display_width(cell), ' ');
            if (c + 1 == row.size())
                line += " " + cell;
            else if (number)
                line += " " + fill + cell;
            else
                line += " " + cell + fill;
        }
        out << line << '\n';
    }
    out << '\n';
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The terminal form keeps four columns; the Markdown form adds the values and the writer.
template <std::size_t n, std::size_t m>
table array_rows(const std::array<host_array_row, n>& rows, const std::array<cab_note, m>& notes, bool markdown,
                 bool ja) {
    table t{{"index", "name", "default", "what drives it"}};
    if (markdown) t = {{"index", "name", "default", "meaning", "values", "written by"}};
    if (ja) t = {{"インデックス", "名前", "既定値", "意味", "値", "書き込む装置"}};
    if (!markdown) t.front().resize(4);
    for (const host_array_row& row : rows) {
        std::vector<std::string> cells{decimal(row.index), quoted(row.signal.name.text()),
                                       shortest(row.signal.default_value),
                                       std::string(ja ? row.signal.meaning_ja : row.signal.meaning)};
        if (markdown) {
            const cab_note* note = find_note(notes, row.signal.name.text());
            cells.emplace_back(ja ? note->values_ja : note->values);
            cells.emplace_back(ja ? note->written_by_ja : note->written_by);
        }
        t.push_back(std::move(cells));
    }
    return t;
}

constexpr std::string_view document_head =
    "# The cab: panel, sound and key indices\n"
    "\n"
    "Generated by `korin-sim indices --markdown --lang en` from the plug-in's own tables\n"
    "(`src/vocabulary/signals.h`, with the notes in `sim/tools/indices.cpp`); a test keeps this file equal\n"
    "to that output. Do not edit it: change the tables and run\n"
    "`build/linux/korin-sim indices --markdown --lang en > docs/cab.md`. The same tables in Japanese\n"
    "are [docs/ja/cab.md](ja/cab.md).\n"
    "\n"
    "In every frame korin writes each index listed below into the host's panel and sound\n"
    "arrays, and no other index: an index that is not listed keeps what the host or another\n"
    "plug-in put there. Every value is a whole number (korin truncates toward zero). Lamps are\n"
    "lit at 1 and dark at 0. A continuous sound plays in each frame that carries -1 and stops\n"
    "at -10000; a one-shot sound starts from its beginning in the frame that carries 1, and 2\n"
    "leaves it playing to its end. Point your cab's panel and sound definitions at these\n"
    "indices; [the manual](manual.md) tells when each device lights and sounds them.\n"
    "\n";

constexpr std::string_view document_head_ja =
    "# 運転台: パネルとサウンドのインデックス、キー\n"
    "\n"
    "このファイルは `korin-sim indices --markdown --lang ja` がプラグイン自身の表（`src/vocabulary/signals.h` と "
    "`sim/tools/indices.cpp` の注記）から生成したもので、テストがその出力との一致を確かめています。直接編集せず、"
    "表を変更してから `build/linux/korin-sim indices --markdown --lang ja > docs/ja/cab.md` を実行してください。"
    "英語版は [docs/cab.md](../cab.md) です。\n"
    "\n"
    "korin は毎フレーム、下に挙げたインデックスだけをホストのパネル配列とサウンド配列に書き込みます。"
    "挙げていないインデックスには書き込まないので、ホストや他のプラグインが入れた値がそのまま残ります。"
    "値はすべて整数です（korin は 0 の方向に切り捨てます）。表示灯は 1 で点灯、0 で消灯します。"
    "連続音は -1 のフレームで鳴り続け、-10000 で止まります。1 回だけの音は 1 のフレームで最初から鳴り、"
    "2 ではそのまま最後まで鳴ります。運転台のパネルとサウンドの定義をこれらのインデックスに合わせてください。"
    "各装置がいつ表示灯を点け、音を鳴らすかは [マニュアル](manual.md) にあります。\n"
    "\n";

}  // namespace

cab_entry_note panel_note(std::string_view name) {
    const cab_note* note = find_note(panel_notes, name);
    return note != nullptr ? cab_entry_note{note->values, note->written_by, note->values_ja, note->written_by_ja} : cab_entry_note{};
}

cab_entry_note sound_note(std::string_view name) {
    const cab_note* note = find_note(sound_notes, name);
    return note != nullptr ? cab_entry_note{note->values, note->written_by, note->values_ja, note->written_by_ja} : cab_entry_note{};
}

void write_indices(std::ostream& out, bool markdown) {
    const bool ja = current_language() == language::japanese;
    if (markdown) out << (ja ? document_head_ja : document_head);
    const std::string panel_count = decimal(panel::rows.size());
    write_table(out,
                ja ? "パネル配列（" + panel_count + " 項目、毎フレーム書き込み）"
                   : "Panel array (" + panel_count + " entries, written in every frame)",
                array_rows(panel::rows, panel_notes, markdown, ja), markdown);
    if (markdown)
        out << (ja ? "\"unit1\"、\"unit3\"、\"unit4\" はそれぞれ 2 つのパネルインデックスに出力します。インデックス 8、9 と、"
                     "挙げていないインデックスには書き込みません。\n\n"
                   : "\"unit1\", \"unit3\" and \"unit4\" each feed two panel indices. Indices 8 and 9 and every index\n"
                     "not listed are never written.\n\n");
    const std::string sound_count = decimal(sound::rows.size());
    write_table(out,
                ja ? "サウンド配列（" + sound_count + " 項目、毎フレーム書き込み）"
                   : "Sound array (" + sound_count + " entries, written in every frame)",
                array_rows(sound::rows, sound_notes, markdown, ja), markdown);
    if (ja)
        out << "サウンドの値: " << shortest(sound_value::silent) << " 無音、" << shortest(sound_value::continuous)
            << " 連続、" << shortest(sound_value::play_once) << " 1 回再生、" << shortest(sound_value::no_change)
            << " 変化なし。\n\n";
    else
        out << "Sound values: " << shortest(sound_value::silent) << " silent, " << shortest(sound_value::continuous)
            << " continuous, " << shortest(sound_value::play_once) << " play once, "
            << shortest(sound_value::no_change) << " no change.\n\n";
    table keys{{"key number", "key", "used for"}};
    if (markdown) keys = {{"key number", "key", "used for", "what it does"}};
    if (ja) keys = {{"キー番号", "キー", "用途", "働き"}};
    if (!markdown) keys.front().resize(3);
    for (std::size_t i = 0; i < key::table.size(); ++i) {
        std::vector<std::string> cells{decimal(i), quoted(key::table[i].name.text()),
                                       std::string(ja ? key::table[i].meaning_ja : key::table[i].meaning)};
        if (markdown) cells.emplace_back(ja ? key_notes[i].values_ja : key_notes[i].values);
        keys.push_back(std::move(cells));
    }
    write_table(out, ja ? "運転台のキー（ホストのキー番号）" : "Cab keys (the host's key numbers)", keys, markdown);
    if (markdown)
        out << (ja ? "これらのキー番号をホストの運転台キーに割り当ててください。キーはホストのキー押下から"
                     "キー解放までを押されているとみなし、2 つのフレームの間の押下と解放は検知されません。\n"
                   : "Assign these key numbers to the host's cab keys; a key counts as held from the host's key-down\n"
                     "to its key-up, and a press and release between two frames is not seen.\n");
}

}  // namespace korin::sim
