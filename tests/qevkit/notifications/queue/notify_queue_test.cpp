/*
 * Tests the notification queue folder. listPending parses JSON drops into Items with defaults and
 * severity rules, skips what is not a drop, and moves old unparsable files to a corrupt folder.
 * settle deletes a shown drop or moves a guarded one to the missed folder, and prune ages the
 * queue and caps it by count. moveNoClobber finds a free name in the target folder. Tests drop
 * files into the queue folder, call these functions at the fixture's now, then check where each
 * file ended up. A final test covers banner text clamping.
 */
#include "qevkit/notifications/queue/notify_queue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "qevkit/notifications/queue/banner_text.h"
#include "queue_fixture.h"

namespace {

using namespace notifytest;
using namespace qevkit::QevNotifyQueue;

struct NotifyQueueTest : ::testing::Test, QueueFixture {};

// An empty object takes every default: the file name as id, "QEV" as title, an empty body, "qev"
// as deep link and the caller's now as the creation time. With no severity known, isBelowHigh is
// false, so the drop is treated as guarded.
TEST_F(NotifyQueueTest, AnEmptyObjectTakesEveryDefaultAndIsGuarded) {
    drop("a.json", "{}");
    auto items = listPending(support, now);
    ASSERT_EQ(items.size(), 1u);
    const Item& item = items[0];
    EXPECT_EQ(item.id, "a.json");
    EXPECT_EQ(item.title, "QEV");
    EXPECT_EQ(item.body, "");
    EXPECT_EQ(item.deepLink, "qev");
    EXPECT_EQ(item.createdAt, now);
    EXPECT_EQ(item.severity, std::nullopt);
    EXPECT_FALSE(item.partial);
    EXPECT_FALSE(isBelowHigh(item));
}

TEST_F(NotifyQueueTest, ReadsEveryFieldAndTheSeverityRule) {
    // The explicit id replaces the file name and the headline becomes the body. deepLink is
    // trimmed and lowercased, and severity is trimmed and uppercased. The +01:00 offset is
    // converted to UTC an hour earlier, and the half second does not appear in the iso text.
    drop("b.json", R"({"schema":"vantorel.qev-notify/1","id":"r1","title":"T","headline":"2 HIGH on x",
        "deepLink":" Findings\n","created_at":"2027-01-01T10:00:00.5+01:00","max_severity":3,
        "severity":"  low\n","project":"shop","reviewed":true,"review_id":"rv","issue_fingerprints":["loc1.HIGH.a"]})");
    auto items = listPending(support, now);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, "r1");
    EXPECT_EQ(items[0].body, "2 HIGH on x");
    EXPECT_EQ(items[0].deepLink, "findings");
    // The severity field wins over the HIGH in the headline and over max_severity, so the item is
    // below high.
    EXPECT_EQ(items[0].severity, "LOW");
    EXPECT_EQ(items[0].project, "shop");
    EXPECT_EQ(items[0].reviewed, true);
    EXPECT_EQ(items[0].reviewID, "rv");
    EXPECT_EQ(items[0].issueFingerprints, (std::vector<std::string>{"loc1.HIGH.a"}));
    ASSERT_TRUE(items[0].createdAt);
    EXPECT_EQ(iso(*items[0].createdAt), "2027-01-01T09:00:00Z");
    EXPECT_TRUE(isBelowHigh(items[0]));
}

// Without a severity field the title is scanned in any case, even inside "unreviewed3info", which
// gives UNREVIEWED. PARTIAL sets partial, and "PARTIAL scan" alone has no severity.
TEST_F(NotifyQueueTest, TitleWordsGiveSeverityAndPartial) {
    struct Case {
        const char* title;
        std::optional<std::string> severity;
        bool partial;
    };
    const Case cases[] = {{"Medium-risk change", "MEDIUM", false},
                          {"PARTIAL scan", std::nullopt, true},
                          {"PARTIAL review: 2 HIGH", "HIGH", true},
                          {"unreviewed3info", "UNREVIEWED", false}};
    int n = 0;
    // Names t0 to t3 sort in case order, and the check below relies on items coming back in that
    // order.
    for (const auto& c : cases) drop("t" + std::to_string(n++) + ".json", nlohmann::json{{"title", c.title}}.dump());
    auto items = listPending(support, now);
    ASSERT_EQ(items.size(), std::size(cases));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].severity, cases[i].severity) << cases[i].title;
        EXPECT_EQ(items[i].partial, cases[i].partial) << cases[i].title;
    }
}

