// The scenario reader: what it takes from a file, and how it names a mistake.
#include "sim/drive/scenario.h"
#include "sim/drive/table_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korin::sim {
namespace {

const std::string train = "[train]\nunit_specification = \"UNITSPEC1400\\n\"\n";

// The name given here is the prefix the expected messages carry, as in "drive.toml:4: ...".
scenario parse(const std::string& text) { return parse_scenario(text, "drive.toml", {}); }

// Turns the outcome of a parse into text the cases can search. A drive that is wrongly accepted
// gives "(accepted)", which matches no expected message and shows up as such in the failure. Only
// scenario_error is caught, so an exception of another type escapes and fails the test.
std::string error_of(const std::string& text) {
    try {
        parse(text);
    } catch (const scenario_error& e) {
        return e.what();
    }
    return "(accepted)";
}

// The tables are written out of track order on purpose: the beacons stand at 300, 100 and 200 m in
// the text and are expected at 100, 200 and 300 m. The notch counts differ from the defaults of 8
// and 5, so a key that is read but dropped would be noticed.
TEST(scenario, takes_the_train_track_driver_and_expectations) {
    const scenario s = parse("name = \"run\"\nduration_s = 12.5\nframe_ms = 20\n" + train +
                             "brake_notches = 7\npower_notches = 4\nats_notch = 1\n"
                             "[[section]]\nfrom_m = 0\naspect = 3\n"
                             "[[section]]\nfrom_m = 900\naspect = 0\n"
                             "[[beacon]]\nat_m = 300\ntype = 0\ndistance_m = 600\n"
                             "[[beacon]]\nat_m = 100\ntype = 3\ndistance_m = 200\n"
                             "[[beacon]]\nat_m = 200\ntype = 8\nsignal = 5\noptional = 250065\n"
                             "[[action]]\nspeed_at_least_kmh = 40\npower = 0\nbrake = 2\n"
                             "[[action]]\npress = \"B1\"\nhold_s = 1\n"
                             "[[expect]]\nkind = \"sound\"\nname = \"ats_s_bell\"\nvalue = -1\nfrom_m = 300\nto_m = 400\n"
                             "match = \"any\"\n");
    EXPECT_EQ(s.name, "run");
    // Seconds in the file become whole milliseconds in the scenario: 12.5 s gives 12500.
    EXPECT_EQ(s.duration_ms, 12500);
    EXPECT_EQ(s.frame_ms, 20);
    EXPECT_EQ(s.train.vehicle.brake_notches, 7);
    EXPECT_EQ(s.train.vehicle.power_notches, 4);
    EXPECT_EQ(s.train.vehicle.ats_notch, 1);
    // Default notch tables have one entry per notch.
    EXPECT_EQ(s.train.acceleration_kmh_s.size(), 4u);
    EXPECT_EQ(s.train.deceleration_kmh_s.size(), 7u);

    // Beacons in track order; without an aspect of their own, that of the signal they
    // belong to: the section beginning at the signal.
    ASSERT_EQ(s.beacons.size(), 3u);
    // The type tells which beacon came first: type 3 is the one at 100 m, second in the file.
    EXPECT_EQ(s.beacons[0].beacon.type, 3);
    EXPECT_EQ(s.beacons[0].beacon.signal, 3);  // signal at 300 m: green section
    EXPECT_EQ(s.beacons[1].beacon.signal, 5);  // given
    EXPECT_EQ(s.beacons[1].beacon.optional, 250065);
    // Type 0 takes the next signal ahead, not the one distance_m away. From 300 m that is the
    // section starting at 900 m, and here the distance of 600 m happens to point to the same
    // place.
    EXPECT_EQ(s.beacons[2].beacon.signal, 0);  // signal at 900 m: red section
    // The distance is still handed on as given, even for a type whose signal is not looked up by
    // it.
    EXPECT_FLOAT_EQ(s.beacons[2].beacon.distance_m, 600.0f);

    ASSERT_EQ(s.actions.size(), 2u);
    EXPECT_EQ(s.actions[0].trigger, trigger_kind::speed_at_least);
    EXPECT_EQ(s.actions[0].trigger_value, 40.0);
    EXPECT_EQ(s.actions[0].brake, 2);
    // An action without a trigger key is valid and gets this trigger, so the press needs no at_s
    // or at_m.
    EXPECT_EQ(s.actions[1].trigger, trigger_kind::immediately);
    EXPECT_EQ(s.actions[1].press, 3);  // B1 is key number 3
    EXPECT_EQ(s.actions[1].hold_s, 1.0);

    ASSERT_EQ(s.expectations.size(), 1u);
    const expectation& e = s.expectations[0];
    EXPECT_EQ(e.kind, expectation_kind::sound);
    // The kind of range follows from the keys used: from_m and to_m make it a range of locations.
    EXPECT_EQ(e.range, range_kind::location_range);
    EXPECT_EQ(e.match, match_kind::any);
    EXPECT_EQ(e.from, 300.0);
    EXPECT_EQ(e.to, 400.0);
    EXPECT_EQ(e.line, 35);  // its [[expect]] header
}

// What the cut takes out of a text as repeated tables: the first line of each run, and the
// rest left for the parser line for line.
TEST(scenario, only_a_repeated_table_at_the_top_level_is_cut_out) {
    // One text and the 1-based lines on which its beacon runs must begin. An empty list means that
    // nothing may be cut and the whole text goes to the parser.
    struct case_ {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> beacon_runs;  // first lines
    };
    const case_ cases[]{
        {"tables apart from each other", "a = 1\n[[beacon]]\nat_m = 1\n[train]\nb = 2\n[[beacon]] # here\nat_m = 2\n", {2, 6}},
        {"side by side, in one run", "[[beacon]]\nat_m = 1\n\n  [[beacon]]\r\nat_m = 2\n", {1}},
        {"inside a multi-line string", "t = \"\"\"\n[[beacon]]\n\"\"\"\n[[beacon]]\n", {4}},
        {"a string's last quotes", "t = \"\"\"x\"\"\"\"\"\n[[beacon]]\n", {2}},
        {"inside a literal one", "t = '''\n[[beacon]]\n'''\n", {}},
        {"escaped quotes", "t = \"\\\"\\\"\\\"\"\n[[beacon]]\n", {2}},
        {"a quote in a comment", "t = 1 # \"\"\"\n[[beacon]]\n", {2}},
        {"inside an array", "t = [\n[[beacon]]\n]\n", {}},
        {"what follows the header", "[[beacon]] x = 1\n[[beacon.sub]]\n[[ beacon ]]\n", {}},
    };
    // Counts newlines, not lines, so a last line without a newline would not count. Each text here
    // ends with one.
    const auto lines_of = [](std::string_view text) { return std::count(text.begin(), text.end(), '\n'); };
    for (const case_& c : cases) {
        // The runs come back in the order of the names given: runs[0] holds the sections and
        // runs[1] the beacons. The bound of 1 << 20 bytes is far above the size of these texts, so
        // a run ends here only because of what the text holds.
        const cut_tables cut = cut_table_runs(c.text, {"section", "beacon"}, 1 << 20);
        std::vector<std::uint32_t> first_lines;
        std::size_t cut_bytes = 0;
        for (const table_run& run : cut.runs[1]) {
            first_lines.push_back(run.first_line);
            // The newlines of a run stay behind in the rest, so they do not count as cut. A run of
            // "[[beacon]]\n" has 11 bytes and one newline, which makes 10 bytes cut. With this
            // count the size check below holds to the byte.
            cut_bytes += run.text.size() - static_cast<std::size_t>(lines_of(run.text));
        }
        EXPECT_EQ(first_lines, c.beacon_runs) << c.what;
        // No text has a section, so a run found here would be a beacon filed under the wrong name.
        EXPECT_TRUE(cut.runs[0].empty()) << c.what;
        // Every line stays, only the cut ones emptied.
        EXPECT_EQ(lines_of(cut.rest), lines_of(c.text)) << c.what;
        // Together with the newline count, this shows that no byte is lost or doubled between the
        // runs and the rest. Lost newlines would shift the line numbers of the parser's messages.
        EXPECT_EQ(cut.rest.size() + cut_bytes, c.text.size()) << c.what;
    }
    // A run holds no more than its bound, unless one table is larger.
    const cut_tables small =
        cut_table_runs("[[beacon]]\nat_m = 1\n[[beacon]]\nat_m = 2\n[[beacon]]\nat_m = 3\n", {"beacon"}, 40);
    // Each table has 20 bytes: 11 for the header line and 9 for its key. Two make exactly 40,
    // which still fits the bound, and a third would make 60, so it opens a second run. Were the
    // count wrong, the indexing below would run past the end, hence ASSERT.
    ASSERT_EQ(small.runs[0].size(), 2u);
    EXPECT_EQ(small.runs[0][0].tables, 2u);
    EXPECT_EQ(small.runs[0][1].first_line, 5u);
}

// A route of many runs: each table keeps its own line, for its mistakes and its place; a
// mistake the cut cannot see (a table of the same name outside the runs) is the parser's.
TEST(scenario, a_long_route_is_read_run_by_run_with_its_own_lines) {
    // Three lines come before the first beacon, which is the 3 in the sums below.
    std::string text = "duration_s = 10\n" + train;
    const int beacons = 20000;  // far beyond one run
    // Four lines per beacon: a comment, the header and two keys. The comment puts each header on
    // the second line of its group.
    for (int i = 0; i < beacons; ++i)
        text += "# beacon " + std::to_string(i) + "\n[[beacon]]\nat_m = " + std::to_string(i) + "\ntype = 0\n";
    const scenario s = parse(text);
    ASSERT_EQ(s.beacons.size(), static_cast<std::size_t>(beacons));
    // The line of a beacon is that of its header. For the last one, number 19999, that is 3 + 4 *
    // 19999 + 2 = 80001.
    EXPECT_EQ(s.beacons.back().line, 3 + 4 * (beacons - 1) + 2);
    // The first line after the route, 80004, where the added text begins.
    const std::string last_line = std::to_string(3 + 4 * beacons + 1);
    // The faulty type is the third added line, 80006. A find from the end limited to position 0
    // matches only at the start of the message, so a result of 0 means the message begins with
    // this text.
    EXPECT_EQ(error_of(text + "[[beacon]]\nat_m = 1\ntype = -1\n").rfind("drive.toml:" + std::to_string(3 + 4 * beacons + 3) + ": ", 0), 0u);
    // The prefix stops after the line number, which leaves room for a column behind it, as in the
    // parser's "drive.toml:2:7:".
    EXPECT_EQ(error_of(text + "[beacon.x]\n").rfind("drive.toml:" + last_line, 0), 0u);
    // With no header before it, this key belongs to the last [[beacon]] in TOML, not to the top
    // level.
    EXPECT_EQ(error_of(text + "beacon = 1\n").rfind("drive.toml:" + last_line, 0), 0u);
}

TEST(scenario, names_file_line_and_key_of_each_mistake) {
    // A drive with one mistake and a part of the message it must raise. The message is searched
    // for, not compared whole, so a case may leave out the file and line or the end of a long
    // list.
    struct broken {
        std::string text;
        std::string message;
    };
    const broken cases[]{
        {"duration_s = 10\n[train\n", "drive.toml:2:7: not valid TOML"},
        {train, "drive.toml:1: key \"duration_s\": missing"},
        {"duration_s = 10\n", "key \"train\": missing"},
        {"duration_s = \"long\"\n" + train, "drive.toml:1: key \"duration_s\": expected a number, found string"},
        {"duration_s = 10\n" + train + "brake_notches = 2.5\n", "drive.toml:4: key \"train.brake_notches\": expected a whole number"},
        {"duration_s = 10\n" + train + "brake_notch = 8\n", "drive.toml:4: key \"train.brake_notch\": not a known key"},
        {"duration_s = 10\n" + train + "power_notches = 2\nacceleration_kmh_s = [1.0]\n",
         "drive.toml:5: key \"train.acceleration_kmh_s\": needs one value per power notch (2), has 1"},
        {"duration_s = 10\n[train]\n", "drive.toml:2: key \"train.unit_specification\": give the unit specification either"},
        {"duration_s = 10\n[train]\nunit_specification_file = \"no/such.cfg\"\n",
         "drive.toml:3: key \"train.unit_specification_file\": no/such.cfg: there is no such file"},
        {"duration_s = 10\n[train]\nunit_specification_file = \".\"\n",
         "drive.toml:3: key \"train.unit_specification_file\": .: is a folder, not a unit specification"},
#ifndef _WIN32
        // Never read: a device would give bytes without end.
        {"duration_s = 10\n[train]\nunit_specification_file = \"/dev/zero\"\n",
         "/dev/zero: is not a regular file (a device, a FIFO or a socket)"},
#endif
        {"duration_s = 10\n" + train + "[[beacon]]\nat_m = 5\n", "drive.toml:4: key \"beacon.type\": missing"},
        {"duration_s = 10\n" + train + "[[action]]\nat_s = 1\npress = \"X\"\n",
         "drive.toml:6: key \"action.press\": \"X\" is not a cab key"},
        {"duration_s = 10\n" + train + "[[action]]\nat_s = 1\nat_m = 4\npower = 1\n",
         "drive.toml:6: key \"action.at_m\": an action has one trigger"},
        {"duration_s = 10\n" + train + "[[action]]\nat_s = 1\n", "drive.toml:5: key \"action.at_s\": the action does nothing"},
        {"duration_s = 10\n" + train + "[[action]]\nat_s = 1\nhorn = false\n",
         "drive.toml:6: key \"action.horn\": horn = false does nothing"},
        // The driver's handles against the vehicle (8 brake notches and 5 power notches by default).
        {"duration_s = 10\n" + train + "[[action]]\nbrake = 99\n",
         "drive.toml:5: key \"action.brake\": 99 is out of range: must be from 0 to 9 (0 is released, 9 the emergency notch)"},
        {"duration_s = 10\n" + train + "power_notches = 3\n[[action]]\npower = 4\n",
         "key \"action.power\": 4 is out of range: must be from 0 to 3"},
        {"duration_s = 10\n" + train + "[[action]]\npower = -2\n", "key \"action.power\": -2 is out of range"},
        {"duration_s = 10\n" + train + "[[action]]\nreverser = 5\n",
         "key \"action.reverser\": 5 is out of range: must be from -1 to 1"},
        {"duration_s = 10\n" + train + "start_brake = 10\n", "key \"train.start_brake\": 10 is out of range"},
        {"duration_s = 10\n" + train + "start_reverser = 2\n", "key \"train.start_reverser\": 2 is out of range"},
        {"duration_s = 10\n" + train + "start_kmh = 1e30\n", "drive.toml:4: key \"train.start_kmh\": must be from -500 to 500 km/h"},
        {"duration_s = 10\n" + train + "start_kmh = -50\n", "key \"train.start_kmh\": a negative speed runs the train backwards"},
        {"duration_s = 10\n" + train + "start_kmh = 50\nstart_reverser = -1\n", "key \"train.start_kmh\": the train would run forwards"},
        {"duration_s = 10\nend_m = -5\n" + train, "drive.toml:2: key \"end_m\": the drive would end where it starts"},
        {"duration_s = 10\nend_m = 100\n" + train + "start_m = 200\n", "key \"end_m\": the drive would end where it starts"},
        {"duration_s = 10\n" + train + "[[section]]\nfrom_m = 0\naspect = -1\n",
         "drive.toml:6: key \"section.aspect\": -1 is out of range: must be from 0 to 255"},
        {"duration_s = 10\n" + train + "[[beacon]]\nat_m = 5\ntype = -3\n", "key \"beacon.type\": -3 is out of range"},
        {"duration_s = 10\n" + train + "[[beacon]]\nat_m = 5\ntype = 0\nsignal = 256\n", "key \"beacon.signal\": 256 is out of range"},
        {"duration_s = 10\n" + train + "[[beacon]]\nat_m = 5\ntype = 0\ndistance_m = -1\n",
         "key \"beacon.distance_m\": must be from 0"},
        // A name that stands for two entries, and indices korin does not write.
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"panel\"\nname = \"unit1\"\nvalue = 1\n",
         "drive.toml:6: key \"expect.name\": \"unit1\" names 2 panel entries, 41 and 51; give index = 41 or index = 51 instead"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"panel\"\nindex = 40\nvalue = 1\n",
         "drive.toml:6: key \"expect.index\": 40 is not a panel index korin writes; they are 0, 1,"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"sound\"\nname = \"ats_s_bell\"\nindex = 0\nvalue = 1\n",
         "key \"expect.index\": give the sound entry by name or by index, not both"},
        {"duration_s = 10\n" + train + "[[action]]\nspeed_at_least_kmh = -1\npower = 1\n",
         "key \"action.speed_at_least_kmh\": must be from 0 to 500 km/h"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"panel\"\nname = \"ats_bell\"\nvalue = 1\n",
         "drive.toml:6: key \"expect.name\": \"ats_bell\" is not a panel entry"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"every_entry_shown\"\nexcept_sound = [\"ats_s_work\"]\n",
         "drive.toml:6: key \"expect.except_sound\": \"ats_s_work\" is not a sound entry"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"event\"\nevent = \"braking\"\n",
         "drive.toml:6: key \"expect.event\": \"braking\" is not an event"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"ats_p_brake\"\n", "key \"expect.from_m\": ats_p_brake needs"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"no_emergency_brake\"\nat_s = 3\n",
         "drive.toml:6: key \"expect.at_s\": this expectation takes a range"},
        {"duration_s = 10\n" + train + "[[expect]]\nkind = \"handle\"\nname = \"power\"\nvalue = 1\nfrom_m = 9\nto_m = 2\n",
         "key \"expect.from_m\": the range ends before it starts"},
    };
    for (const broken& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(error_of(c.text).find(c.message), std::string::npos) << error_of(c.text);
    }
}

