#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

struct Rig {
    InMemoryDefaults defaults;
    QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};
    QevService::ClaimLog claims;
    ManualClock clock;
    QevScanContext context{defaults, roots, claims, clock};
};

// Three roots of many records: runs of equal times across roots, records
// that are not records, and one root listed twice.
QevConfig manyRecords() {
    QevConfig config;
    for (const char* name : {"north", "south", "west"}) {
        const std::string root = reviewtest::makeRoot(name);
        for (int n = 0; n < 120; ++n) {
            const std::string id = std::string(name) + "-" + std::to_string(n);
            const std::string at = "2025-03-01T10:" + std::to_string(10 + n % 7) + ":00Z";
            const std::string bytes =
                n % 37 == 5
                    ? "not json"
                    : R"({"id": ")" + id + R"(", "created_at": ")" + at + R"(", "project": {"repo_root": "/claimed/)" +
                          id +
                          R"("}, "members": {"zen": {"findings": [{"severity": "HIGH", "title": "t", "detail": "d"}]}}})";
            char file[32];
            std::snprintf(file, sizeof file, "qev_%03d.json", n);
            reviewtest::writeRecord(root, file, bytes);
        }
        config.watchRoots.push_back(root);
    }
    config.watchRoots.push_back(config.watchRoots.front());
    return config;
}

}  // namespace

// Reading on several threads changes nothing a pass hands back: the same
// reviews in the same order, the same read count and signature, and a warm
// pass after it reads nothing.
TEST(ReviewCacheThreads, AnyNumberOfThreadsGivesTheSamePass) {
    const QevConfig config = manyRecords();
    Rig one, four;
    QevReviewCache alone(1), beside(4);
    auto a = QevService::scanReviews(config, alone, one.context);
    auto b = QevService::scanReviews(config, beside, four.context);
    ASSERT_EQ(a.reviews->size(), 4u * 120u - 4u * 4u);
    EXPECT_EQ(*b.reviews, *a.reviews);
    EXPECT_EQ(b.parses, a.parses);
    EXPECT_EQ(*b.signature, *a.signature);
    // The twice-listed root's records that are not reviews are tried again.
    EXPECT_EQ(b.parses, 3 * 120 + 4);

    auto warm = QevService::scanReviews(config, beside, four.context);
    EXPECT_EQ(warm.parses, 4 * 4);
    EXPECT_EQ(*warm.reviews, *b.reviews);
}

// Claims are noted for freshly read records only, each once, on the pass's
// own thread and in the order the pass met them.
TEST(ReviewCacheThreads, ParsedReviewsAreToldOnThePassThreadInScanOrder) {
    const QevConfig config = manyRecords();
    Rig rig;
    QevReviewCache cache(4);
    std::vector<QevReviewCache::RootListing> listing;
    for (const auto& root : config.watchRoots) {
        auto paths = QevFindingsListing::read(root).takeRecords();
        auto& listed = listing.emplace_back(QevReviewCache::RootListing{root, std::nullopt});
        if (!paths) continue;
        auto& records = listed.records.emplace();
        for (auto& path : *paths) records.push_back({path, QevReviewCache::Stamp::of(path)});
    }
    const auto pass = std::this_thread::get_id();
    std::set<std::thread::id> parsers;
    std::mutex parsersLock;
    std::condition_variable anotherParser;
    std::vector<std::string> told;
    bool toldElsewhere = false;
    // The first parser waits for a second one, however the load spreads the
    // threads: the pass is not over before two threads have parsed.
    QevReviewCache::Parse parse = [&](std::string_view bytes, const std::string& path) {
        {
            std::unique_lock guard(parsersLock);
            parsers.insert(std::this_thread::get_id());
            anotherParser.notify_all();
            anotherParser.wait_for(guard, std::chrono::seconds(20), [&] { return parsers.size() > 1; });
        }
        return QevService::parseReview(bytes, path, {}, rig.clock);
    };
    QevReviewCache::Parsed parsed = [&](const QevReview& review) {
        toldElsewhere = toldElsewhere || std::this_thread::get_id() != pass;
        told.push_back(review.id);
    };
    cache.scan(listing, {}, parse, parsed);
    EXPECT_FALSE(toldElsewhere);
    EXPECT_GT(parsers.size(), 1u);
    std::vector<std::string> inScanOrder;
    for (const char* name : {"north", "south", "west"})
        for (int n = 0; n < 120; ++n)
            if (n % 37 != 5) inScanOrder.push_back(std::string(name) + "-" + std::to_string(n));
    EXPECT_EQ(told, inScanOrder);  // the twice-listed root's records come from the first read

    told.clear();
    cache.scan(listing, {}, parse, parsed);
    EXPECT_TRUE(told.empty());
}

// A quit during a threaded pass stops every thread and leaves the last whole
// pass as it was.
TEST(ReviewCacheThreads, AbandonedPassHandsBackNothing) {
    const QevConfig config = manyRecords();
    Rig rig;
    QevReviewCache cache(4);
    auto pass = QevService::scanReviews(config, cache, rig.context);
    ASSERT_FALSE(pass.reviews->empty());
    cache.abandon();
    auto after = QevService::scanReviews(config, cache, rig.context);
    EXPECT_TRUE(after.reviews->empty());
    EXPECT_TRUE(after.signature->empty());
    EXPECT_EQ(cache.entryCount(), 3u * (120u - 4u));
}