// A foreign schema, a name not ending in .json, a folder and a symlink are all skipped, while an
// empty schema is accepted. None of the skipped entries is moved.
TEST_F(NotifyQueueTest, ForeignSchemasFoldersLinksAndOtherNamesAreIgnoredInPlace) {
    drop("foreign.json", R"({"schema":"other.thing"})");
    drop("empty-schema.json", R"({"schema":""})");
    drop("tmp.json.part", "{}");
    std::filesystem::create_directories(folders.queue + "/dir.json");
    drop("target.txt", "{}");
    ::symlink((folders.queue + "/target.txt").c_str(), (folders.queue + "/link.json").c_str());
    // An hour later every file is past the quarantine age, so staying in place shows they were
    // ignored rather than merely too new.
    auto items = listPending(support, now + 1h);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fileName(), "empty-schema.json");
    EXPECT_TRUE(exists(folders.queue + "/foreign.json"));
    EXPECT_TRUE(exists(folders.queue + "/dir.json"));
    EXPECT_TRUE(exists(folders.queue + "/link.json"));
    EXPECT_FALSE(exists(folders.corrupt + "/link.json"));
}

// Non-JSON stays in the queue while 60 seconds old and moves to corrupt at 10 minutes. An existing
// corrupt/bad.json is kept, and the new file lands as bad~1.json.
TEST_F(NotifyQueueTest, ACorruptDropIsQuarantinedOnlyWhenOldAndNeverReplacesOne) {
    drop("bad.json", "not json");
    setModified(folders.queue + "/bad.json", now - 60s);
    EXPECT_TRUE(listPending(support, now).empty());
    EXPECT_TRUE(exists(folders.queue + "/bad.json"));

    testsupport::writeFile(folders.corrupt + "/bad.json", "earlier");
    setModified(folders.queue + "/bad.json", now - 10min);
    EXPECT_TRUE(listPending(support, now).empty());
    EXPECT_FALSE(exists(folders.queue + "/bad.json"));
    EXPECT_EQ(testsupport::readFile(folders.corrupt + "/bad.json"), "earlier");
    EXPECT_EQ(testsupport::readFile(folders.corrupt + "/bad~1.json"), "not json");

    // An array is no drop either; a file dated far ahead is just as old.
    drop("array.json", "[1]");
    setModified(folders.queue + "/array.json", now + 5min);
    listPending(support, now);
    EXPECT_TRUE(exists(folders.corrupt + "/array.json"));
}

// The move tries x.json, then x~1.json up to x~31.json, which is 32 names. With all of them taken
// it returns false and leaves the source and the taken files untouched.
TEST_F(NotifyQueueTest, MoveNoClobberGivesUpAfterThirtyTwoNames) {
    const std::string target = support + "/full";
    testsupport::writeFile(target + "/x.json", "0");
    for (int n = 1; n < 32; ++n) testsupport::writeFile(target + "/x~" + std::to_string(n) + ".json", "taken");
    const std::string source = drop("x.json", "{}");
    EXPECT_FALSE(moveNoClobber(source, target));
    EXPECT_TRUE(exists(source));
    EXPECT_EQ(testsupport::readFile(target + "/x.json"), "0");
}

