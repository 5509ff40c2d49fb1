// The plug-in loaded where a vehicle author installs it, in folders named in any language:
// it must find its own unit specification and log, never another folder's, and the path
// rule counts characters, not the bytes of a code page. A child host loads the library in
// place, so that a plug-in that ends the host is seen, not suffered.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fatal_child.h"
#include "support/plugin_copy.h"
#include "vocabulary/library_file.h"
#include "vocabulary/unit_parameters.h"
#include "platform/path_text.h"

namespace korin::testing {
namespace {

namespace fs = std::filesystem;

fs::path named(std::string_view utf8) { return platform::path_from_text(utf8); }

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A folder of its own under the temporary folder, removed with everything in it.
class work_folder {
public:
    work_folder() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
        path_ = fs::temp_directory_path() / ("korin-names-" + std::to_string(stamp));
        fs::create_directories(path_);
        path_ = fs::canonical(path_).make_preferred();
    }
    ~work_folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The built plug-in installed in folder with a good unit specification and an empty log.
fs::path install(const fs::path& folder, std::string_view unit_specification = good_unit_specification) {
    fs::create_directories(folder);
    const fs::path library = folder / built_plugin().filename();
    fs::copy_file(built_plugin(), library, fs::copy_options::overwrite_existing);
    write(folder / std::string(unit_specification_file_name), unit_specification);
    write(folder / "log.txt", "");
    return library;
}

// Japanese characters, none of them ASCII and each two bytes in code page 932.
std::string japanese(std::size_t characters) {
    static constexpr std::string_view kana[] = {"運", "転", "台", "の", "設", "定", "田", "中", "路", "線"};
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) text += kana[i % std::size(kana)];
    return text;
}

std::size_t utf16_length(const fs::path& p) { return p.u16string().size(); }

// Below base, folders of Japanese characters (at most 60 each, which every file system
// takes) until the path holds that many characters.
fs::path japanese_folders(const fs::path& base, std::size_t characters) {
    fs::path folder = base;
    while (characters > 0) {
        const std::size_t part = characters < 60 ? characters : 60;
        folder /= named(japanese(part));
        characters -= part;
    }
    return folder;
}

// Below base, folders of Japanese characters until the folder's path is that long.
fs::path japanese_folder_of_length(const fs::path& base, std::size_t units) {
    fs::path folder = base;
    while (utf16_length(folder) < units) {
        const std::size_t need = units - utf16_length(folder) - 1;  // after the separator
        // Never leave a single unit over: it would only hold a separator.
        const std::size_t part = need <= 60 ? need : need - 60 >= 2 ? 60 : need - 2;
        folder /= named(japanese(part));
    }
    return folder;
}

void expect_went_on_and_logged(const fs::path& library) {
    const fatal_outcome outcome = run_fatal_child(library);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_code, child_went_on) << outcome.message;
    EXPECT_EQ(outcome.message, "");
    const std::string log = read(library.parent_path() / "log.txt");
    EXPECT_NE(log.find("\ttype : 3"), std::string::npos) << "the log beside the plug-in: " << log;
    EXPECT_NE(log.find("module unloaded."), std::string::npos);
}

struct folder_case {
    const char* name;
    const char* folder;  // UTF-8
};

class folder_names : public ::testing::TestWithParam<folder_case> {};

TEST_P(folder_names, the_plugin_reads_and_logs_beside_itself) {
    const work_folder work;
    expect_went_on_and_logged(install(work.path() / named(GetParam().folder)));
}

INSTANTIATE_TEST_SUITE_P(
    names, folder_names,
    ::testing::Values(folder_case{"japanese", "田中の電車"},
                      folder_case{"emoji", "train 🚃 korin"},
                      folder_case{"accented", "Zürich"},
                      folder_case{"japanese_and_western", "東京 Zürich"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code page 932 has no ü and maps it to u: a folder of that name beside must stay untouched.
TEST(folder_names_beside, zurich_reads_its_own_file_not_that_of_zurich) {
    const work_folder work;
    const fs::path other = work.path() / "Zurich";
    install(other, "not a unit specification\n");
    expect_went_on_and_logged(install(work.path() / named("Zürich")));
    EXPECT_EQ(read(other / "log.txt"), "");
}

TEST(folder_names_length, a_path_of_120_japanese_characters_works) {
    const work_folder work;
    const fs::path folder = japanese_folders(work.path(), 120);
    ASSERT_LT(utf16_length(folder / std::string(unit_specification_file_name)) + 1, library_path_limit);
    expect_went_on_and_logged(install(folder));
}

// Folder, separator and file name with the terminator: 260 characters are accepted (far
// more than 260 bytes in code page 932), 261 end the host with the general error, as a
// path longer than the host's buffer always did.
TEST(folder_names_length, the_limit_counts_characters) {
    const work_folder work;
    const fs::path file_name = std::string(unit_specification_file_name);
    for (const std::size_t total : {library_path_limit, library_path_limit + 1}) {
        SCOPED_TRACE(total);
        const fs::path folder = japanese_folder_of_length(work.path() / std::to_string(total),
                                                          total - 1 - 1 - utf16_length(file_name));
        ASSERT_EQ(utf16_length(folder / file_name) + 1, total);
        const fs::path library = install(folder);
        if (total <= library_path_limit) {
            expect_went_on_and_logged(library);
        } else {
            const fatal_outcome outcome = run_fatal_child(library);
            EXPECT_TRUE(outcome.exited);
            EXPECT_EQ(outcome.exit_code, 0);
            EXPECT_EQ(outcome.message, "error!!: occured general error..");
        }
    }
}

}  // namespace
}  // namespace korin::testing
