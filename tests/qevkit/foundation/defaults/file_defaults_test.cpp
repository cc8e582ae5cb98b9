/*
 * Tests FileDefaults, a store of named JSON values kept in one file, through its constructor, set,
 * remove, value, string and setAsidePath, with a ManualClock passed in. Stores get their file and
 * folder from the shared test environment, so one store instance reaches a later one only through
 * what is on disk. The tests check several things: the written text and its permission bits; that
 * setting an equal value keeps the same inode; that a file the store cannot use is renamed under a
 * clock-derived name instead of being overwritten; and that old temporary files are deleted when a
 * store opens.
 */
#include "qevkit/foundation/defaults/file_defaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

namespace {

// defaultsFile hands back a reference into TestEnv::current().paths, while configFolder returns a
// copy.
const std::string& defaultsFile() { return testsupport::TestEnv::current().paths.defaultsFile; }
std::string configFolder() { return testsupport::TestEnv::current().paths.configFolder; }

// The non-error_code directory_iterator throws if the folder cannot be opened, so call this only
// after a store has run. Names are sorted because directory order is unspecified, and the later
// tests compare against a fixed vector or index into it.
std::vector<std::string> asideFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(configFolder()))
        if (e.path().filename().string().starts_with("defaults.json.unreadable-"))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 2027-01-15 08:00:00 UTC
