#include "qevkit/foundation/core/file_time.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

using qevkit::TimePoint;
using qevkit::timePointOf;

namespace {

// Sets a real file's modification time and reads it back through stat.
TimePoint statTimeAfterTouching(const std::string& path, time_t seconds, long nanoseconds) {
    std::ofstream(path) << "x";
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return timePointOf(st.st_mtim);
}

}  // namespace

TEST(FileTime, KeepsNanosecondsAndSaturatesWhereTheClockEnds) {
    const std::string path = std::string(std::getenv("HOME")) + "/touched";
    EXPECT_EQ(statTimeAfterTouching(path, 1'700'000'000, 123'456'789).time_since_epoch(),
              std::chrono::seconds{1'700'000'000} + std::chrono::nanoseconds{123'456'789});
    // Year 3000 (the file system may keep it as its own latest date, still
    // past 2262) and a date before 1678: past what nanoseconds since 1970 hold.
    EXPECT_EQ(statTimeAfterTouching(path, 32'503'680'000, 0), TimePoint::max());
    EXPECT_EQ(timePointOf({-10'000'000'000, 0}), TimePoint::min());
}
