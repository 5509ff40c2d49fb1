// Reading the plug-in's beacon log back, and the scenario imported from it: every logged
// field kept, the run chosen, and each kind of damaged log named with its line.
#include "sim/tools/beacon_log.h"
#include "sim/tools/beacon_log_import.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim/text/external_text.h"
#include "sim/drive/scenario.h"

namespace korin::sim {
namespace {

const std::string header = "------------ korin.dll version : 1.10.07.0114.2353 today is Mon Mar 02 09:15:07 2026\n\n";
const std::string closing = "------------ module unloaded.\n";

std::string block(const std::string& location, const std::string& type, const std::string& signal,
                  const std::string& distance, const std::string& optional) {
    return "---- called : ats_p2::do_passed_beacon location : " + location + "\n\ttype : " + type +
           "\n\tsignal : " + signal + "\n\tdistance : " + distance + "\n\toptional : " + optional + "\n\n";
}

// Expects text with plain \n ends: a \r already there would be kept, and "\r\n" would come out as
// "\r\r\n".
std::string with_line_ends(const std::string& text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}
std::string crlf(const std::string& text) { return with_line_ends(text, "\r\n"); }

// The fields re-spaced as an editor may leave them: tabs between, blanks after.
std::string respaced(std::string text) {
    for (const std::string from : {" : ", "\ttype"}) {
        const std::string to = from == " : " ? "\t:\t" : "  type";
        // The search goes on after the inserted text, so a replacement is never searched again.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Two runs: the first with a beacon passed again as the train reversed over it, the second
// left open, as when the host has not unloaded the plug-in yet.
const std::string two_runs = header + block("120", "8", "4", "0", "300045") + block("450", "0", "0", "600", "0") +
                             block("121", "8", "4", "0", "300045") + block("450", "3", "2", "600", "0") + closing +
                             header + block("-35", "12", "4", "12.25", "150");

TEST(beacon_log, reads_runs_with_any_line_end_spacing_and_a_byte_order_mark) {
    // The same line numbers are expected of all five forms, so \r\n has to count as one line end,
    // and \r alone as one too.
    for (const std::string& text : {two_runs, crlf(two_runs), with_line_ends(two_runs, "\r"),
                                    "\xEF\xBB\xBF" + crlf(two_runs), respaced(two_runs)}) {
        SCOPED_TRACE(text);
        const auto runs = read_beacon_log(text, "log.txt");
        ASSERT_EQ(runs.size(), 2u);
        // The header as written.
        const std::size_t bom = text.starts_with("\xEF") ? 3 : 0;
        // Cut from the text itself and not compared with the constant, because respaced changes
        // the " : " in the header as well. With a byte order mark the cut starts at byte 3, and
        // the length is 3 less than the offset of the line end.
        EXPECT_EQ(runs[0].header, text.substr(bom, text.find_first_of("\r\n") - bom));
        EXPECT_EQ(runs[0].line, 1);
        EXPECT_TRUE(runs[0].closed);
        ASSERT_EQ(runs[0].beacons.size(), 4u);
        const logged_beacon& b = runs[0].beacons[1];
        EXPECT_EQ(b.line, 9);
        EXPECT_EQ(b.location_m, 450);
        EXPECT_EQ(b.beacon.type, 0);
        EXPECT_EQ(b.beacon.signal, 0);
        EXPECT_EQ(b.beacon.distance_m, 600.0f);
        EXPECT_EQ(runs[1].line, 28);
        EXPECT_FALSE(runs[1].closed);
        ASSERT_EQ(runs[1].beacons.size(), 1u);
        EXPECT_EQ(runs[1].beacons[0].location_m, -35);
        EXPECT_EQ(runs[1].beacons[0].beacon.distance_m, 12.25f);
        EXPECT_EQ(runs[1].beacons[0].beacon.optional, 150);
    }
}

TEST(beacon_log, names_the_line_of_each_damage) {
    const std::string good = block("120", "8", "4", "0", "300045");
    const std::pair<std::string, std::string> cases[]{
        {"", "log.txt: not a korin beacon log: the file is empty"},
        {"UNITSPEC1400\n#EB\n1\n", "log.txt:1: not a korin beacon log: it should begin with a header line"},
        {header + good.substr(0, good.find("\toptional")),
         "log.txt:7: the beacon block of line 3 is cut short: expected its \"optional : \" line, the file ends"},
        {header + good.substr(0, good.find("\tdistance")) + good,
         "log.txt:6: the beacon block of line 3 is cut short: expected its \"distance : \" line, found \"---- called"},
        {header + block("120", "eight", "4", "0", "0"), "log.txt:4: the type \"eight\" is not a whole number"},
        {header + block("120", "8", "4", "12,5", "0"), "log.txt:6: the distance \"12,5\" is not a number"},
        {header + block("120", "8", "4", "0", "3e5"), "log.txt:7: the optional \"3e5\" is not a whole number"},
        {header + block("120.5", "8", "4", "0", "0"), "log.txt:3: the location \"120.5\" is not a whole number of metres"},
        {header + block("120", "8", "4", "0", "99999999999999"),
         "log.txt:7: the optional \"99999999999999\" is beyond what the field holds (-2147483648 to 2147483647)"},
        {header + block("120", "8", "4", "1e39", "0"), "log.txt:6: the distance \"1e39\" is beyond what the field holds"},
        {header + std::string(beacon_log_longest_line + 1, '-'), "log.txt:3: the line is longer than 4096 characters"},
        {header + good + "beacon at 200 m\n", "log.txt:9: not a line of a beacon log: \"beacon at 200 m\""},
        {header + good + closing + good, "log.txt:10: after the closing line of the run of line 1 a header line should"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // Stays as it is when nothing is thrown, so a log wrongly accepted fails the search below
        // and shows this word.
        std::string error = "(accepted)";
        try {
            // Read with \r\n ends, so a value quoted in a message must come without the \r: one
            // left in would stand before the closing quote and break the match.
            read_beacon_log(crlf(text), "log.txt");
        } catch (const beacon_log_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Turns the outcome into a string the tests can compare. Only beacon_log_error is caught; an
// exception of another type goes on to the test framework and fails the test.
std::string import_error(const std::string& text, import_options options) {
    try {
        import_beacon_log(text, "log.txt", options);
    } catch (const beacon_log_error& e) {
        return e.what();
    }
    return "(imported)";
}

TEST(beacon_log_import, refuses_a_run_it_cannot_drive) {
    const std::string empty_second = header + block("120", "8", "4", "0", "0") + closing + header + closing;
    // With default options it is the second run that is refused, so here the import takes the
    // later run, not the first.
    EXPECT_EQ(import_error(empty_second, {}),
              "log.txt:10: run 2 has no beacons: the plug-in logs a beacon only when the train passes it moving");
    // An empty second run does not matter when the first is the one asked for.
    EXPECT_EQ(import_error(empty_second, {1, 80.0}), "(imported)");
    EXPECT_EQ(import_error(empty_second, {3, 80.0}),
              "log.txt: there is no run 3; the log has 2 runs (korin-sim import --list shows them)");
    EXPECT_NE(import_error(two_runs, {1, 5.0}).find("line speed"), std::string::npos);
}

TEST(beacon_log_import, writes_each_beacon_once_with_its_fields_and_the_signals_they_imply) {
    const imported_scenario imported = import_beacon_log(two_runs, "route/log.txt", {1, 60.0});
    const scenario s = parse_scenario(imported.text, "imported.toml", {});

    // The beacon passed again at 121 m is kept once; the two at 450 m differ, so both stay,
    // a metre past the logged place, in the order passed.
    ASSERT_EQ(s.beacons.size(), 3u);
    EXPECT_EQ(s.beacons[0].at_m, 121.0);
    EXPECT_EQ(s.beacons[0].beacon.optional, 300045);
    EXPECT_EQ(s.beacons[1].at_m, 451.0);
    EXPECT_EQ(s.beacons[1].beacon.type, 0);
    EXPECT_EQ(s.beacons[1].beacon.signal, 0);
    EXPECT_EQ(s.beacons[1].beacon.distance_m, 600.0f);
    EXPECT_EQ(s.beacons[2].beacon.type, 3);
    EXPECT_EQ(s.beacons[2].beacon.signal, 2);  // its own field, not the section's
    ASSERT_EQ(imported.notes.size(), 2u);
    EXPECT_EQ(imported.notes[0], "line 15: the beacon of line 3 again at 121 m (the train reversed or stood on it): kept once");
    EXPECT_NE(imported.notes[1].find("line 21: gives signal 2 for the signal at 1051 m, the beacon of line 9 gives 0"),
              std::string::npos);

    // Both beacons reach the same signal; the first one's aspect is kept.
    ASSERT_EQ(s.sections.size(), 1u);
    // The beacons at 450 m stand at 451 in the scenario and give a distance of 600, so their
    // signal is at 451 + 600 = 1051. The beacon at 121 m has distance 0 and adds no section.
    EXPECT_EQ(s.sections[0].from_m, 1051.0);
    EXPECT_EQ(s.sections[0].aspect, 0);

    // Each beacon is decoded in a comment, and the drive covers the route.
    EXPECT_NE(imported.text.find("# ATS-P speed pattern 1: 45 km/h at 300 m (log line 3)"), std::string::npos);
    EXPECT_LT(s.train.start_m, 121.0);
    ASSERT_TRUE(s.end_m.has_value());
    EXPECT_GT(*s.end_m, 451.0);
    // The name takes the file name alone, without its folder.
    EXPECT_EQ(s.name, "log.txt, run 1");
    // Looks for a repeating action that cuts power at 60, the speed given in the options, which
    // shows that the option reached the driver.
    bool holds_line_speed = false;
    for (const driver_action& a : s.actions)
        holds_line_speed = holds_line_speed || (a.every && a.trigger == trigger_kind::speed_at_least &&
                                                a.trigger_value == 60.0 && a.power == 0);
    EXPECT_TRUE(holds_line_speed);
}

// Whatever a log's header and its file name hold (a line break, quotes, control
// characters, Shift_JIS), the imported scenario is one that run takes, and a route author's
// Shift_JIS note reads as Japanese in it.
TEST(beacon_log_import, writes_a_scenario_run_takes_whatever_the_log_and_its_name_hold) {
    // The bytes after the escape sequence are Shift_JIS while the text looked for below is UTF-8,
    // so the import has to convert the header and not just copy it.
    const std::string noted = "------------ korin.dll version : 1.10.07.0114.2353 today is Mon Mar 02 09:15:07 2026"
                              " \x1B[1m \x93\x63\x92\x86\n\n" +
                              block("120", "8", "4", "0", "300045") + closing;
    for (const std::string name : {"route\nlog.txt", "a \"quoted\" name\t\x1B.txt", "\x98\x48\x90\xFC.txt"}) {
        SCOPED_TRACE(name);
        const imported_scenario imported = import_beacon_log(noted, name, {});
        ASSERT_NO_THROW(parse_scenario(imported.text, "imported.toml", {}));
        EXPECT_NE(imported.text.find("田中"), std::string::npos);
    }
}

// Whatever the log holds, the scenario reads back: what a scenario cannot hold is left out,
// with a note and the import marked as not whole.
TEST(beacon_log_import, writes_only_what_a_scenario_reads) {
    const std::string good = block("120", "8", "4", "0", "300045");
    struct log_case {
        std::string name, log;
        bool whole;
        std::size_t beacons;
        std::string note;
    };
    std::string day_and_more = header;
    // 21 beacons, from 0 to 500000 m. A day at 5 m/s covers 86400 * 5 = 432000 m, so the one at
    // 425001 m is still reached and the one at 450001 m is not: 18 stay and 3 are left out.
    for (int at = 0; at <= 500000; at += 25000) day_and_more += block(std::to_string(at), "8", "4", "0", "300045");
    const log_case cases[]{
        {"a header that is no UTF-8, with a control character",
         "------------ korin.dll version : \xFF\xFE\x01 today\n\n" + good, true, 1, ""},
        {"a signal beyond the host's aspects", header + good + block("300", "8", "300", "0", "0"), false, 1,
         "line 9: ATS-P speed pattern"},
        {"a location beyond any line", header + good + block("2000000000", "8", "4", "0", "0"), false, 1,
         "its location is beyond 10000000 m"},
        {"a negative distance", header + good + block("300", "3", "0", "-5", "0"), false, 1, "its distance is not from 0"},
        {"a route longer than a day's drive", day_and_more, false, 18,
         "further than the longest drive (86400 s) reaches at the driver's 5 m/s: the 3 beacons from 450001 m on"},
    };
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.name);
        const imported_scenario imported = import_beacon_log(c.log, "log\x01.txt", {});
        EXPECT_EQ(imported.whole, c.whole);
        const scenario s = parse_scenario(imported.text, "imported.toml", {});
        EXPECT_EQ(s.beacons.size(), c.beacons);
        ASSERT_TRUE(s.end_m.has_value());
        EXPECT_LE(s.duration_ms, 86400000);
        // Starts true when the case names no note, and is otherwise set by the first note that
        // contains the text.
        bool noted = c.note.empty();
        for (const std::string& n : imported.notes) noted = noted || n.find(c.note) != std::string::npos;
        EXPECT_TRUE(noted) << c.note;
    }
}

TEST(beacon_log_import, lists_every_run) {
    std::istringstream log(two_runs);
    std::ostringstream listed;
    list_runs(log, "log.txt", listed);
    // The list shows the log as it is: 4 beacons with the repeated one counted, at their logged
    // places without the added metre. The two characters cut from the header are its line end and
    // the blank line.
    EXPECT_EQ(listed.str(),
              "run 1 (line 1): " + header.substr(0, header.size() - 2) + ": 4 beacons from 120 m to 450 m\n" +
                  "run 2 (line 28): " + header.substr(0, header.size() - 2) + ": 1 beacon at -35 m (no closing line)\n");
}

}  // namespace
}  // namespace korin::sim