ManualClock clockAt() { return ManualClock(TimePoint{std::chrono::seconds{1'800'000'000}}); }

}  // namespace

// The inner scope destroys the first store before its file is read. The expected text shows the
// rules: keys are sorted at every level (the nested "a" comes before "b" although "b" was set
// first), indentation is two spaces, a newline ends the file, and a removed key leaves no trace.
TEST(FileDefaults, ChangesAreKeptInAPrivateSortedFile) {
    auto clock = clockAt();
    {
        FileDefaults defaults(defaultsFile(), clock);
        EXPECT_EQ(defaults.value("appearance"), std::nullopt);
        defaults.set("zeta", 1);
        defaults.set("appearance", "dark");
        defaults.set("qevConfig.v1", {{"b", true}, {"a", {1, 2}}});
        defaults.set("gone", "soon");
        defaults.remove("gone");
    }
    EXPECT_EQ(testsupport::readFile(defaultsFile()),
              "{\n"
              "  \"appearance\": \"dark\",\n"
              "  \"qevConfig.v1\": {\n"
              "    \"a\": [\n      1,\n      2\n    ],\n"
              "    \"b\": true\n"
              "  },\n"
              "  \"zeta\": 1\n"
              "}\n");
    // Masking with 07777 drops the file-type bits from st_mode. That leaves just the permissions:
    // 0600 for the file and 0700 for the folder that holds it.
    struct stat st {};
    ASSERT_EQ(::stat(defaultsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(configFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A second store sees the nested value with its keys in sorted order. Its setAsidePath stays
    // empty because the file it found parsed cleanly.
    FileDefaults reloaded(defaultsFile(), clock);
    EXPECT_EQ(reloaded.string("appearance"), "dark");
    EXPECT_EQ(reloaded.value("qevConfig.v1"), (nlohmann::json{{"a", {1, 2}}, {"b", true}}));
    EXPECT_EQ(reloaded.value("gone"), std::nullopt);
    EXPECT_EQ(reloaded.setAsidePath(), std::nullopt);
}

TEST(FileDefaults, AValueSetAgainAsItIsLeavesTheFileAlone) {
    auto clock = clockAt();
    // The lambda returns ino_t{0} when stat fails. The ASSERT_NE below therefore also proves that
    // the first store wrote the file.
    auto inode = [] {
        struct stat st {};
        return ::stat(defaultsFile().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    {
        FileDefaults defaults(defaultsFile(), clock);
        defaults.set("geometry", "AdnQywADAAA=");
        defaults.set("config", {{"a", 1}});
    }
    FileDefaults defaults(defaultsFile(), clock);
    const ino_t written = inode();
    ASSERT_NE(written, ino_t{0});
    // Each rewrite puts a new file in place.
    defaults.set("geometry", "AdnQywADAAA=");
    defaults.set("config", {{"a", 1}});
    EXPECT_EQ(inode(), written) << "an unchanged value rewrote the file";
    // A changed value replaces the file and so gives a new inode. A fresh store then reads back
    // {"a": 2}.
    defaults.set("config", {{"a", 2}});
    EXPECT_NE(inode(), written);
    EXPECT_EQ(FileDefaults(defaultsFile(), clock).value("config"), (nlohmann::json{{"a", 2}}));
}

// A file the store cannot use is moved aside untouched, logged once, and
// the store starts empty and writes a fresh file.
TEST(FileDefaults, UnusableFileIsSetAsideNeverOverwritten) {
    // make builds the unusable thing at path. keptBytes is std::nullopt for the cases whose
    // contents are not compared afterwards: the oversized file, the folder and the pipe.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::optional<std::string> keptBytes;  // the bytes found again in the set-aside file
    };
    const std::string path = defaultsFile();
    const Case cases[] = {
        {"not JSON", [&] { testsupport::writeFile(path, "{\"appearance\": \"dark\""); }, "{\"appearance\": \"dark\""},
        {"not an object", [&] { testsupport::writeFile(path, "[1, 2]"); }, "[1, 2]"},
        {"empty", [&] { testsupport::writeFile(path, ""); }, ""},
        {"too large",
         [&] { testsupport::writeFile(path, "{\"k\": \"" + std::string(FileDefaults::kMaxFileBytes, 'x') + "\"}"); },
         std::nullopt},
        {"a folder", [&] { fs::create_directories(path); }, std::nullopt},
        {"a pipe",
         [&] {
             // mkfifo does not create parent folders, and the loop has just removed the config
             // folder. If an ASSERT fails here, it returns only from this lambda: the case is
             // marked failed and the loop goes on.
             fs::create_directories(configFolder());
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         std::nullopt},
    };
    // Each case starts from an empty config folder. Without that, set-aside files from earlier
    // cases would stay, and since the clock never moves they would carry the same name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(configFolder());
        c.make();
        auto clock = clockAt();

        // Only the constructor runs while stderr is captured, so logged holds just what opening
        // the store printed. The single newline checked below makes that exactly one line.
        testing::internal::CaptureStderr();
        FileDefaults defaults(defaultsFile(), clock);
        const std::string logged = testing::internal::GetCapturedStderr();

        EXPECT_EQ(defaults.value("appearance"), std::nullopt);
        // The suffix after "unreadable-" is a compact UTC timestamp taken from the clock, so a
        // fixed ManualClock makes the name predictable.
        EXPECT_EQ(asideFiles(), std::vector<std::string>{"defaults.json.unreadable-20270115T080000Z"});
        EXPECT_EQ(defaults.setAsidePath(), configFolder() + "/defaults.json.unreadable-20270115T080000Z");
        if (c.keptBytes) {
            EXPECT_EQ(testsupport::readFile(*defaults.setAsidePath()), *c.keptBytes);
        }
        EXPECT_NE(logged.find("unreadable-20270115T080000Z"), std::string::npos);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);

        // After the set-aside, a set still writes a new defaults file, and a second store can read
        // it.
        defaults.set("appearance", "light");
        EXPECT_EQ(FileDefaults(defaultsFile(), clock).string("appearance"), "light");
    }
}

// Both broken files are found at the same clock time, so the second set-aside needs a name
// different from the first. The sorted listing puts the first file first, as the index checks
// below show.
TEST(FileDefaults, EarlierSetAsideFilesAreKept) {
    auto clock = clockAt();
    testsupport::writeFile(defaultsFile(), "first broken");
    { FileDefaults defaults(defaultsFile(), clock); }
    testsupport::writeFile(defaultsFile(), "second broken");
    // This capture only keeps the second log line out of the test output; the text is dropped. The
    // first store, in the scope just above, logs uncaptured.
    testing::internal::CaptureStderr();
    FileDefaults defaults(defaultsFile(), clock);  // same second: a fresh name
    testing::internal::GetCapturedStderr();

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(testsupport::readFile(configFolder() + "/" + aside[0]), "first broken");
    EXPECT_EQ(testsupport::readFile(configFolder() + "/" + aside[1]), "second broken");
}

// Opening the store sweeps what writes killed before their rename left
// behind, once it is past the grace period; a fresh one may be a write in
// progress and stays.
TEST(FileDefaults, OpeningSweepsItsStaleTemporaryFiles) {
    // The two temporary names differ only in their first hex digit, and both follow the store's
    // temporary pattern. Only their modification times decide which one is swept.
    fs::create_directories(configFolder());
    testsupport::writeFile(defaultsFile(), R"({"a":1})");
    const std::string stale = configFolder() + "/.defaults.json.0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D";
    const std::string fresh = configFolder() + "/.defaults.json.1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D";
    testsupport::writeFile(stale, R"({"a":)");
    testsupport::writeFile(fresh, R"({"a":)");
    // The stale file's times are moved back an hour using the real wall clock, not the
    // ManualClock. The fresh file keeps the time it was just written.
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);

    auto clock = clockAt();
    FileDefaults defaults(defaultsFile(), clock);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    // The sweep leaves the real file alone, and its value still loads.
    EXPECT_EQ(defaults.value("a"), nlohmann::json(1));
}
