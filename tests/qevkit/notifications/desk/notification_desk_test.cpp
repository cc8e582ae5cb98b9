/*
 * Drives NotificationDesk through its collaborators to check how high-severity drops are routed,
 * gathered into a digest and saved. Each desk is built over the test support folder, with a clock
 * that always answers minute 600 of the day and English strings. Preferences are read from the
 * fixture each time the desk asks. Routing changes the desk's NotificationMemory, and
 * persistIfChanged writes it to the same folder, so a desk made later starts from what an earlier
 * one saved.
 */
#include "qevkit/notifications/desk/notification_desk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_env.h"

namespace {

using namespace qevkit;
using namespace std::chrono_literals;
using Route = QevNotifyQueue::Route;

struct DeskTest : ::testing::Test {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    NotificationPreferences prefs = NotificationPreferences::calm();
    // 10:00 on a fixed day; minuteOfDay below answers 600, which is the same 10:00, so time-of-day
    // checks agree with now.
    TimePoint now = TimePoint{std::chrono::sys_days{std::chrono::year{2027} / 1 / 4}} + 10h;

    std::unique_ptr<NotificationDesk> desk() {
        NotificationDesk::Collaborators c;
        // Returns the fixture's prefs as they are when called, so a test may change prefs before
        // the desk first asks.
        c.preferences = [this] { return prefs; };
        c.minuteOfDay = [](TimePoint) { return 600; };
        c.l10n = &l10n;
        return std::make_unique<NotificationDesk>(support, c);
    }
    // A reviewed HIGH drop with id "d"; partial and createdAt feed the wait-for-completion rule,
    // and project forms the banner key.
    QevNotifyQueue::Item highDrop(bool partial, std::optional<TimePoint> created, std::string project = "shop") {
        QevNotifyQueue::Item item;
        item.id = "d";
        item.severity = "HIGH";
        item.reviewed = true;
        item.partial = partial;
        item.project = project;
        item.createdAt = created;
        item.headline = "1 HIGH on api.ts";
        return item;
    }
};

TEST_F(DeskTest, SharedGivesOneDeskPerPathAsGiven) {
    // shared is keyed by the path string exactly as given, so a trailing slash yields a separate
    // desk.
    EXPECT_EQ(NotificationDesk::shared(support), NotificationDesk::shared(support));
    EXPECT_NE(NotificationDesk::shared(support), NotificationDesk::shared(support + "/"));
}

TEST_F(DeskTest, AFreshPartialHighWaitsForTheCompleteResultOrAMinute) {
    auto d = desk();
    // Partial and only ten seconds old, so it is deferred and memory is left untouched.
    EXPECT_EQ(d->routeDrop(highDrop(true, now - 10s), now), Route::later());
    EXPECT_EQ(d->memorySnapshot(), NotificationMemory{});
    // At 61 seconds the one-minute wait is over, so it banners as a partial result.
    Route routed = d->routeDrop(highDrop(true, now - 61s), now);
    EXPECT_EQ(routed.kind, Route::Kind::banner);
    EXPECT_EQ(routed.title, "One reviewer flagged shop — HIGH so far");
    EXPECT_EQ(routed.key, "notify-high-shop");
    EXPECT_EQ(routed.badge, 1);
    // Within the episode a fresh partial is routed at once, and held.
    EXPECT_EQ(d->routeDrop(highDrop(true, now + 4min), now + 5min), Route::noBanner());
    // Without a creation time, or from the future, nothing waits.
    EXPECT_EQ(d->routeDrop(highDrop(true, std::nullopt, "other"), now).kind, Route::Kind::banner);
    // A creation time two minutes after now counts as future and is routed at once.
    EXPECT_EQ(d->routeDrop(highDrop(true, now + 2min, "third"), now).kind, Route::Kind::banner);
}

TEST_F(DeskTest, ACompleteHighIsWordedWithItsTarget) {
    auto d = desk();
    Route routed = d->routeDrop(highDrop(false, now), now);
    EXPECT_EQ(routed, Route::banner("shop just caught a HIGH",
                                    "It’s in api.ts — a HIGH, so it’s worth your eyes before this ships. Open Findings "
                                    "and I’ll walk you through it.",
                                    "notify-high-shop", true, 1));
    // After the reset the unseen count starts over, so the next banner carries badge 1 again.
    d->resetUnseenAlerts();
    EXPECT_EQ(d->routeDrop(highDrop(false, now, "b"), now).badge, 1);
}

TEST_F(DeskTest, TheDigestComesWhenDueWithFourLines) {
    prefs.set({NotificationDelivery::digest, false, false}, NotificationKind::findingHigh);
    auto d = desk();
    for (int i = 0; i < 6; ++i) d->routeDrop(highDrop(false, now, "p" + std::to_string(i)), now);
    // 59 minutes after the held drops the digest is not yet due; at one hour it is.
    EXPECT_FALSE(d->takeDigestIfDue(now + 59min));
    auto digest = d->takeDigestIfDue(now + 1h);
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->lines.size(), 6u);
    // All six lines are kept, but the body words four of them and sums the other two.
    EXPECT_TRUE(digest->body.ends_with("…plus 2 more — open Vantorel for the rest"));
    // Taking the digest empties it, so nothing is due an hour later.
    EXPECT_FALSE(d->takeDigestIfDue(now + 2h));
}

TEST_F(DeskTest, PersistsOnlyChangesAndRetriesAFailedWrite) {
    auto d = desk();
    // Nothing has been routed yet, so there is no change to write.
    d->persistIfChanged();
    EXPECT_FALSE(std::filesystem::exists(NotificationMemory::path(support)));
    // A directory in the file's place makes the next write fail.
    std::filesystem::create_directories(NotificationMemory::path(support));  // in the way
    d->routeDrop(highDrop(false, now), now);
    d->persistIfChanged();
    std::filesystem::remove(NotificationMemory::path(support));
    // The failed write left the memory marked unsaved, so this call writes it.
    d->persistIfChanged();  // not counted as saved before: written now
    ASSERT_TRUE(std::filesystem::is_regular_file(NotificationMemory::path(support)));
    EXPECT_EQ(NotificationMemory::load(support), d->memorySnapshot());
    // A new desk starts from the file.
    EXPECT_EQ(desk()->memorySnapshot().unseenAlerts, 1);
}

}  // namespace