// The name unit1 alone is refused above because it stands for both 41 and 51. The index settles
// which is meant, and the entry's name is filled in from it.
TEST(scenario, an_expectation_names_an_entry_by_index) {
    const scenario s = parse("duration_s = 10\n" + train + "[[expect]]\nkind = \"panel\"\nindex = 51\nvalue = 1\n");
    ASSERT_EQ(s.expectations.size(), 1u);
    EXPECT_EQ(s.expectations[0].index, 51);
    EXPECT_EQ(s.expectations[0].name, "unit1");
}

// Green up to a signal at stop at 1500 m, then green again from 3000 m.
TEST(scenario, a_beacon_without_its_signal_tells_that_of_the_signal_it_belongs_to_by_its_type) {
    // The beacons are again out of track order in the text, with the one at 1420 m last. It gives
    // its own signal, which must win over the one its type would find.
    const scenario s = parse("duration_s = 10\n" + train +
                             "[[section]]\nfrom_m = 0\naspect = 4\n[[section]]\nfrom_m = 1500\naspect = 0\n"
                             "[[section]]\nfrom_m = 3000\naspect = 3\n"
                             // Types that do not use the distance: the signal the train approaches.
                             "[[beacon]]\nat_m = 1400\ntype = 4\n"
                             "[[beacon]]\nat_m = 1410\ntype = 0\ndistance_m = 2000\n"
                             "[[beacon]]\nat_m = 3100\ntype = 8\noptional = 100045\n"
                             // Types measured to their signal: the signal distance_m ahead.
                             "[[beacon]]\nat_m = 900\ntype = 3\ndistance_m = 600\n"
                             "[[beacon]]\nat_m = 1000\ntype = 5\ndistance_m = 100\n"
                             "[[beacon]]\nat_m = 1600\ntype = 50\ndistance_m = 1500\n"
                             "[[beacon]]\nat_m = 1420\ntype = 4\nsignal = 2\n");
    struct expected {
        double at_m;
        std::int32_t signal;
    };
    // In track order, as the scenario returns them. Measured types: 900 + 600 = 1500 reaches the
    // stop section (0), 1000 + 100 = 1100 is still in the first (4), and 1600 + 1500 = 3100 is in
    // the third (3). Other types take the next section start: from 1400 and 1410 m that is 1500 m
    // (0), although 1410 + 2000 would have given 3. At 3100 m no section lies ahead, so the one
    // the train is in holds (3).
    const expected cases[]{{900, 0}, {1000, 4}, {1400, 0}, {1410, 0}, {1420, 2}, {1600, 3}, {3100, 3}};
    // Must stop the test on a mismatch, as the loop uses the index of one list in the other.
    ASSERT_EQ(s.beacons.size(), std::size(cases));
    for (std::size_t i = 0; i < s.beacons.size(); ++i) {
        // Checked before the signal, so that a wrong order is not mistaken for a wrong lookup.
        EXPECT_EQ(s.beacons[i].at_m, cases[i].at_m);
        EXPECT_EQ(s.beacons[i].beacon.signal, cases[i].signal) << "beacon at " << cases[i].at_m;
    }
}

