/*
 * Tests BuildFreshness::reading, which turns an optional launch snapshot, an optional disk image
 * and an optional process start time into a reading with a verdict, a source and an optional
 * reason. It also tests BuildFreshnessPresentation, which turns that reading into a tone, a
 * headline and a detail text. The helpers give the snapshot and the disk image the same file
 * identity {1, inode}, so changing only the inode stands for a different file at the same path.
 * The presentation tests start from real readings and then clear or set single fields to reach
 * each fallback wording.
 */
#include "qevkit/runtime/buildprobe/build_freshness.h"

#include <gtest/gtest.h>

#include "qevkit/runtime/buildprobe/build_freshness_presentation.h"

using namespace qevkit;
using namespace std::chrono_literals;

namespace {

// Fixed start time that every case measures against; only the offsets from it matter to the
// verdicts.
const TimePoint kStart{std::chrono::seconds{1'773'479'702}};

// Snapshot taken at `at`, with identity {1, inode} and versions "2.4" and "311". The default inode
// 7 matches disk()'s default, so an unchanged pair reads as the same file.
BuildLaunchSnapshot snapshot(TimePoint at, std::uint64_t inode = 7) { return {at, {1, inode}, "2.4", "311"}; }

// Disk image with the same identity layout. Passing inode 8 makes it a different file, and
// `modified` supplies the modification time that the stale wording uses for drift.
BuildDiskImage disk(std::uint64_t inode = 7, std::optional<TimePoint> modified = std::nullopt) {
    return {{1, inode}, modified, std::nullopt, std::nullopt};
}

// The rows are the verdict rules in order. Together they pin the snapshot window: +30 s is ok and
// +31 s is unreadable, while -400 ms is ok and -2 s is unreadable.
TEST(BuildFreshness, VerdictRulesInOrder) {
    struct Case {
        const char* name;
        std::optional<BuildLaunchSnapshot> snapshot;
        std::optional<BuildDiskImage> disk;
        std::optional<TimePoint> started;
        BuildFreshnessVerdict verdict;
        std::string reasonPart;
    };
    const Case cases[] = {
        {"no snapshot", std::nullopt, disk(), kStart, BuildFreshnessVerdict::unreadable, "no launch snapshot"},
        {"no start time", snapshot(kStart), disk(), std::nullopt, BuildFreshnessVerdict::unreadable, "start time"},
        {"30 s passes", snapshot(kStart + 30s), disk(), kStart, BuildFreshnessVerdict::ok, ""},
        {"31 s is too late", snapshot(kStart + 31s), disk(), kStart, BuildFreshnessVerdict::unreadable,
         "taken 31s after launch"},
        {"older than the process", snapshot(kStart - 2s), disk(), kStart, BuildFreshnessVerdict::unreadable,
         "taken -2s after launch"},
        {"a tick before the start", snapshot(kStart - 400ms), disk(), kStart, BuildFreshnessVerdict::ok, ""},
        {"file gone", snapshot(kStart), std::nullopt, kStart, BuildFreshnessVerdict::unreadable,
         "no application at this window's own path"},
        {"replaced", snapshot(kStart), disk(8), kStart, BuildFreshnessVerdict::stale, "not the file"},
    };
    for (const Case& c : cases) {
        const BuildFreshnessReading r = BuildFreshness::reading(c.snapshot, c.disk, c.started);
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        EXPECT_EQ(r.source, BuildFreshnessSource::inProcess()) << c.name;
        // An empty reasonPart means the reading must carry no reason at all. A non-empty one must
        // appear somewhere inside the reason text.
        if (c.reasonPart.empty())
            EXPECT_FALSE(r.reason) << c.name;
        else
            EXPECT_NE(r.reason.value_or("").find(c.reasonPart), std::string::npos) << c.name << ": " << *r.reason;
    }
    // Deleted while running: the running versions are still there.
    const auto gone = BuildFreshness::reading(snapshot(kStart), std::nullopt, kStart);
    // Even when the disk file is gone and the verdict is unreadable, the running version still
    // comes from the snapshot.
    EXPECT_EQ(gone.runningShortVersion, "2.4");
}

// For an ok reading, the detail names the version and build, plus the launch date formatted by
// dateLabel.
TEST(BuildFreshnessPresentation, OkNamesTheVersionOrFallsBackToTheCatalog) {
    BuildFreshnessReading r = BuildFreshness::reading(snapshot(kStart), disk(), kStart);
    const auto p = BuildFreshnessPresentation::of(r);
    EXPECT_EQ(p.tone, BuildFreshnessTone::healthy);
    EXPECT_EQ(p.headline, "Running the build that is on disk.");
    EXPECT_EQ(p.detail, "Version 2.4 (311) has not changed since this window opened on " +
                            BuildFreshnessPresentation::dateLabel(kStart) +
                            ". A rebuilt or reinstalled app would show up here.");
    // With the running version and the launch time cleared, the detail switches to a wording that
    // names neither.
    r.runningShortVersion.reset();
    r.launchedAt.reset();
    EXPECT_EQ(BuildFreshnessPresentation::of(r).detail,
              "The file this window is running has not changed. A rebuilt or reinstalled app would show up here.");
}

// The drift start is the later of the launch time and the disk modification time. A file modified
// 1 h before launch gives kStart; one modified 2 h after launch gives kStart + 2h, and only then
// does the "same code since" sentence appear.
TEST(BuildFreshnessPresentation, StaleDriftStartsNoEarlierThanLaunch) {
    BuildFreshnessReading r = BuildFreshness::reading(snapshot(kStart), disk(8, kStart - 1h), kStart);
    auto p = BuildFreshnessPresentation::of(r);
    EXPECT_EQ(p.tone, BuildFreshnessTone::attention);
    EXPECT_EQ(p.headline, "Running an older build · restart to apply");
    EXPECT_EQ(p.driftStartedAt, kStart);
    EXPECT_EQ(p.driftBasis, "when this window opened — a drift cannot predate that");
    EXPECT_EQ(p.detail.find("This window has been running the same code since"), std::string::npos);

    r = BuildFreshness::reading(snapshot(kStart), disk(8, kStart + 2h), kStart);
    p = BuildFreshnessPresentation::of(r);
    EXPECT_EQ(p.driftStartedAt, kStart + 2h);
    EXPECT_NE(p.detail.find("This window has been running the same code since"), std::string::npos);

    r.launchedAt.reset();
    r.diskModifiedAt.reset();
    // Without either time, stale() gives no drift start, and the detail opens by saying when the
    // drift began could not be read.
    p = BuildFreshnessPresentation::stale(r);
    EXPECT_FALSE(p.driftStartedAt);
    EXPECT_EQ(p.detail.rfind("When the app on disk stopped matching this window could not be read", 0), 0u);

    r.diskShortVersion = "2.5";
    // Once the disk version is known, the headline names both the running label "2.4 (311)" and
    // the built "2.5".
    EXPECT_EQ(BuildFreshnessPresentation::stale(r).headline, "Running 2.4 (311) · built 2.5 · restart to apply");
}

// With neither a snapshot nor a disk image, the first rule fires, and its reason is quoted word
// for word inside the unmeasured detail.
TEST(BuildFreshnessPresentation, UnreadableQuotesTheReason) {
    const auto r = BuildFreshness::reading(std::nullopt, std::nullopt, kStart);
    const auto p = BuildFreshnessPresentation::of(r);
    EXPECT_EQ(p.tone, BuildFreshnessTone::unmeasured);
    EXPECT_EQ(p.detail,
              "Whether this window is running the app that is on disk could not be established. The check stopped at: "
              "this build recorded no launch snapshot, so it has nothing to compare. An absent measurement is not a "
              "clean one.");
}

TEST(BuildFreshnessPresentation, VersionLabels) {
    // The build goes in parentheses only when it is non-empty. An empty short version gives no
    // label at all, even when a build is present.
    EXPECT_EQ(BuildFreshnessPresentation::version("2.4", "311"), "2.4 (311)");
    EXPECT_EQ(BuildFreshnessPresentation::version("2.4", ""), "2.4");
    EXPECT_EQ(BuildFreshnessPresentation::version("2.4", std::nullopt), "2.4");
    EXPECT_FALSE(BuildFreshnessPresentation::version("", "311"));
    EXPECT_EQ(std::string(rawValue(BuildFreshnessVerdict::notRunning)), "NOT_RUNNING");
}

}  // namespace
