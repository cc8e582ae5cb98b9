#include "qevkit/export/payload/export_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "support/test_env.h"

using namespace qevkit;

namespace {

TEST(ExportFile, WritesPrivatelyAndLeavesTheFolderAlone) {
    const std::string folder = testsupport::TestEnv::current().home + "/Downloads";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    const std::string path = folder + "/vantorel-live.json";
    ASSERT_TRUE(ExportFile::write("{}", path));
    struct stat file {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat dir {};
    ASSERT_EQ(::stat(folder.c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0755u);
    EXPECT_EQ(testsupport::readFile(path), "{}");
    // A second export replaces the first whole.
    ASSERT_TRUE(ExportFile::write("{\"a\":1}", path));
    EXPECT_EQ(testsupport::readFile(path), "{\"a\":1}");
}

TEST(ExportFile, RefusesWhatIsNoFileInAFolder) {
    const std::string home = testsupport::TestEnv::current().home;
    std::filesystem::create_directories(home + "/taken");
    EXPECT_FALSE(ExportFile::write("{}", home + "/missing/x.json"));
    EXPECT_FALSE(ExportFile::write("{}", home + "/"));
    EXPECT_FALSE(ExportFile::write("{}", "relative.json"));
    // A folder where the file should go is left as it was.
    EXPECT_FALSE(ExportFile::write("{}", home + "/taken"));
    EXPECT_TRUE(std::filesystem::is_directory(home + "/taken"));
    for (const auto& entry : std::filesystem::directory_iterator(home))
        EXPECT_EQ(entry.path().filename().string().find(".taken."), std::string::npos) << "temporary left behind";
}

// A write that fails part way through a large export (here the process
// may write no more than part of it) leaves the file before it whole and
// no temporary beside it.
TEST(ExportFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string folder = testsupport::TestEnv::current().home + "/partway";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/vantorel-qev.json";
    ASSERT_TRUE(ExportFile::write("{\"old\": true}", path));

    const std::string chunk(256 * 1024, 'x');
    const std::vector<std::string_view> pieces(16, chunk);  // 4 MB
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = before;
    small.rlim_cur = 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = ExportFile::write(pieces, path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::readFile(path), "{\"old\": true}");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "vantorel-qev.json") << "left behind";
}

}  // namespace
