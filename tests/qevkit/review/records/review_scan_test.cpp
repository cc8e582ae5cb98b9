/*
 * Exercises the review scan and its record cache from the outside: records are written as JSON
 * files under each root's findings folder, passes run through QevService::scanReviews or
 * QevReviewCache::scan, and each test checks ids, order, parse counts, signature lines and which
 * shared lists come back. A fresh Scan rig per test supplies the defaults store, root
 * canonicaliser, claim log and manual clock that every pass reads through one QevScanContext.
 * Parse counts show which records a pass reads again, and pointer equality of the returned lists
 * shows which passes hand back the earlier ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;
using reviewtest::utc;
namespace fs = std::filesystem;

namespace {

// Builds a record with one member "zen" holding one HIGH finding and a project id of "p-" plus the
// id. The extra text is spliced in just before the closing brace, so it must begin with a comma to
// add a top-level field, as the "pad" callers do.
std::string recordJson(const std::string& id, const std::string& createdAt, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "created_at": ")" + createdAt + R"(", "project": {"id": "p-)" + id +
           R"("}, "members": {"zen": {"findings": [{"severity": "HIGH", "title": "x"}]}})" + extra + "}";
}

// Keeps the list order as given rather than sorting, so the comparisons below check the scan's
// ordering too.
std::vector<std::string> reviewIds(const std::vector<QevReview>& reviews) {
    std::vector<std::string> out;
    for (const auto& r : reviews) out.push_back(r.id);
    return out;
}

// The context member is declared last, because members are built in declaration order and it is
// made from the four members above it.
struct Scan {
    InMemoryDefaults defaults;
    QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};
    QevService::ClaimLog claims;
    ManualClock clock;
    QevScanContext context{defaults, roots, claims, clock};
};

}  // namespace

// Three records share a time, so their order comes only from the tie rules: b0 is newest, then b1
// (root b is configured first), then a1 before a2 by file name.
TEST(ReviewScan, NewestFirstWithTiesInRootThenNameOrder) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string b = reviewtest::makeRoot("b");
    reviewtest::writeRecord(a, "qev_2.json", recordJson("a2", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(a, "qev_1.json", recordJson("a1", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(b, "qev_1.json", recordJson("b1", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(b, "qev_0.json", recordJson("b0", "2025-03-02T10:00:00Z"));
    // A garbage file gives no review and does not stop the rest of the root from being read.
    reviewtest::placeRecord(b, "qev_junk.json", "binary_garbage.json");

    QevConfig config;
    // Roots are given as b before a to show that ties follow configured order, not alphabetical
    // order, and a missing root adds nothing.
    config.watchRoots = {b, a, testsupport::TestEnv::current().home + "/missing"};
    auto reviews = QevService::scanReviews(config, s.context);
    EXPECT_EQ(reviewIds(reviews), (std::vector<std::string>{"b0", "b1", "a1", "a2"}));

    QevReviewCache cache;
    auto cached = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(*cached.reviews, reviews);
    // A root that cannot be listed still gets a signature line, its configured path followed by
    // "|not listed".
    EXPECT_EQ(cached.signature->back(), testsupport::TestEnv::current().home + "/missing|not listed");

    config.watchRoots = {};
    EXPECT_TRUE(QevService::scanReviews(config, s.context).empty());
}

TEST(ReviewScan, AcknowledgementMarksRecordsRead) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(a, "qev_2.json", recordJson("two", "2025-03-02T10:00:00Z"));
    QevConfig config;
    config.watchRoots = {a};

    // A stored value of another type reads as nothing acknowledged.
    s.defaults.set("qevAcked", nlohmann::json{"one", 2});
    EXPECT_TRUE(QevService::ackedIds(s.defaults).empty());
    // Acknowledging nothing still stores a value: an empty JSON array.
    QevService::ackAll(s.defaults, {});
    EXPECT_EQ(s.defaults.value("qevAcked"), nlohmann::json::array());

    QevService::ack(s.defaults, "one");
    QevService::ackAll(s.defaults, {"one", "gone-already"});
    // An id with no record behind it ("gone-already") is kept in the stored set.
    EXPECT_EQ(QevService::ackedIds(s.defaults), (QevAckedIds{"one", "gone-already"}));

    // Newest first puts "two" (March 2) ahead of "one", which is acknowledged and so comes back
    // with status "read".
    auto reviews = QevService::scanReviews(config, s.context);
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].id, "two");
    EXPECT_TRUE(reviews[0].isUnread());
    EXPECT_EQ(reviews[1].status, "read");
}

TEST(ReviewCache, ReparsesOnlyFilesWhoseStampChanged) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string one = reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    std::string two = reviewtest::writeRecord(a, "qev_2.json", recordJson("two", "2025-03-02T10:00:00Z"));
    std::string bad = reviewtest::placeRecord(a, "qev_3.json", "truncated.json");
    QevConfig config;
    config.watchRoots = {a};
    QevReviewCache cache;

    auto first = QevService::scanReviews(config, cache, s.context);
    // All three files are read, but only the two that parse get cache entries, so the truncated
    // one has nothing to reuse later.
    EXPECT_EQ(first.parses, 3);
    EXPECT_EQ(reviewIds(*first.reviews), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(cache.entryCount(), 2u);
    // Signature lines run in listing order, each a path, a bar and the stamp's words; qev_1 is
    // first by name.
    EXPECT_EQ(first.signature->at(0), one + "|" + QevReviewCache::Stamp::of(one)->words());

    // Unchanged: only the record that does not parse is read again.
    auto second = QevService::scanReviews(config, cache, s.context);
    // The one parse is the truncated record, which has no entry and is therefore read on every
    // pass.
    EXPECT_EQ(second.parses, 1);
    EXPECT_EQ(*second.reviews, *first.reviews);

    // A new modification time re-reads exactly that file.
    reviewtest::setModificationTime(one, utc(2024, 1, 1, 0, 0, 0));
    // Two parses: the restamped record plus the truncated one that is always read again.
    EXPECT_EQ(QevService::scanReviews(config, cache, s.context).parses, 2);
    // Rewritten with the same size and time: the status-change time moves.
    auto before = *QevReviewCache::Stamp::of(two);
    // "twx" has the same length as "two", so the file size stays the same; the next line puts the
    // old seconds and nanoseconds back as the modification time.
    testsupport::writeFile(two, recordJson("twx", "2025-03-02T10:00:00Z"));
    reviewtest::setModificationTime(
        two, TimePoint{std::chrono::seconds{before.sec} + std::chrono::nanoseconds{before.nsec}});
    auto rewritten = QevService::scanReviews(config, cache, s.context);
    // Again two parses: the rewritten record and the truncated one.
    EXPECT_EQ(rewritten.parses, 2);
    EXPECT_EQ(rewritten.reviews->at(0).id, "twx");

    // A new acknowledgement reads no record again (only the one that does
    // not parse); the same ids in another order change nothing.
    QevService::ackAll(s.defaults, {"one", "two"});
    EXPECT_EQ(QevService::scanReviews(config, cache, s.context).parses, 1);
    s.defaults.set("qevAcked", nlohmann::json{"two", "one"});
    // The same two ids stored in reverse order still cost only the truncated record's read.
    EXPECT_EQ(QevService::scanReviews(config, cache, s.context).parses, 1);

    // A deleted record disappears and its entry is forgotten.
    fs::remove(one);
    auto afterDelete = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(reviewIds(*afterDelete.reviews), std::vector<std::string>{"twx"});
    // The removed file is no longer listed, so its entry is dropped and one entry is left.
    EXPECT_EQ(cache.entryCount(), 1u);

    // A root whose folder is no longer listed forgets its entries, also
    // when the root is configured with a trailing slash.
    fs::remove_all(a + "/.qev");
    config.watchRoots = {a + "/"};
    auto gone = QevService::scanReviews(config, cache, s.context);
    // The signature keeps the configured spelling with its slash, yet the entries kept under the
    // unslashed root are still dropped, bringing the count to zero.
    EXPECT_EQ(*gone.signature, std::vector<std::string>{a + "/|not listed"});
    EXPECT_EQ(cache.entryCount(), 0u);
}

TEST(ReviewCache, UnchangedPassHandsBackTheSameListsAndHoldersKeepTheirs) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string b = reviewtest::makeRoot("b");
    std::string one = reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(b, "qev_2.json", recordJson("two", "2025-03-02T10:00:00Z"));
    std::string bad = reviewtest::placeRecord(b, "qev_3.json", "truncated.json");
    QevConfig config;
    config.watchRoots = {a, b, testsupport::TestEnv::current().home + "/missing"};
    QevReviewCache cache;

    auto first = QevService::scanReviews(config, cache, s.context);
    ASSERT_EQ(reviewIds(*first.reviews), (std::vector<std::string>{"two", "one"}));

    // Nothing changed: the very same lists, nothing copied; only the record
    // that does not parse is read again.
    auto second = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(second.parses, 1);
    // These compare shared pointers, so they pass only when the very same list objects are
    // returned.
    EXPECT_EQ(second.reviews, first.reviews);
    EXPECT_EQ(second.signature, first.signature);

    // The unparsable record gets a new stamp: a new signature, the same reviews.
    reviewtest::setModificationTime(bad, utc(2024, 1, 1, 0, 0, 0));
    auto touched = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(touched.reviews, first.reviews);
    EXPECT_NE(touched.signature, first.signature);
    // Index 2 is the truncated file: a's qev_1 comes first, then b's qev_2 and qev_3, with the
    // missing root's line last.
    EXPECT_EQ(touched.signature->at(2), bad + "|" + QevReviewCache::Stamp::of(bad)->words());

    // A rewritten record makes a new list; the list handed out before keeps
    // what it held.
    testsupport::writeFile(one, recordJson("uno", "2025-03-03T10:00:00Z"));
    auto rewritten = QevService::scanReviews(config, cache, s.context);
    // Two parses: the rewritten record and the truncated one.
    EXPECT_EQ(rewritten.parses, 2);
    EXPECT_NE(rewritten.reviews, first.reviews);
    // "uno" is dated March 3, so it now comes before "two".
    EXPECT_EQ(reviewIds(*rewritten.reviews), (std::vector<std::string>{"uno", "two"}));
    EXPECT_EQ(reviewIds(*first.reviews), (std::vector<std::string>{"two", "one"}));
    // A following unchanged pass returns the list made by the rewrite pass, not a fresh copy.
    EXPECT_EQ(QevService::scanReviews(config, cache, s.context).reviews, rewritten.reviews);

    // An acknowledgement is a new list with the read state applied.
    QevService::ack(s.defaults, "two");
    auto acked = QevService::scanReviews(config, cache, s.context);
    // Only the truncated record is read; the read state comes from the cached reviews.
    EXPECT_EQ(acked.parses, 1);
    EXPECT_NE(acked.reviews, rewritten.reviews);
    ASSERT_EQ(reviewIds(*acked.reviews), (std::vector<std::string>{"uno", "two"}));
    EXPECT_TRUE(acked.reviews->at(0).isUnread());
    EXPECT_EQ(acked.reviews->at(1).status, "read");
    // The earlier list still shows "two" as unread: acknowledging builds a new list and leaves
    // handed-out lists untouched.
    EXPECT_EQ(rewritten.reviews->at(1).status, "unread");
}

TEST(ReviewCache, SignatureLinesAreKeptOnlyWhileHeldAndMadeAgainAlike) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string one = reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(a, "qev_2.json", recordJson("two", "2025-03-02T10:00:00Z"));
    QevConfig config;
    config.watchRoots = {a, testsupport::TestEnv::current().home + "/missing"};
    QevReviewCache cache;

    auto first = QevService::scanReviews(config, cache, s.context);
    const std::vector<std::string> lines = *first.signature;
    // Three lines: one per record in root a and one for the missing root.
    ASSERT_EQ(lines.size(), 3u);
    std::weak_ptr<const std::vector<std::string>> watched = first.signature;
    first.signature.reset();
    // The cache keeps no copy of its own once the holder lets the lines go.
    EXPECT_TRUE(watched.expired());

    // The same listing makes equal lines again, and while they are held a
    // pass hands back those very lines.
    auto again = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(*again.signature, lines);
    // The review list is still held through first, so the pass returns that same list.
    EXPECT_EQ(again.reviews, first.reviews);
    auto held = QevService::scanReviews(config, cache, s.context);
    // Because again still holds its lines, this pass gets back the same pointer, not just equal
    // lines.
    EXPECT_EQ(held.signature, again.signature);

    // A record restamped: new lines, the same reviews.
    reviewtest::setModificationTime(one, utc(2024, 1, 1, 0, 0, 0));
    auto touched = QevService::scanReviews(config, cache, s.context);
    EXPECT_NE(touched.signature, again.signature);
    EXPECT_EQ(touched.signature->at(0), one + "|" + QevReviewCache::Stamp::of(one)->words());
    // Only the restamped record's line changes; qev_2's line matches the first pass.
    EXPECT_EQ(touched.signature->at(1), lines.at(1));
    EXPECT_EQ(*touched.reviews, *first.reviews);
}

TEST(ReviewCache, LinksAndOversizedRecordsAreNotReviews) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string good = reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    ASSERT_EQ(::symlink(good.c_str(), (reviewtest::findingsFolder(a) + "/qev_link.json").c_str()), 0);
    reviewtest::writeRecord(a, "qev_big.json",
                            recordJson("big", "2025-03-01T10:00:00Z",
                                       R"(, "pad": ")" + std::string(QevService::kRecordByteCap, ' ') + "\""));
    QevConfig config;
    config.watchRoots = {a};
    QevReviewCache cache;
    auto pass = QevService::scanReviews(config, cache, s.context);
    EXPECT_EQ(reviewIds(*pass.reviews), std::vector<std::string>{"one"});
    // The second parse counted is the oversized file, which is refused.
    EXPECT_EQ(pass.parses, 2);  // the link is never listed; the big file is refused
    // The oversized file has no entry and is tried again; the good record is served from its
    // entry.
    EXPECT_EQ(QevService::scanReviews(config, cache, s.context).parses, 1);
}

// One pass reads many roots' records, each folder opened once: a root
// reached through the user's link between two plain ones is refused record
// by record, and the plain ones after it are read again from their own folder.
TEST(ReviewCache, EachRootsRecordsAreReadFromTheirOwnFolder) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string b = reviewtest::makeRoot("b");
    std::string hidden = reviewtest::makeRoot("hidden");
    reviewtest::writeRecord(a, "qev_1.json", recordJson("a1", "2025-03-01T10:00:00Z"));
    reviewtest::writeRecord(a, "qev_2.json", recordJson("a2", "2025-03-01T11:00:00Z"));
    reviewtest::writeRecord(hidden, "qev_1.json", recordJson("h1", "2025-03-01T12:00:00Z"));
    reviewtest::writeRecord(b, "qev_1.json", recordJson("b1", "2025-03-01T13:00:00Z"));
    const std::string link = testsupport::TestEnv::current().home + "/hidden-link";
    ASSERT_EQ(::symlink(hidden.c_str(), link.c_str()), 0);
    // As root, the link is handed to "nobody": root's own links in a folder
    // only root may write count as the system's.
    if (::getuid() == 0) {
        // When the tests run as root, the link is handed to another owner so the link rule still
        // applies to it.
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
    QevConfig config;
    // Root a is listed before and after the linked root to check that the later a is still read
    // from a's own folder.
    config.watchRoots = {a, link, b, a};
    QevReviewCache cache;
    auto pass = QevService::scanReviews(config, cache, s.context);
    // h1 (12:00) is missing because its root is reached through the link, and a's records appear
    // twice because a is configured twice.
    EXPECT_EQ(reviewIds(*pass.reviews), (std::vector<std::string>{"b1", "a2", "a2", "a1", "a1"}));
    // Four parses are a1, a2, h1 and b1; the second listing of a adds none.
    EXPECT_EQ(pass.parses, 4);  // the linked root's record is tried and refused
}

TEST(ReviewScan, FilterByProjectAndSearch) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    std::string b = reviewtest::makeRoot("b");
    reviewtest::writeRecord(
        a, "qev_1.json",
        R"({"id": "r1", "created_at": "2025-03-02T00:00:00Z", "project": {"id": "web", "display_name": "Web"}, "headline": "Parser crash", "members": {"z": {"findings": [{"severity": "HIGH", "title": "x"}]}}})");
    reviewtest::writeRecord(
        b, "qev_2.json",
        R"({"id": "r2", "created_at": "2025-03-01T00:00:00Z", "project": {"id": "Web"}, "headline": "quiet"})");
    std::string link = testsupport::TestEnv::current().home + "/alink";
    ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
    QevConfig config;
    config.watchRoots = {a, b};
    auto reviews = QevService::scanReviews(config, s.context);
    ManualClock clock;
    // A record at a path outside every root, used to check that keys and search also handle
    // reviews with no root.
    auto loose = QevService::parseReview(R"({"id": "r3", "project": {"id": "web"}})", "/tmp/x/y/z.json", {}, clock);
    reviews.push_back(*loose);

    struct Case {
        std::string key, search;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", "", {"r1", "r2", "r3"}},
        {"name:web", "", {"r1", "r3"}},
        {"name:Web", "", {"r2"}},
        {"  " + a + "/ ", "", {"r1"}},
        {link, "", {"r1"}},
        {"", " HIGH ", {"r1"}},
        {"", "info", {"r2", "r3"}},
        {"", "PARSER", {"r1"}},
        {b, "parser", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reviewIds(QevService::filterReviews(reviews, c.key, c.search, s.roots)), c.expected)
            << "[" << c.key << "] [" << c.search << "]";

    auto entries = QevService::projectPickerEntries(
        [&] {
            QevConfig c = config;
            // Root a appears with and without a trailing slash but yields one entry; the empty
            // root takes its last path segment as its label.
            c.watchRoots = {a, a + "/", b, testsupport::TestEnv::current().home + "/empty"};
            return c;
        }(),
        reviews, s.roots);
    std::vector<QevProjectPickerEntry> expected = {
        {a, "Web", a},
        {b, "Web", b},
        {testsupport::TestEnv::current().home + "/empty", "empty", testsupport::TestEnv::current().home + "/empty"},
        {"name:web", "web", ""},
    };
    EXPECT_EQ(entries, expected);
}

TEST(AttributionClaims, ClaimsAnotherRootOnlyAndLogsEachRecordOnce) {
    Scan s;
    const std::string home = testsupport::TestEnv::current().home;
    std::string r = reviewtest::makeRoot("r");
    std::string viaLink = home + "/rlink";
    ASSERT_EQ(::symlink(r.c_str(), viaLink.c_str()), 0);
    ManualClock clock;
    auto parse = [&](const std::string& repoRoot) {
        std::string project = repoRoot.empty() ? "{}" : R"({"repo_root": ")" + repoRoot + "\"}";
        return *QevService::parseReview(R"({"id": "c1", "project": )" + project + "}", r + "/.qev/findings/qev_c.json",
                                        {}, clock);
    };
    // repo_root given through a link to r resolves to r itself, so there is no claim.
    EXPECT_FALSE(QevService::attributionClaim(parse(viaLink), s.roots));
    EXPECT_FALSE(QevService::attributionClaim(parse(""), s.roots));
    // Home is shown as ~, and the trailing slash on the claimed root is dropped in the message.
    EXPECT_EQ(QevService::attributionClaim(parse(home + "/other/"), s.roots), "a review in ~/r claims to be ~/other's");
    auto loose = *QevService::parseReview(R"({"project": {"repo_root": "/x"}})", "/tmp/a/b/c.json", {}, clock);
    // A record outside every watched root makes no claim.
    EXPECT_FALSE(QevService::attributionClaim(loose, s.roots));

    // Through the scans: ten passes note the claim once.
    reviewtest::writeRecord(r, "qev_c.json", R"({"id": "claim", "project": {"repo_root": "/elsewhere"}})");
    QevConfig config;
    config.watchRoots = {r};
    for (int i = 0; i < 10; ++i) QevService::scanReviews(config, s.context);
    // note returns false for an id already noted, so this shows the ten scans noted "claim" once;
    // a new id returns true.
    EXPECT_FALSE(s.claims.note("claim", "again"));
    EXPECT_TRUE(s.claims.note("other", "first"));
}

// A cold pass moves each freshly read review into the list it hands out;
// one record listed twice must still come out whole both times.
TEST(ReviewCache, ARecordListedTwiceIsReadOnceAndShownWholeTwice) {
    std::string a = reviewtest::makeRoot("twice");
    std::string one = reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    ManualClock clock;
    const QevReviewCache::Parse parse = [&](std::string_view bytes, const std::string& path) {
        return QevService::parseReview(bytes, path, {}, clock);
    };
    const QevReviewCache::Listed listed{one, QevReviewCache::Stamp::of(one)};
    // Two listings of the same root, each naming the same record with the same stamp.
    const std::vector<QevReviewCache::RootListing> roots{{a, std::vector{listed}}, {a, std::vector{listed}}};
    QevReviewCache cache;
    auto pass = cache.scan(roots, {}, parse);
    // One parse serves both listings; the review must still be whole in both slots, and
    // members.size() of 1 checks the second slot was not taken from a moved-out copy.
    EXPECT_EQ(pass.parses, 1);
    ASSERT_EQ(pass.reviews->size(), 2u);
    EXPECT_EQ(pass.reviews->at(0), pass.reviews->at(1));
    EXPECT_EQ(pass.reviews->at(0).members.size(), 1u);
    auto again = cache.scan(roots, {}, parse);
    // The record parsed cleanly, so it has an entry and the warm pass reads nothing.
    EXPECT_EQ(again.parses, 0);
    EXPECT_EQ(*again.reviews, *pass.reviews);
}

TEST(ReviewCache, AnAbandonedCacheReadsNoMoreAndKeepsItsLastWholePass) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    QevConfig config;
    config.watchRoots = {a};
    QevReviewCache cache;
    auto first = QevService::scanReviews(config, cache, s.context);
    ASSERT_EQ(reviewIds(*first.reviews), (std::vector<std::string>{"one"}));

    // A process quitting abandons the cache: a pass stops before its next
    // record, hands back empty (never null) lists and forgets nothing.
    reviewtest::writeRecord(a, "qev_2.json", recordJson("two", "2025-03-02T10:00:00Z"));
    cache.abandon();
    auto abandoned = QevService::scanReviews(config, cache, s.context);
    ASSERT_TRUE(abandoned.reviews);
    ASSERT_TRUE(abandoned.signature);
    EXPECT_TRUE(abandoned.reviews->empty());
    EXPECT_EQ(abandoned.parses, 0);
    // The entry from the first pass remains, and the list handed out earlier is unchanged.
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(reviewIds(*first.reviews), (std::vector<std::string>{"one"}));
}

// A listed record that gives no review is named with why, in every pass (an
// unchanged pass too), so the screens can show it instead of nothing.
TEST(ReviewCache, RecordsThatGiveNoReviewAreNamedWithWhy) {
    Scan s;
    std::string a = reviewtest::makeRoot("a");
    reviewtest::writeRecord(a, "qev_1.json", recordJson("one", "2025-03-01T10:00:00Z"));
    std::string bad = reviewtest::placeRecord(a, "qev_2.json", "truncated.json");
    // Valid JSON that is an array rather than an object is reported with the same reason as the
    // truncated file.
    std::string array = reviewtest::writeRecord(a, "qev_3.json", "[1, 2]");
    std::string big =
        reviewtest::writeRecord(a, "qev_4.json",
                                recordJson("big", "2025-03-01T10:00:00Z",
                                           R"(, "pad": ")" + std::string(QevService::kRecordByteCap, ' ') + "\""));
    QevConfig config;
    config.watchRoots = {a};
    QevReviewCache cache;
    using Reason = QevUnreadableRecord::Reason;
    // Two passes, because the second reuses cached state and must still report the same three
    // records.
    for (int pass = 0; pass < 2; ++pass) {
        auto scanned = QevService::scanReviews(config, cache, s.context);
        EXPECT_EQ(reviewIds(*scanned.reviews), std::vector<std::string>{"one"});
        ASSERT_EQ(scanned.unreadable.size(), 3u) << "pass " << pass;
        EXPECT_EQ(scanned.unreadable[0].path, bad);
        // Unreadable records come in file-name order: qev_2, qev_3, then qev_4.
        EXPECT_EQ(scanned.unreadable[0].reason, Reason::notAJsonObject);
        EXPECT_EQ(scanned.unreadable[1].path, array);
        EXPECT_EQ(scanned.unreadable[1].reason, Reason::notAJsonObject);
        EXPECT_EQ(scanned.unreadable[2].path, big);
        EXPECT_EQ(scanned.unreadable[2].reason, Reason::tooLarge);
        // The truncated record still carries its file's modification time though it gave no
        // review.
        EXPECT_TRUE(scanned.unreadable[0].modified.has_value());
    }
}
