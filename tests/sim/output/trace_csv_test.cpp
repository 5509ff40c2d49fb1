// The CSV trace: its columns, one row per frame, and number text that is the same in
// every build and locale, since the traces of different builds are compared byte for byte.
#include "sim/output/trace_csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace korin::sim {
namespace {

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string csv_of(const drive_record& record) {
    std::ostringstream out;
    write_trace_csv(record, out);
    return out.str();
}

// The lines of a trace without the final empty piece after the last '\n'.
std::vector<std::string> lines_of(const std::string& csv) {
    // The check on the last piece is not fatal. Without the final line end, pop_back removes a
    // real row and the callers' line counts come out one short.
    std::vector<std::string> lines = split(csv, '\n');
    EXPECT_EQ(lines.back(), "") << "the trace must end with a line end";
    lines.pop_back();
    return lines;
}

std::size_t column(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    // A missing name fails the test without stopping it: the caller gets 0 and goes on with the
    // time_ms cell.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

frame_sample sample(std::int32_t time_ms, double location_m, float speed_kmh) {
    frame_sample f;
    f.time_ms = time_ms;
    f.location_m = location_m;
    f.speed_kmh = speed_kmh;
    return f;
}

// Nine leading columns, then one for each row of panel::rows and one for each row of sound::rows,
// so a row added to the panel table shifts all the sound columns.
constexpr std::size_t column_count = 9 + panel::rows.size() + sound::rows.size();

TEST(trace_csv, header_names_every_column_by_index_and_name) {
    // A record without frames still gives the header line, and nothing after it.
    const std::vector<std::string> lines = lines_of(csv_of(drive_record{}));
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> header = split(lines[0], ',');
    ASSERT_EQ(header.size(), column_count);
    const std::vector<std::string> leading{"time_ms",      "location_m",   "speed_kmh",
                                           "brake",        "power",        "reverser",
                                           "driver_brake", "driver_power", "driver_reverser"};
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 9), leading);
    EXPECT_EQ(header[9], "panel.0.ats_s_power");
    EXPECT_EQ(header[9 + panel::rows.size()], "sound.0.ats_s_bell");
    EXPECT_EQ(header.back(), "sound.232.bm_loop");
    // unit1 feeds panel 41 and 51: the index keeps the two columns apart.
    column(header, "panel.41.unit1");
    column(header, "panel.51.unit1");
    column(header, "panel.60.321_bc_pressure");
    // column stops at the first match, so a repeated name would hide the later column from every
    // lookup; comparing all pairs rules that out.
    for (std::size_t i = 0; i < header.size(); ++i)
        for (std::size_t j = i + 1; j < header.size(); ++j) EXPECT_NE(header[i], header[j]);
}

TEST(trace_csv, one_row_per_frame_with_each_value_under_its_column) {
    drive_record record;
    for (std::int32_t i = 0; i < 3; ++i) {
        frame_sample f = sample(i * 20, i * 0.25, 1.5f * static_cast<float>(i));
        // Brake, power and reverser in that order; the fourth value has no column in the expected
        // header.
        f.commands = {4 + i, 2, 1, 0};
        // The driver's handles beside the plug-in's commands, which differ from them.
        f.driver_brake = 1 + i;
        f.driver_power = 5;
        f.driver_reverser = -1;
        // k is the position in panel::rows, not the panel index named in the header: in the last
        // frame, with i = 2, position 16 holds 100 * 2 + 16 = 216, expected under panel.41.
        for (std::size_t k = 0; k < f.panel.size(); ++k) f.panel[k] = static_cast<std::int32_t>(100 * i + k);
        // The unsigned k makes the subtraction wrap around in std::size_t, and the cast brings the
        // negative number back: i = 2 and k = 9 give -2000 - 9 = -2009.
        for (std::size_t k = 0; k < f.sound.size(); ++k) f.sound[k] = static_cast<std::int32_t>(-1000 * i - k);
        record.frames.push_back(f);
    }
    const std::vector<std::string> lines = lines_of(csv_of(record));
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> header = split(lines[0], ',');
    // The frame with i = 2: time 2 * 20 = 40, location 2 * 0.25 = 0.5, speed 1.5 * 2 = 3, brake 4
    // + 2 = 6.
    const std::vector<std::string> last = split(lines[3], ',');
    ASSERT_EQ(last.size(), column_count);
    EXPECT_EQ(last[column(header, "time_ms")], "40");
    EXPECT_EQ(last[column(header, "location_m")], "0.5");
    EXPECT_EQ(last[column(header, "speed_kmh")], "3");
    EXPECT_EQ(last[column(header, "brake")], "6");
    EXPECT_EQ(last[column(header, "power")], "2");
    EXPECT_EQ(last[column(header, "reverser")], "1");
    EXPECT_EQ(last[column(header, "driver_brake")], "3");
    EXPECT_EQ(last[column(header, "driver_power")], "5");
    EXPECT_EQ(last[column(header, "driver_reverser")], "-1");
    // panel::rows[16] is index 41 (unit1), [19] is 51 (unit1 again), sound::rows[9] is 102.
    EXPECT_EQ(last[column(header, "panel.41.unit1")], "216");
    EXPECT_EQ(last[column(header, "panel.51.unit1")], "219");
    EXPECT_EQ(last[column(header, "sound.102.ats_p_chime")], "-2009");
}

