// The missed-drops count over a real "missed" folder: what it says, and that
// an unchanged folder costs a listing and no file read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>
#include <filesystem>

#include "qevkit/notifications/missed/missed_drops.h"
#include "support/test_env.h"

using qevkit::MissedDropsMemo;
using qevkit::MissedDropsReader;
using qevkit::MissedDropsSummary;
using qevkit::TimePoint;
namespace FindingsMissedDrops = qevkit::FindingsMissedDrops;

namespace {

// Noon on a fixed date; every drop time and age in these tests is measured from it.
const TimePoint kDropsNow{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}.time_since_epoch() +
                          std::chrono::hours(12)};

// Formats a time as whole seconds in UTC with a Z suffix, the form written into a drop's
// created_at.
std::string iso(TimePoint when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch())));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

struct MissedFolder : ::testing::Test {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    std::string missed = support + "/qev-notify-queue/missed";
    MissedDropsMemo memo;
    int fullReads = 0;
    int namedReads = 0;
    // Wraps the real queue reader and counts its calls. A full read adds one to fullReads, and a
    // named read adds the number of names asked for to namedReads, so tests can see exactly which
    // files were read.
    MissedDropsReader counting = [this] {
        MissedDropsReader real = MissedDropsReader::queue();
        MissedDropsReader reader = real;
        reader.readAll = [this, real](const std::string& folder) {
            ++fullReads;
            return real.readAll(folder);
        };
        reader.readNamed = [this, real](const std::string& folder, const std::set<std::string>& names) {
            namedReads += static_cast<int>(names.size());
            return real.readNamed(folder, names);
        };
        return reader;
    }();

    // Writes a drop with the schema and severity the loader counts. With no time given, created_at
    // is left out and the file's access and modified times are set to ten minutes before
    // kDropsNow.
    void drop(const std::string& name, std::optional<TimePoint> created) {
        std::string body = R"({"schema":"vantorel.qev-notify.v1","title":"HIGH in app","severity":"HIGH")";
        if (created) body += R"(,"created_at":")" + iso(*created) + "\"";
        testsupport::writeFile(missed + "/" + name, body + "}");
        if (!created) {
            // Without a time of its own the file's time stands in: ten minutes ago.
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(kDropsNow.time_since_epoch()).count() - 600;
            // Access and modification time both get the same whole second, with zero microseconds.
            struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
            ::utimes((missed + "/" + name).c_str(), times);
        }
    }
    // Every load goes through the fixture's memo and counting reader, so each call sees what
    // earlier calls cached.
    MissedDropsSummary load() { return FindingsMissedDrops::load(support, kDropsNow, memo, counting); }
};

}  // namespace

TEST_F(MissedFolder, ThreeDropsTheOldestTwoDaysOld) {
    drop("a.json", kDropsNow - std::chrono::hours(48));
    drop("b.json", kDropsNow - std::chrono::hours(5));
    drop("c.json", kDropsNow - std::chrono::minutes(3));
    const auto summary = load();
    EXPECT_EQ(summary.count, 3);
    EXPECT_EQ(FindingsMissedDrops::line(summary), "3 notifications never shown · oldest 2d ago");
    // The first load reads the whole folder once.
    EXPECT_EQ(fullReads, 1);

    // Unchanged: no file is read, the same count with the new time.
    const auto again = FindingsMissedDrops::load(support, kDropsNow + std::chrono::hours(1), memo, counting);
    EXPECT_EQ(fullReads, 1);
    EXPECT_EQ(namedReads, 0);
    EXPECT_EQ(again.count, 3);
    // oldest comes from the memo while now moves on, so the reported age grows without any read.
    EXPECT_EQ(again.oldest, summary.oldest);
    EXPECT_EQ(again.now, kDropsNow + std::chrono::hours(1));
}

TEST_F(MissedFolder, AddedDropsAreReadAloneARemovedOneMeasuresAgain) {
    drop("a.json", kDropsNow - std::chrono::hours(3));
    EXPECT_EQ(FindingsMissedDrops::line(load()), "1 notification never shown · oldest 3h ago");
    drop("b.json", kDropsNow - std::chrono::hours(30));
    drop("c.json", kDropsNow - std::chrono::hours(1));
    // A drop rewritten under its old name is not read again.
    drop("a.json", kDropsNow - std::chrono::hours(100));
    const auto grown = load();
    // Only the new names b and c are read. a.json keeps its cached three-hour time, so the oldest
    // is b at 30 hours.
    EXPECT_EQ(namedReads, 2);
    EXPECT_EQ(fullReads, 1);
    EXPECT_EQ(grown.count, 3);
    EXPECT_EQ(grown.oldest, kDropsNow - std::chrono::hours(30));

    // A removal can't be handled by reading only the added names, so the next load reads the whole
    // folder again. That read finds a.json's rewritten 100-hour time, and the count is a, c and d.
    std::filesystem::remove(missed + "/b.json");
    drop("d.json", kDropsNow - std::chrono::hours(2));
    const auto measured = load();
    EXPECT_EQ(fullReads, 2);
    EXPECT_EQ(measured.count, 3);
    EXPECT_EQ(measured.oldest, kDropsNow - std::chrono::hours(100));
}

TEST_F(MissedFolder, WhatIsNotADropIsNotCountedNorReadAgain) {
    // With no folder the count is zero, there is no oldest, and no line is given.
    EXPECT_EQ(load(), (MissedDropsSummary{0, std::nullopt, kDropsNow}));  // no folder at all
    EXPECT_EQ(FindingsMissedDrops::line(load()), std::nullopt);
    // Invalid JSON, a foreign schema, a directory with a .json name and a .txt file are all left
    // uncounted.
    testsupport::writeFile(missed + "/junk.json", "not json");
    testsupport::writeFile(missed + "/other.json", R"({"schema":"someone.else"})");
    std::filesystem::create_directories(missed + "/folder.json");
    testsupport::writeFile(missed + "/notes.txt", "{}");
    drop("real.json", std::nullopt);
    drop("also.json", std::nullopt);
    const auto summary = load();
    EXPECT_EQ(summary.count, 2);
    // Both drops take their time from the file, ten minutes before kDropsNow.
    EXPECT_EQ(FindingsMissedDrops::line(summary), "2 notifications never shown · oldest 10m ago");
    const int reads = fullReads + namedReads;
    load();
    // Rejected entries are cached as well, so a second load over the unchanged folder reads
    // nothing.
    EXPECT_EQ(fullReads + namedReads, reads);
}

TEST(MissedDropsLine, WordsTheCount) {
    const TimePoint now{std::chrono::hours(500'000)};
    // Counts are grouped with commas. Without an oldest time no age is added, and a zero count
    // gives no line at all.
    EXPECT_EQ(FindingsMissedDrops::line({1234, std::nullopt, now}), "1,234 notifications never shown");
    EXPECT_EQ(FindingsMissedDrops::line({2, std::nullopt, now}), "2 notifications never shown");
    EXPECT_EQ(FindingsMissedDrops::line({0, now, now}), std::nullopt);
    EXPECT_EQ(FindingsMissedDrops::help("2 notifications never shown"),
              "2 notifications never shown. These findings are in the review board; what never happened is the "
              "notification.");
}