// Items come back as g, l and s by name. Not shown, the HIGH g goes to missed and the LOW l is
// deleted; shown, the HIGH s is deleted. missedDrops can be limited to a name set, where unknown
// names are ignored and an empty set yields nothing.
TEST_F(NotifyQueueTest, SettlingMovesGuardedDropsToMissedAndDeletesTheRest) {
    drop("g.json", R"({"title":"HIGH thing"})");
    drop("l.json", R"({"severity":"LOW"})");
    drop("s.json", R"({"title":"HIGH shown"})");
    auto items = listPending(support, now);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(settle(items[0], false, support));
    EXPECT_TRUE(settle(items[1], false, support));
    EXPECT_TRUE(settle(items[2], true, support));
    EXPECT_EQ(missedDropNames(support), (std::set<std::string>{"g.json"}));
    EXPECT_TRUE(listPending(support, now).empty());
    auto missed = missedDrops(support);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].title, "HIGH thing");
    EXPECT_EQ(missedDrops(support, {"g.json", "nope.json"}).size(), 1u);
    EXPECT_TRUE(missedDrops(support, std::set<std::string>{}).empty());
    // Deleting what is already gone counts as done.
    EXPECT_TRUE(settle(items[2], true, support));
}

// At seven hours the LOW drop is deleted and the partial one goes to missed, while the HIGH one
// stays. At eight days the HIGH one also goes to missed. prune returns the three it settled.
TEST_F(NotifyQueueTest, PruningAgesByGuardAndCapsByCount) {
    drop("a-low.json", nlohmann::json{{"severity", "LOW"}, {"created_at", iso(now - 7h)}}.dump());
    drop("b-partial.json", nlohmann::json{{"partial", true}, {"created_at", iso(now - 7h)}}.dump());
    drop("c-high.json", nlohmann::json{{"severity", "HIGH"}, {"created_at", iso(now - 7h)}}.dump());
    drop("d-old-high.json", nlohmann::json{{"severity", "HIGH"}, {"created_at", iso(now - 8 * 24h)}}.dump());
    EXPECT_EQ(prune(support, now, kMaxFiles, kMaxAge, kGuardedMaxAge), 3);
    auto left = listPending(support, now);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fileName(), "c-high.json");
    EXPECT_EQ(missedDropNames(support), (std::set<std::string>{"b-partial.json", "d-old-high.json"}));
}

TEST_F(NotifyQueueTest, PruningSettlesTheLowestNamesOverTheCap) {
    // Zero padding makes the names 000 to 044 sort in numeric order.
    for (int i = 0; i < 45; ++i) drop((i < 10 ? "00" : "0") + std::to_string(i) + ".json", R"({"severity":"HIGH"})");
    // With a cap of 40, the five lowest names, 000 to 004, are settled; being HIGH, they go to
    // missed.
    EXPECT_EQ(prune(support, now, 40, kMaxAge, kGuardedMaxAge), 5);
    auto left = listPending(support, now);
    ASSERT_EQ(left.size(), 40u);
    EXPECT_EQ(left.front().fileName(), "005.json");
    EXPECT_EQ(missedDropNames(support).size(), 5u);
}

// readDomain prefers payload.domain and falls back to the top-level domain. A file that is not
// JSON gives nullopt.
TEST_F(NotifyQueueTest, DomainComesFromThePayloadFirst) {
    EXPECT_EQ(readDomain(drop("p.json", R"({"payload":{"domain":"docs"},"domain":"code"})")), "docs");
    EXPECT_EQ(readDomain(drop("q.json", R"({"payload":{},"domain":"code"})")), "code");
    EXPECT_EQ(readDomain(drop("r.json", "nope")), std::nullopt);
}

// Surrounding whitespace is trimmed. Text of exactly the limit is kept, and longer text keeps
// limit−1 characters plus an ellipsis. A letter with a combining mark counts as one character.
TEST(BannerText, ClampsToUserPerceivedCharacters) {
    EXPECT_EQ(qevkit::clampBannerText("  hello \n", 80), "hello");
    const std::string eighty(80, 'a');
    EXPECT_EQ(qevkit::clampBannerText(eighty, 80), eighty);
    EXPECT_EQ(qevkit::clampBannerText(eighty + "b", 80), std::string(79, 'a') + "…");
    // "e" with a combining acute is one character.
    std::string accented;
    for (int i = 0; i < 5; ++i) accented += "e\u0301";
    EXPECT_EQ(qevkit::clampBannerText(accented, 5), accented);
    EXPECT_EQ(qevkit::clampBannerText(accented, 4), "e\u0301e\u0301e\u0301…");
}

}  // namespace
