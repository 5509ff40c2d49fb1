// The ATS-P beacon log: written only into a "log.txt" the user has placed beside the
// plug-in, appended run after run, one block per beacon.
#include "ats_p/debug_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ats_p/ats_p2.h"
#include "ats_p/ats_p_latches.h"
#include "vocabulary/host_records.h"
#include "vocabulary/vehicle_status.h"
#include "platform/platform.h"

namespace korin {
namespace {

namespace fs = std::filesystem;

// Checks the log by driving it against real files in a temporary folder and comparing the result
// line by line. A test places log.txt first, since the log looks for it when it is constructed;
// beacons are then written, and the log is destroyed before the file is read, because the closing
// line comes with its destruction. The fixture's run() keeps that order for most cases. The last
// test goes through ats_p2 instead, to show which beacons the unit passes on to its log.
constexpr platform::local_date_time loaded_at{2026, 12, 18, 9, 5, 7, 5};
// The last field is the weekday counted from Sunday as 0, so 3 prints as Wed here and the 5 above
// as Fri. The one-digit day, hour and minute show the zero padding.
constexpr platform::local_date_time next_run{1980, 1, 2, 2, 3, 55, 3};
constexpr const char* closing = "------------ module unloaded.";

// A folder of its own for each test, standing for the plug-in's folder.
class debug_log_test : public ::testing::Test {
protected:
    debug_log_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string stem = std::string("korin_debug_log_") + info->name() + "_";
        // Another build's run may be using a folder of the same name at the same time.
        int n = 0;
        // create_directory returns false when the folder already exists, so the next number is
        // tried until one is newly made. Other failures throw, which keeps the loop from running
        // on.
        do {
            folder = fs::temp_directory_path() / (stem + std::to_string(n++));
        } while (!fs::create_directory(folder));
    }
    ~debug_log_test() override {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // With its trailing separator, as the plug-in's folder is handed over.
    std::string directory() const { return (folder / "").string(); }
    fs::path log_file() const { return folder / debug_log::file_name; }

    // In text mode, as the user's editor would have written it.
    void place_log_file(const std::string& content = "") const { std::ofstream(log_file()) << content; }

    // The file's lines; on Windows every line must end in CR LF.
    std::vector<std::string> lines() const {
        // Binary mode keeps the CR of each CR LF on Windows, where text mode would hide it from
        // the check below.
        std::ifstream in(log_file(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> result;
        std::size_t from = 0;
        // Takes the text between line feeds. Anything after the last line feed is not returned as
        // a line; the check after the loop reports it.
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
            std::string line = text.substr(from, end - from);
#ifdef _WIN32
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line " << result.size() + 1;
            // The CR is dropped once checked, so the expected lists are the same on both kinds of
            // platform.
            if (!line.empty() && line.back() == '\r') line.pop_back();
#else
            EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << result.size() + 1;
#endif
            result.push_back(line);
        }
        // Also holds for an empty file, where both sides are 0.
        EXPECT_EQ(from, text.size()) << "the file ends with a line end";
        return result;
    }

    // The lines of one run that logged these beacons at these locations.
    std::vector<std::string> run(const std::vector<host_beacon>& beacons,
                                 const std::vector<double>& locations,
                                 const platform::local_date_time& when = loaded_at) const {
        {
            // The inner block ends the log's life before lines() reads, so the closing line is in
            // the file.
            debug_log log(directory(), when);
            // Paired by index: locations must hold at least as many entries as beacons.
            for (std::size_t i = 0; i < beacons.size(); ++i) log.write_beacon(beacons[i], locations[i]);
        }
        return lines();
    }

    fs::path folder;
};

TEST_F(debug_log_test, header_names_the_module_version_and_load_time) {
    EXPECT_EQ(debug_log::header(loaded_at),
              "------------ korin.dll version : 1.10.07.0114.2353 today is Fri Dec 18 09:05:07 2026");
    EXPECT_EQ(debug_log::date_time_text(next_run), "Wed Jan 02 02:03:55 1980");
    // Fixed width through padding: 3 + 1 + 3 + 1 + 2 + 1 + 8 + 1 + 4 = 24 characters, without a
    // line end.
    EXPECT_EQ(debug_log::date_time_text(next_run).size(), 24u);
}

TEST_F(debug_log_test, one_run_with_one_beacon) {
    place_log_file();
    const std::vector<std::string> expected{
        debug_log::header(loaded_at),
        "",
        "---- called : ats_p2::do_passed_beacon location : 1234",
        "\ttype : 8",
        "\tsignal : 2",
        "\tdistance : 600",
        "\toptional : 250065",
        "",
        closing,
    };
    EXPECT_EQ(run({{8, 2, 600.0f, 250065}}, {1234.5}), expected);
}

TEST_F(debug_log_test, without_log_txt_nothing_is_ever_written) {
    {
        debug_log log(directory(), loaded_at);
        log.write_beacon({3, 0, 600.0f, 0}, 10.0);
        EXPECT_TRUE(fs::is_empty(folder)) << "no file is created";
        // Placed after the load: still not written to.
        place_log_file();
        // Whether to write was settled at construction, so a file that appears later stays empty,
        // without even a closing line.
        log.write_beacon({4, 0, 600.0f, 0}, 20.0);
    }
    EXPECT_TRUE(lines().empty());
    // The one entry is the file the test itself placed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Blocks in the order of the beacons; each block is five lines and an empty one.
TEST_F(debug_log_test, location_is_truncated_toward_zero) {
    // Values beyond 32 bits stop at the limits of the integer instead of wrapping, and -0.5 gives
    // "0" without a sign.
    const struct {
        double location_m;
        const char* text;
    } cases[] = {{234.9, "234"},          {-0.5, "0"}, {-234.9, "-234"}, {0.0, "0"}, {1.0e12, "2147483647"},
                 {-1.0e12, "-2147483648"}};
    std::vector<host_beacon> beacons;
    std::vector<double> locations;
    for (const auto& c : cases) {
        beacons.push_back({12, 0, 100.0f, 300});
        locations.push_back(c.location_m);
    }
    place_log_file();
    const std::vector<std::string> logged = run(beacons, locations);
    // Header and empty line, six lines for each beacon, then the closing line: six cases make 2 +
    // 36 + 1 = 39. Block i starts at index 2 + 6 * i, so the third starts at 14.
    ASSERT_EQ(logged.size(), 2 + 6 * std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(logged[2 + 6 * i],
                  std::string("---- called : ats_p2::do_passed_beacon location : ") + cases[i].text)
            << "at " << cases[i].location_m << " m";
}

TEST_F(debug_log_test, distance_in_six_significant_digits) {
    // The form of a default output stream: 123456.7 rounds to six digits as 123457, and from 1.0e6
    // on the exponent form takes over.
    const struct {
        float distance_m;
        const char* text;
    } cases[] = {{600.0f, "600"}, {50.5f, "50.5"},       {12.25f, "12.25"}, {-14.0f, "-14"},
                 {0.1f, "0.1"},   {123456.7f, "123457"}, {1.0e6f, "1e+06"}, {1234567.0f, "1.23457e+06"}};
    std::vector<host_beacon> beacons;
    std::vector<double> locations;
    for (const auto& c : cases) {
        beacons.push_back({3, 1, c.distance_m, -7});
        locations.push_back(100.0);
    }
    place_log_file();
    const std::vector<std::string> logged = run(beacons, locations);
    ASSERT_EQ(logged.size(), 2 + 6 * std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Offsets within a block: 0 is the call line, then type, signal, distance at 3, optional
        // at 4 and the empty line at 5.
        EXPECT_EQ(logged[2 + 6 * i + 3], std::string("\tdistance : ") + cases[i].text);
        EXPECT_EQ(logged[2 + 6 * i + 4], "\toptional : -7");
        EXPECT_EQ(logged[2 + 6 * i + 5], "");
    }
}

TEST_F(debug_log_test, runs_append_to_what_the_file_held) {
    // The text ends in a line feed, so the first header starts on a line of its own.
    place_log_file("route notes\n");
    { debug_log first(directory(), loaded_at); }
    {
        debug_log second(directory(), next_run);
        second.write_beacon({25, 0, 0.0f, 1}, 5.0);
    }
    const std::vector<std::string> expected{
        "route notes",
        debug_log::header(loaded_at),
        "",
        closing,
        debug_log::header(next_run),
        "",
        "---- called : ats_p2::do_passed_beacon location : 5",
        "\ttype : 25",
        "\tsignal : 0",
        "\tdistance : 0",
        "\toptional : 1",
        "",
        closing,
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(debug_log_test, a_folder_named_log_txt_is_harmless) {
    // A directory of that name exists but cannot be opened as a file; the log has to stay quiet
    // and not throw.
    fs::create_directory(log_file());
    {
        debug_log log(directory(), loaded_at);
        log.write_beacon({3, 0, 600.0f, 0}, 10.0);
    }
    EXPECT_TRUE(fs::is_directory(log_file()));
    EXPECT_TRUE(fs::is_empty(log_file()));
}

// The unit logs the beacons it acts on, where the train passed them.
TEST_F(debug_log_test, unit_logs_no_beacon_passed_at_a_stand) {
    place_log_file();
    const auto status = std::make_shared<vehicle_status>();
    const auto at = [&status](double location_m, float speed_kmh) {
        host_vehicle_state state{};
        state.location_m = location_m;
        state.speed_kmh = speed_kmh;
        status->take_host_state(state);
    };
    {
        ats_p_latches latches;
        // The unit lives in this block so that its log is closed before the file is read.
        ats_p2 unit(status, latches, directory(), loaded_at);
        at(100.0, 0.0f);
        unit.do_passed_beacon({3, 0, 600.0f, 0});
        // Slow backward running still counts as moving, so this beacon is logged, at 234.9 cut to
        // 234; the one passed at speed 0 leaves no block.
        at(234.9, -0.1f);
        unit.do_passed_beacon({4, 1, 50.5f, 0});
    }
    const std::vector<std::string> expected{
        debug_log::header(loaded_at),
        "",
        "---- called : ats_p2::do_passed_beacon location : 234",
        "\ttype : 4",
        "\tsignal : 1",
        "\tdistance : 50.5",
        "\toptional : 0",
        "",
        closing,
    };
    EXPECT_EQ(lines(), expected);
}

}  // namespace
}  // namespace korin