struct number_case {
    double location_m;
    float speed_kmh;
    std::int32_t time_ms;
    std::string location_text;
    std::string speed_text;
    std::string time_text;
};

TEST(trace_csv, numbers_in_shortest_fixed_form) {
    // Not-a-number loses its sign in the text while infinity keeps it. One third shows the two
    // precisions: sixteen digits for the double, eight for the float.
    const std::vector<number_case> cases{
        {0.5, 0.5f, 0, "0.5", "0.5", "0"},
        {12.25, 12.25f, 20, "12.25", "12.25", "20"},
        {600.0, 600.0f, 600, "600", "600", "600"},
        {-3.75, -7.5f, -20, "-3.75", "-7.5", "-20"},
        // An exponent would be shorter for these; the columns stay in plain decimals.
        {100000.0, 100000.0f, 100000, "100000", "100000", "100000"},
        {123456789.125, 1e7f, std::numeric_limits<std::int32_t>::max(), "123456789.125", "10000000",
         "2147483647"},
        {0.0001, 0.0001f, std::numeric_limits<std::int32_t>::min(), "0.0001", "0.0001", "-2147483648"},
        // A float speed is written as a float: 0.1f, not its double 0.10000000149011612.
        {0.1, 0.1f, 1, "0.1", "0.1", "1"},
        // The sign of zero is kept: the plug-in tells a standing train by its speed.
        {-0.0, -0.0f, 0, "-0", "-0", "0"},
        {1.0 / 3.0, 1.0f / 3.0f, 1, "0.3333333333333333", "0.33333334", "1"},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1, "nan", "inf",
         "1"},
        {-std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 1, "nan", "-inf",
         "1"},
    };
    drive_record record;
    for (const number_case& c : cases) record.frames.push_back(sample(c.time_ms, c.location_m, c.speed_kmh));
    const std::vector<std::string> lines = lines_of(csv_of(record));
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<std::string> cells = split(lines[i + 1], ',');
        // A comma inside a number would add a cell and shift the rest, so the count is settled
        // before cells are read by position.
        ASSERT_EQ(cells.size(), column_count);
        EXPECT_EQ(cells[0], cases[i].time_text);
        EXPECT_EQ(cells[1], cases[i].location_text);
        EXPECT_EQ(cells[2], cases[i].speed_text);
    }
}

TEST(trace_csv, locations_read_back_to_the_same_double) {
    // These include the smallest and the largest double, and 2^53 + 1, which no double can hold:
    // that literal is already 9007199254740992 here, and this is what must come back.
    const std::vector<double> awkward{0.1 + 0.2, 2.0 / 3.0, 1234.5678901234567, 5e-324, 1e-7,
                                      9007199254740993.0, -0.000123456789, 1.7976931348623157e308};
    drive_record record;
    for (double v : awkward) record.frames.push_back(sample(0, v, 0.0f));
    const std::vector<std::string> lines = lines_of(csv_of(record));
    ASSERT_EQ(lines.size(), awkward.size() + 1);
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        // A copy, because the vector from split is gone after this statement while the pointers
        // below still need the text.
        const std::string cell = split(lines[i + 1], ',')[1];
        // from_chars accepts an exponent too, so reading the number back would not reveal one.
        EXPECT_EQ(cell.find_first_of("eE"), std::string::npos) << cell;
        double back = 0.0;
        const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), back);
        // from_chars stops at the first character it cannot use; ending at the cell's end shows
        // that the whole text was the number.
        EXPECT_EQ(r.ptr, cell.data() + cell.size()) << cell;
        EXPECT_EQ(back, awkward[i]) << cell;
    }
}

// A stream locale with a decimal comma and digit grouping, as some users' systems have.
struct comma_numbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character of value 3, not the digit '3': groups of three, so this locale would turn
    // 1000000 into 1.000.000.
    std::string do_grouping() const override { return "\3"; }
};

TEST(trace_csv, same_bytes_whatever_the_stream_locale_and_only_lf_line_ends) {
    drive_record record;
    for (std::int32_t i = 0; i < 50; ++i) {
        // Large enough and with fractions, so that both grouping and the decimal comma would show:
        // 1234.5 would come out as 1.234,5.
        frame_sample f = sample(i * 20 + 1000000, 1234.5 + i * 0.7, 60.25f + static_cast<float>(i));
        f.commands = {i % 9, 1000 + i, -1, 0};
        f.sound.fill(-10000);
        record.frames.push_back(f);
    }
    const std::string plain = csv_of(record);
    std::ostringstream localized;
    // The locale takes ownership of the facet and deletes it, so this new needs no delete.
    localized.imbue(std::locale(std::locale::classic(), new comma_numbers));
    write_trace_csv(record, localized);
    EXPECT_EQ(localized.str(), plain);
    EXPECT_EQ(csv_of(record), plain);
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    EXPECT_EQ(plain.find(' '), std::string::npos);
    // The leading line end ties the match to the start of a row. It is frame 0: brake 0 % 9 = 0,
    // power 1000 + 0.
    EXPECT_NE(plain.find("\n1000000,1234.5,60.25,0,1000,-1,"), std::string::npos);
    EXPECT_EQ(lines_of(plain).size(), 51u);
}

}  // namespace
}  // namespace korin::sim