// The same action without the note is refused above with "the action does nothing"; the note is
// what makes it a deliberate wait.
TEST(scenario, an_action_with_only_a_trigger_and_a_note_is_a_pure_wait) {
    const scenario s = parse("duration_s = 10\n" + train + "[[action]]\nat_s = 3\nnote = \"wait at the platform\"\n");
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].trigger, trigger_kind::at_time);
    EXPECT_FALSE(s.actions[0].brake || s.actions[0].power || s.actions[0].reverser || s.actions[0].horn);
}

TEST(scenario, the_built_in_drive_reads_and_expects_something) {
    const scenario s = default_scenario();
    // A drive without expectations would run and check nothing, so reading without an error is not
    // enough.
    EXPECT_FALSE(s.expectations.empty());
    EXPECT_FALSE(s.beacons.empty());
    EXPECT_NE(s.source.find("built in"), std::string::npos);
}

// on_event waits for a protection event; every makes an event or speed trigger a reaction,
// whose after_s is a delay rather than a trigger of its own.
TEST(scenario, event_triggers_and_reactions) {
    const scenario s = parse("duration_s = 10\n" + train +
                             "[[action]]\non_event = \"warning\"\nby = \"ATS-S\"\nevery = true\nafter_s = 1.5\npress = \"S\"\n"
                             "[[action]]\non_event = \"release\"\npower = 3\n"
                             "[[action]]\nspeed_at_most_kmh = 0\nevery = true\npress = \"B1\"\n");
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].trigger, trigger_kind::on_event);
    EXPECT_EQ(s.actions[0].event, event_kind::warning);
    EXPECT_EQ(s.actions[0].event_by, event_source::ats_s);
    EXPECT_TRUE(s.actions[0].every);
    // The action keeps on_event as its trigger and holds the 1.5 s apart from it.
    EXPECT_EQ(s.actions[0].delay_s, 1.5);
    // Without a by key the source stays unset; none is filled in.
    EXPECT_EQ(s.actions[1].event_by, std::nullopt);
    EXPECT_FALSE(s.actions[1].every);
    EXPECT_EQ(s.actions[2].trigger, trigger_kind::speed_at_most);
    EXPECT_TRUE(s.actions[2].every);

    const std::string action = "duration_s = 10\n" + train + "[[action]]\npower = 1\n";
    // When two triggers are given, the message names the later one, on_event, and mentions the one
    // already there. A time, or no trigger at all, cannot be combined with every, which goes only
    // with events and speeds.
    const std::pair<std::string, std::string> cases[]{
        {"on_event = \"braking\"\n", "drive.toml:6: key \"action.on_event\": \"braking\" is not an event; the events are"},
        {"on_event = \"warning\"\nby = \"ATS\"\n", "drive.toml:7: key \"action.by\": \"ATS\" is not a source"},
        {"at_m = 5\non_event = \"warning\"\n", "key \"action.on_event\": an action has one trigger; at_m is given already"},
        {"by = \"EB\"\n", "key \"action.by\": names the source of an on_event trigger"},
        {"at_s = 3\nevery = true\n", "key \"action.every\": repeats an on_event, speed_at_least_kmh or speed_at_most_kmh"},
        {"every = true\n", "key \"action.every\": repeats an on_event"},
    };
    for (const auto& [keys, message] : cases) {
        SCOPED_TRACE(keys);
        EXPECT_NE(error_of(action + keys).find(message), std::string::npos) << error_of(action + keys);
    }
}

}  // namespace
}  // namespace korin::sim
