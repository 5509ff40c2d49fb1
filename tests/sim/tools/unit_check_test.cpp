// The unit specification check: the notes and warnings it gives a vehicle author for each
// silent mistake, and that it never changes what the plug-in takes.
#include "sim/tools/unit_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korin::sim {
namespace {

// Feeds short unit specifications to check_unit_text and compares the diagnostics as text, then
// the values and rows of the report. Most texts come from file, which puts the body under a right
// first line and adds these seven timings, so that the file is accepted and the diagnostics are
// about the body alone. Cases on the timings themselves write the whole file out. The constants
// are built from top to bottom at start-up, and accepted_cases calls file, so the timings must
// stay defined above it.
const std::string timings =
    "#P1_TIMING\n0\n#P2_TIMING\n0\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n#P7_TIMING\n0\n";

// The body stands on lines 2 on, the seven timings after it.
std::string file(const std::string& body) { return "UNITSPEC1400\n" + body + timings; }

// Keeps the report's order and turns each diagnostic into the line a user reads, with "note" or
// "warning" and the line number in front. A change of severity or of line therefore fails a case
// just as a change of wording does.
std::vector<std::string> diagnostics_of(const unit_check_report& report) {
    std::vector<std::string> out;
    for (const unit_diagnostic& d : report.diagnostics) out.push_back(diagnostic_text(d));
    return out;
}

// One specification and what the check says of it. The diagnostics are the full list in order, so
// an empty one means that the check must stay silent.
struct check_case {
    const char* name;
    // The whole file, first line included, because the line numbers in the diagnostics count from
    // there.
    std::string text;
    std::vector<std::string> diagnostics;
};

const std::vector<check_case> accepted_cases{
    {"a clean file", file("#P2_MAX_SPEED\n120\n#EB\n1\n#LB_ON_BASETIME\n400\n"), {}},
    {"a maximum speed beyond a double",
     file("#P2_MAX_SPEED\n1e999\n"),
     {"note: line 3: \"1e999\" is out of range for a number; it reads as 0",
      "warning: line 3: a maximum speed of 0 km/h: ATS-P brakes whenever the train moves"}},
    {"a maximum speed that is not a number",
     file("#P2_MAX_SPEED\nnan\n"),
     {"note: line 3: \"nan\" is not a plain number; it reads as 0",
      "warning: line 3: a maximum speed of 0 km/h: ATS-P brakes whenever the train moves"}},
    {"a negative maximum speed",
     file("#P2_MAX_SPEED\n-50\n"),
     {"warning: line 3: a maximum speed of -50 km/h: ATS-P brakes whenever the train moves"}},
    {"a maximum speed within the release margin",
     file("#P2_MAX_SPEED\n0.5\n"),
     {"warning: line 3: a maximum speed of 0.5 km/h: ATS-P brakes as soon as the train is faster, and releases "
      "only at a stand"}},
    {"a tiny maximum speed",
     file("#P2_MAX_SPEED\n1e-50\n"),
     {"warning: line 3: a maximum speed of 1e-50 km/h: ATS-P brakes as soon as the train is faster, and releases "
      "only at a stand"}},
    {"a maximum speed at the release margin",
     file("#P2_MAX_SPEED\n10\n"),
     {"warning: line 3: a maximum speed of 10 km/h: ATS-P brakes as soon as the train is faster, and releases "
      "only at a stand"}},
    {"a maximum speed just above the release margin", file("#P2_MAX_SPEED\n10.5\n"), {}},
    {"a turn-off speed beyond single precision",
     file("#ELECTRICBRAKE_TURN_OFF_SPEED\n1e39\n"),
     {"note: line 3: \"1e39\" is too large for this key (single precision, at most 3.4e38); it reads as 0"}},
    {"a turn-off speed below single precision",
     file("#ELECTRICBRAKE_TURN_OFF_SPEED\n1e-50\n"),
     {"note: line 3: \"1e-50\" is too small for this key (single precision); it reads as 0"}},
    {"a base time beyond a whole number",
     file("#LB_ON_BASETIME\n2147483648\n"),
     {"note: line 3: \"2147483648\" is out of range for a whole number (-2147483648 to 2147483647); it reads as 0",
      "warning: line 3: a line-breaker closing time of 0 ms: the line breakers close the moment power or the "
      "electric brake is called for, with no delay"}},
    {"a negative closing time",
     file("#LB_ON_BASETIME\n-400\n"),
     {"warning: line 3: a line-breaker closing time of -400 ms: the line breakers close the moment power or the "
      "electric brake is called for, with no delay"}},
    {"a zero opening time",
     file("#LB_OFF_BASETIME\n0\n"),
     {"warning: line 3: a line-breaker opening time of 0 ms: the line breakers open the moment the call ends, "
      "with no delay"}},
    {"the shortest base times that still delay", file("#LB_ON_BASETIME\n1\n#LB_OFF_BASETIME\n1\n"), {}},
    {"a turn-on notch of 0",
     file("#ELECTRICBRAKE_TURN_ON_NOTCH\n0\n"),
     {"warning: line 3: electric-brake turn-on notch 0: power is cut even with the brake released, so the train "
      "cannot start"}},
    {"a turn-on notch that is not a number",
     file("#ELECTRICBRAKE_TURN_ON_NOTCH\none\n"),
     {"note: line 3: \"one\" is not a plain whole number; it reads as 0",
      "warning: line 3: electric-brake turn-on notch 0: power is cut even with the brake released, so the train "
      "cannot start"}},
    {"a misspelled key", file("#P2_MAXSPEED\n120\n"),
     {"note: line 2: \"#P2_MAXSPEED\" is not a key; ignored (did you mean #P2_MAX_SPEED?)"}},
    {"a misspelled key in lower case", file("#lb_off_basetme\n100\n"),
     {"note: line 2: \"#lb_off_basetme\" is not a key; ignored (did you mean #LB_OFF_BASETIME?)"}},
    {"an unknown key", file("#FOO\n1\n"), {"note: line 2: \"#FOO\" is not a key; ignored"}},
    {"a key with a trailing blank", file("#EB \n1\n"),
     {"note: line 2: \"#EB \" is not the key #EB (a key stands alone on its line, upper case); ignored"}},
    {"an empty value line", file("#EB\n\n"), {"note: line 3: the value line of #EB is empty; it reads as 0"}},
    {"a key whose value line is the next key",
     file("#EB\n#P2_MAX_SPEED\n120\n"),
     {"note: line 3: the value line of #EB is the key \"#P2_MAX_SPEED\"; #EB reads as 0 (the line under a key "
      "is always its value)"}},
    {"a key given twice", file("#LB_ON_BASETIME\n350\n#LB_ON_BASETIME\n500\n"),
     {"note: line 4: #LB_ON_BASETIME again; only the first, on line 2, counts"}},
    {"timings out of order with different values",
     "UNITSPEC1400\n#P2_TIMING\n20\n#P1_TIMING\n10\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n"
     "#P7_TIMING\n0\n",
     {"warning: line 2: #P2_TIMING gives the timing of notch 1: timings count in file order, so notch 1 takes "
      "20 km/h, not the 10 km/h of #P1_TIMING",
      "warning: line 4: #P1_TIMING gives the timing of notch 2: timings count in file order, so notch 2 takes "
      "10 km/h, not the 20 km/h of #P2_TIMING"}},
    {"timings out of order with the same values",
     "UNITSPEC1400\n#P2_TIMING\n0\n#P1_TIMING\n0\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n"
     "#P7_TIMING\n0\n",
     {"note: line 2: #P2_TIMING gives the timing of notch 1: timings count in file order",
      "note: line 4: #P1_TIMING gives the timing of notch 2: timings count in file order"}},
    {"a timing key twice instead of another",
     "UNITSPEC1400\n#P1_TIMING\n5\n#P1_TIMING\n5\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n"
     "#P7_TIMING\n0\n",
     {"warning: line 4: #P1_TIMING gives the timing of notch 2: timings count in file order, so notch 2 takes "
      "5 km/h"}},
    {"an eighth timing key", file("") + "#P1_TIMING\n5\n", {"note: line 16: an eighth or later timing key; ignored"}},
    {"a negative timing",
     "UNITSPEC1400\n#P1_TIMING\n-5\n#P2_TIMING\n0\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n"
     "#P7_TIMING\n0\n",
     {"note: line 3: notch 1's timing of -5 km/h is below 0: notch progression never acts in notch 1, as with 0"}},
    // What a Japanese keyboard or an IME makes of a value or a key, in UTF-8 and in Shift_JIS.
    {"full-width digits", file("#P2_MAX_SPEED\n１２０\n"),
     {"note: line 3: \"１２０\" is written in full-width characters; write it in half-width as 120; it reads as 0",
      "warning: line 3: a maximum speed of 0 km/h: ATS-P brakes whenever the train moves"}},
    {"full-width digits in Shift_JIS", file("#P2_MAX_SPEED\n\x82\x50\x82\x51\x82\x4F\n"),
     {"note: line 3: \"１２０\" is written in full-width characters; write it in half-width as 120; it reads as 0",
      "warning: line 3: a maximum speed of 0 km/h: ATS-P brakes whenever the train moves"}},
    {"a full-width digit beside a half-width point", file("#ELECTRICBRAKE_TURN_OFF_SPEED\n５.０\n"),
     {"note: line 3: \"５.０\" is written in full-width characters; write it in half-width as 5.0; it reads as 0"}},
    {"a full-width minus", file("#LB_OFF_BASETIME\n－５\n"),
     {"note: line 3: \"－５\" is written in full-width characters; write it in half-width as -5; it reads as 0",
      "warning: line 3: a line-breaker opening time of 0 ms: the line breakers open the moment the call ends, "
      "with no delay"}},
    {"a tab after the number, shown", file("#LB_OFF_BASETIME\n200\t\n"),
     {"note: line 3: \"200\\t\": a blank or tab follows the number; remove it; it reads as 0",
      "warning: line 3: a line-breaker opening time of 0 ms: the line breakers open the moment the call ends, "
      "with no delay"}},
    {"a key in full-width letters", file("＃ＥＢ\n1\n"),
     {"note: line 2: \"＃ＥＢ\" is the key #EB written in full-width characters; write keys in "
      "half-width, upper case; ignored"}},
    {"a key in lower case", file("#eb\n1\n"),
     {"note: line 2: \"#eb\" is not the key #EB (a key stands alone on its line, upper case); ignored"}},
    {"a key with a full-width space", file("#EB　\n1\n"),
     {"note: line 2: \"#EB　\" is the key #EB with a full-width space; a key stands alone on its line, so "
      "remove the space; ignored"}},
    {"a key with a full-width space in Shift_JIS", file("#EB\x81\x40\n1\n"),
     {"note: line 2: \"#EB　\" is the key #EB with a full-width space; a key stands alone on its line, so "
      "remove the space; ignored"}},
    {"a key and its value on one line", file("#P2_MAX_SPEED 100\n"),
     {"note: line 2: \"#P2_MAX_SPEED 100\" is the key #P2_MAX_SPEED with its value on the same line; write 100 "
      "alone on the next line; ignored"}},
    {"a Shift_JIS note quoted as itself", file("# \x92\x8D\x88\xD3\n"),
     {"note: line 2: \"# 注意\" is not a key; ignored"}},
    {"free text is no mistake", file("The train's parameters.\n  # but a hash line is checked\n"),
     {"note: line 3: \"  # but a hash line is checked\" is not a key; ignored"}},
};

// Notes and warnings alike leave the file accepted; what is refused is tested further down.
TEST(unit_check, tells_each_silent_mistake_and_its_consequence) {
    for (const check_case& c : accepted_cases) {
        SCOPED_TRACE(c.name);
        const unit_check_report report = check_unit_text(c.text);
        // A refused file stops the whole test here, and the cases after it are not run.
        ASSERT_TRUE(report.reading.parsed);
        // The whole lists are compared, so one diagnostic too many or in another place fails as
        // surely as one left out.
        EXPECT_EQ(diagnostics_of(report), c.diagnostics);
    }
}

TEST(unit_check, warnings_leave_the_values_as_the_plugin_reads_them) {
    const std::string text = file("#P2_MAX_SPEED\n-50\n#ELECTRICBRAKE_TURN_ON_NOTCH\n0\n#LB_ON_BASETIME\n-400\n");
    const unit_check_report report = check_unit_text(text);
    ASSERT_TRUE(report.reading.parsed);
    EXPECT_EQ(report.warnings(), 3u);
    // The plug-in's reading is taken from parse_unit_specification on the same text. The fixed
    // values below then make sure that the two do not merely agree on a wrong one.
    EXPECT_EQ(report.reading.parsed->p2_max_speed_kmh, parse_unit_specification(text).parsed->p2_max_speed_kmh);
    EXPECT_EQ(report.reading.parsed->p2_max_speed_kmh, -50.0);
    EXPECT_EQ(report.reading.parsed->electric_brake_on_notch, 0);
    EXPECT_EQ(report.reading.parsed->lb_on_base_time_ms, -400);
    // The text gives ten keys, three in the body and seven timings, so 13 rows means that settings
    // without a key are listed too. The count is asserted because row 12 is read below.
    ASSERT_EQ(report.rows.size(), 13u);
    EXPECT_EQ(report.rows[1].value, "-50 km/h");
    EXPECT_EQ(report.rows[1].from, "line 3");
    // A setting the text does not give is marked as a default, so an author can tell it from a
    // value that was read.
    EXPECT_EQ(report.rows[12].from, "default (no key)");
}

TEST(unit_check, a_refused_file_still_names_the_near_miss) {
    // The misspelled seventh timing key is why only six count.
    const unit_check_report refused = check_unit_text(
        "UNITSPEC1400\n#P1_TIMING\n0\n#P2_TIMING\n0\n#P3_TIMING\n0\n#P4_TIMING\n0\n#P5_TIMING\n0\n#P6_TIMING\n0\n"
        "#P7_TIMNG\n0\n");
    EXPECT_FALSE(refused.reading.parsed);
    // With no accepted reading there are no values to show, so the table stays empty while the
    // diagnostics are still given.
    EXPECT_TRUE(refused.rows.empty());
    // This one note is all that is said in the diagnostics: they name the likely cause and do not
    // repeat that the file was refused.
    EXPECT_EQ(diagnostics_of(refused),
              std::vector<std::string>{"note: line 14: \"#P7_TIMNG\" is not a key; ignored (did you mean #P7_TIMING?)"});

    // A key without a value line at the end: refused, and nothing read past it.
    EXPECT_FALSE(check_unit_text(file("") + "#EB").reading.parsed);
    // Here the key at the end is a timing, and there are too few timings as well. The case above
    // has all seven, so there the lack of a value line is enough by itself to refuse the file.
    EXPECT_FALSE(check_unit_text("UNITSPEC1400\n#P1_TIMING").reading.parsed);

    // A wrong first line: the whole file is off, so no notes.
    const unit_check_report wrong = check_unit_text("\xEF\xBB\xBFUNITSPEC1400\n#FOO\n" + timings);
    EXPECT_FALSE(wrong.reading.parsed);
    // #FOO would draw a note in an accepted file, as the table above shows, so an empty list
    // proves that the lines below a wrong first line are not reported on.
    EXPECT_TRUE(wrong.diagnostics.empty());
}

}  // namespace
}  // namespace korin::sim
