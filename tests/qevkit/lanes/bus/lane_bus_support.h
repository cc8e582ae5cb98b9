/*
 * Shared fixture and helpers for the lane bus tests. Mailbox takes the home and support folders
 * from the test environment and derives the bus root from the home. It pins TZ to UTC so stamps
 * read as written, and drop writes a message file into a lane. namesIn, modeOf and inodeOf read
 * back what the code under test left on disk.
 */
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/lanes/bus/lane_bus_reader.h"
#include "qevkit/lanes/bus/lane_stamp.h"
#include "support/test_env.h"

namespace lanetest {

namespace fs = std::filesystem;

// A mailbox in the test's own home, read in UTC so stamps are plain.
struct Mailbox : ::testing::Test {
    // A manual clock handed to each reader a test builds, so the test can set or advance time.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::string home;
    std::string support;
    std::string root;

    // TZ is fixed before any stamp is read, so local-time conversion gives the same times on every
    // machine.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        home = testsupport::TestEnv::current().home;
        support = testsupport::TestEnv::current().paths.supportFolder;
        root = qevkit::laneBusRoot(home);
    }
    qevkit::LaneBusPlaces places() const { return {home, support}; }

    // A message file as an agent drops it.
    std::string drop(const std::string& lane, const std::string& name, const std::string& body = "body") {
        const std::string path = root + "/" + lane + "/" + name;
        testsupport::writeFile(path, body);
        return path;
    }
};

// Parses twelve digits, the date then hours and minutes. The result is dereferenced directly, so
// callers must pass a valid stamp.
inline qevkit::TimePoint at(const std::string& twelveDigits) { return *qevkit::LaneStamp::parse(twelveDigits); }

// Sorted file names. The error_code overload does not throw, so a missing folder gives an empty
// list.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// lstat reports a link itself, not its target. Only the permission bits are returned, and 0 when
// the path is missing.
inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Returns 0 when the path is missing.
inline ino_t inodeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_ino;
}

}  // namespace lanetest
