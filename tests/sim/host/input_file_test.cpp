// Input files: korin-sim reads regular files only, up to a bound, and names the cause of
// every other input instead of reading it without end or misreading it.
#include "sim/host/input_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korin::sim {
namespace {

namespace fs = std::filesystem;

class input_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("korin-input-test-" + std::to_string(stamp));
        fs::create_directory(folder_);
        std::ofstream(folder_ / "eleven.txt", std::ios::binary) << "eleven byte";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_ / "locked.txt", fs::perms::owner_all, ignored);
        fs::remove_all(folder_);
    }

    std::string error_of(const fs::path& path, std::uintmax_t largest = 1000) const {
        try {
            read_input(path, "a thing", largest);
        } catch (const input_error& e) {
            return e.what();
        }
        return "(read)";
    }

    fs::path folder_;
};

TEST_F(input_file_test, reads_a_regular_file_and_a_link_to_one_whole) {
    EXPECT_EQ(read_input(folder_ / "eleven.txt", "a thing", 11), "eleven byte");
#ifndef _WIN32
    fs::create_symlink(folder_ / "eleven.txt", folder_ / "link.txt");
    EXPECT_EQ(read_input(folder_ / "link.txt", "a thing", 11), "eleven byte");
#endif
}

TEST_F(input_file_test, names_the_cause_of_each_input_it_does_not_read) {
    struct refused {
        fs::path path;
        std::uintmax_t largest;
        std::string message;
    };
    std::vector<refused> cases{
        {folder_ / "none.txt", 1000, "none.txt: there is no such file (a thing)"},
        {folder_, 1000, ": is a folder, not a thing"},
        {folder_ / "eleven.txt", 10, "eleven.txt: is 11 bytes; korin-sim reads a thing of at most 10 bytes"},
    };
#ifndef _WIN32
    // A device or a FIFO is never opened: one gives bytes without end, the other waits.
    cases.push_back({"/dev/zero", 1000, "/dev/zero: is not a regular file (a device, a FIFO or a socket)"});
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    cases.push_back({folder_ / "fifo", 1000, "fifo: is not a regular file"});
    // Root reads a file whatever its permissions.
    if (geteuid() != 0) {
        std::ofstream(folder_ / "locked.txt") << "x";
        fs::permissions(folder_ / "locked.txt", fs::perms::none);
        cases.push_back({folder_ / "locked.txt", 1000, "locked.txt: cannot be read: Permission denied"});
    }
#endif
    for (const refused& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string error = error_of(c.path, c.largest);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace korin::sim
