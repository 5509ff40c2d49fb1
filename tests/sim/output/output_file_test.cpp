// Output files: the old file stands until the new one is complete, nothing is written
// where it cannot be, and no output may take the place of an input or of another output.
#include "sim/output/output_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace korin::sim {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own, removed at the end.
class folder_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The tick count sets this folder's name apart from other tests', so files() counts only
        // what the test itself made.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("korin-output-test-" + std::to_string(stamp));
        fs::create_directory(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before its path is returned.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }
    std::string text_of(const fs::path& path) const {
        // A file that cannot be opened gives an empty text, not an error.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t files() const {
        std::size_t n = 0;
        // Counts direct entries only: a subfolder is one, whatever it contains.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++n;
        return n;
    }
    std::string error_of(const fs::path& path) const {
        try {
            // Opened but never committed; only an output_error is turned into text, and any other
            // exception fails the test.
            output_file out(path);
        } catch (const output_error& e) {
            return e.what();
        }
        return "(opened)";
    }

    fs::path folder_;
};

using output_file_test = folder_fixture;

TEST_F(output_file_test, the_old_file_stands_until_the_new_one_is_committed) {
    const fs::path trace = file("trace.csv", "old");
    {
        // The inner scope matters: the destructor must have run before the files are counted
        // again.
        output_file out(trace);
        out.stream() << "new";
        out.spool() << "waiting";  // the spool lies beside the temporary file
        // The three are the old trace.csv, the temporary file and the spool.
        EXPECT_EQ(files(), 3u);
        EXPECT_EQ(text_of(trace), "old");
        out.commit();
    }
    EXPECT_EQ(text_of(trace), "new");
    EXPECT_EQ(files(), 1u) << "the temporary file or the spool is left behind";

    {
        // No commit here, so the destructor has to drop both the temporary file and the spool and
        // leave the earlier "new" in place.
        output_file out(trace);
        out.stream() << "half a drive";
        out.spool() << "waiting";
    }  // a run that ends before its outputs are done
    EXPECT_EQ(text_of(trace), "new");
    EXPECT_EQ(files(), 1u);

    // Still in scope when the files are counted, so the removal is the work of abandon() and not
    // of the destructor.
    output_file ending(trace);  // a process that ends without unwinding removes its own
    ending.stream() << "cut short";
    ending.spool() << "waiting";
    ending.abandon();
    EXPECT_EQ(files(), 1u);
    EXPECT_EQ(text_of(trace), "new");
}

TEST_F(output_file_test, says_why_it_cannot_write_and_creates_no_folder) {
    // Two levels are missing, so the check on "no" below shows that not even the upper one was
    // made.
    const fs::path missing = folder_ / "no" / "such";
    const std::string message = error_of(missing / "t.csv");
    EXPECT_NE(message.find("the folder " + missing.string() + " does not exist"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(folder_ / "no"));

    const fs::path plain = file("plain", "");
    EXPECT_NE(error_of(plain / "t.csv").find("is not a folder"), std::string::npos) << error_of(plain / "t.csv");
    EXPECT_NE(error_of(folder_).find("it is a folder"), std::string::npos) << error_of(folder_);
    // Only "plain" is left: the failed openings leave no temporary file behind.
    EXPECT_EQ(files(), 1u);
}

TEST_F(output_file_test, an_output_is_refused_where_it_is_an_input_or_another_output_however_spelled) {
    const fs::path scenario = file("drive.toml", "duration_s = 1");
    // The folder has to exist for "sub/.." to lead back through the file system.
    fs::create_directory(folder_ / "sub");
    // The plug-in's file does not exist, so comparing paths must also cope with an input that is
    // absent.
    const std::vector<named_file> inputs{{"the scenario", scenario}, {"the plug-in", folder_ / "absent.so"}};
    auto refusal = [&](const std::vector<named_file>& outputs) {
        try {
            refuse_overwriting(inputs, outputs);
        } catch (const output_error& e) {
            return std::string(e.what());
        }
        return std::string("(accepted)");
    };
    struct clash {
        std::vector<named_file> outputs;
        std::string message;  // empty: accepted
    };
    // In the third case t.csv does not exist yet, so the clash has to be found from the paths
    // alone. The later output is the one refused, and the message gives its path as the caller
    // spelled it.
    const clash cases[]{
        {{{"the trace", folder_ / "." / "drive.toml"}}, "refusing to write the trace"},
        {{{"the plot", folder_ / "sub" / ".." / "drive.toml"}}, "it is the scenario"},
        {{{"the trace", folder_ / "t.csv"}, {"the plot", folder_ / "sub" / ".." / "t.csv"}},
         "refusing to write the plot " + (folder_ / "sub" / ".." / "t.csv").string() + ": it is also the trace"},
        {{{"the trace", folder_ / "t.csv"}, {"the plot", folder_ / "t.svg"}}, ""},
    };
    for (const clash& c : cases) {
        SCOPED_TRACE(c.outputs.back().path.string());
        const std::string message = refusal(c.outputs);
        // An empty text is found in every string, so an accepted case needs the exact comparison.
        if (c.message.empty())
            EXPECT_EQ(message, "(accepted)");
        else
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }

    // A hard link is the same file under a name that no tidying of the path would reveal. The
    // error code lets the test skip this where the file system cannot make one.
    std::error_code error;
    fs::create_hard_link(scenario, folder_ / "linked.toml", error);
    if (!error) {
        EXPECT_NE(refusal({{"the trace", folder_ / "linked.toml"}}).find("it is the scenario"), std::string::npos);
    }
    EXPECT_EQ(text_of(scenario), "duration_s = 1");
}

}  // namespace
}  // namespace korin::sim
