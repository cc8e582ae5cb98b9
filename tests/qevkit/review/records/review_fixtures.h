#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "support/test_env.h"

namespace reviewtest {

// A watch root under the test's home.
inline std::string makeRoot(const std::string& name) {
    std::string root = testsupport::TestEnv::current().home + "/" + name;
    testsupport::writeFile(root + "/README", "project\n");
    return root;
}

inline std::string findingsFolder(const std::string& root) { return root + "/.qev/findings"; }

// Copies a fixture record into the root's findings folder; returns its path.
inline std::string placeRecord(const std::string& root, const std::string& fileName, const std::string& fixture) {
    std::string path = findingsFolder(root) + "/" + fileName;
    testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath("review/" + fixture)));
    return path;
}

inline std::string writeRecord(const std::string& root, const std::string& fileName, const std::string& bytes) {
    std::string path = findingsFolder(root) + "/" + fileName;
    testsupport::writeFile(path, bytes);
    return path;
}

// Sets a file's modification time, so a record without created_at has a
// known time and a touched file gets a new stamp.
inline void setModificationTime(const std::string& path, qevkit::TimePoint when) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    struct timespec times[2];
    times[0].tv_sec = ns / 1'000'000'000;
    times[0].tv_nsec = ns % 1'000'000'000;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline qevkit::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    using namespace std::chrono;
    auto date = sys_days{year{y} / month{mo} / day{d}};
    return time_point_cast<qevkit::TimePoint::duration>(date + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms});
}

}  // namespace reviewtest
