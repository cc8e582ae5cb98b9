#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_text_pool.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;

// An optional text answers as std::optional<std::string> would: absent and
// present-but-empty differ, equality is by value whatever block holds it.
TEST(QevOptionalText, ReadsAsAnOptionalString) {
    const QevOptionalText absent;
    const QevOptionalText empty = std::string();
    const QevOptionalText word = "main";
    EXPECT_FALSE(absent);
    EXPECT_TRUE(empty.has_value());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(absent, std::nullopt);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(word, "main");
    EXPECT_EQ(word, std::string("main"));
    EXPECT_EQ(word, std::optional<std::string>("main"));
    EXPECT_NE(word, std::optional<std::string>());
    EXPECT_NE(absent, "");
    EXPECT_EQ(word->size(), 4u);
    EXPECT_EQ(absent.value_or("fallback"), "fallback");
    EXPECT_EQ(word.value_or("fallback"), "main");
    EXPECT_THROW((void)absent.value(), std::bad_optional_access);
    EXPECT_EQ(std::optional<std::string>(word), std::optional<std::string>("main"));
    EXPECT_EQ(std::optional<std::string>(absent), std::nullopt);
    EXPECT_EQ(QevOptionalText(std::optional<std::string>("x")), "x");

    // Two texts made apart are equal by value without sharing a block.
    const QevOptionalText again = std::string("main");
    EXPECT_EQ(again, word);
    EXPECT_FALSE(again.sharesWith(word));

    // A copy shares; replacing the copy leaves the original as it was.
    QevOptionalText copy = word;
    EXPECT_TRUE(copy.sharesWith(word));
    copy = "other";
    EXPECT_EQ(word, "main");
    copy = std::nullopt;
    EXPECT_FALSE(copy);
    copy = std::move(again);
    EXPECT_EQ(copy, "main");

    nlohmann::json json = {{"a", word}, {"b", absent}};
    EXPECT_EQ(json.dump(), R"({"a":"main","b":null})");
    EXPECT_EQ(json["a"].get<QevOptionalText>(), "main");
    EXPECT_FALSE(json["b"].get<QevOptionalText>());
}

// Equal texts handed through a pool are one block; the pool lets go of the
// blocks nobody holds, and texts stay whole after their pool is gone.
TEST(QevTextPool, EqualTextsShareOneBlockAndOutliveThePool) {
    auto pool = std::make_unique<QevTextPool>();
    QevOptionalText a = pool->intern(QevOptionalText(std::string("deepseek/deepseek-v4-flash")));
    QevOptionalText b = pool->intern(QevOptionalText(std::string("deepseek/deepseek-v4-flash")));
    QevOptionalText c = pool->intern(QevOptionalText(std::string("openrouter")));
    EXPECT_TRUE(a.sharesWith(b));
    EXPECT_FALSE(a.sharesWith(c));
    EXPECT_FALSE(pool->intern(QevOptionalText()));
    // Present but empty stays present.
    EXPECT_EQ(pool->intern(QevOptionalText(std::string())), "");
    EXPECT_EQ(pool->size(), 3u);

    c.reset();
    pool->prune();
    EXPECT_EQ(pool->size(), 1u);  // "" and "openrouter" were held by nobody
    pool.reset();
    EXPECT_EQ(a, "deepseek/deepseek-v4-flash");
    EXPECT_TRUE(a.sharesWith(b));
}

namespace {

// What a scan of the test's records reads with.
struct PooledScanSetting {
    InMemoryDefaults defaults;
    QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};
    QevService::ClaimLog claims;
    ManualClock clock;
    QevScanContext context{defaults, roots, claims, clock};
};

}  // namespace

// The reviews a cache holds share their repeated texts, equal by value to the
// same records read without a cache; copies handed to other threads stay
// whole while the cache replaces and drops its own.
TEST(QevTextPool, CachedReviewsShareRepeatedTextsAndReadAsUncached) {
    PooledScanSetting setting;
    const QevScanContext& context = setting.context;
    const std::string root = reviewtest::makeRoot("pooled");
    for (int n = 0; n < 6; ++n)
        reviewtest::writeRecord(root, "qev_" + std::to_string(n) + ".json",
                                R"({"id": "r)" + std::to_string(n) +
                                    R"(", "project": {"repo_root": "/somewhere/else", "branch": "main"},
                "trigger": {"session_id": "s-1"},
                "members": {"zen": {"model": "deepseek/deepseek-v4-flash", "provider": "openrouter",
                  "findings": [{"severity": "HIGH", "title": "t", "file": "src/a.c",
                                "fix": "Compare with < rather than <= and add a test at the capacity."}]}}})");
    QevConfig config;
    config.watchRoots = {root};
    QevReviewCache cache(2);
    auto pass = QevService::scanReviews(config, cache, context);
    const auto uncached = QevService::scanReviews(config, context);
    ASSERT_EQ(pass.reviews->size(), 6u);
    EXPECT_EQ(*pass.reviews, uncached);
    const auto& first = pass.reviews->front();
    const auto& last = pass.reviews->back();
    EXPECT_TRUE(first.claimedRepoRoot.sharesWith(last.claimedRepoRoot));
    EXPECT_TRUE(first.members[0].model.sharesWith(last.members[0].model));
    EXPECT_TRUE(first.members[0].findings[0].fix.sharesWith(last.members[0].findings[0].fix));
    EXPECT_EQ(first.members[0].findings[0].fix, "Compare with < rather than <= and add a test at the capacity.");

    // Held elsewhere while every record changes and the cache is dropped.
    const QevReview kept = first;
    std::thread reader([kept] {
        for (int i = 0; i < 1000; ++i) {
            QevReview copy = kept;
            ASSERT_EQ(copy.members[0].model, "deepseek/deepseek-v4-flash");
        }
    });
    for (int n = 0; n < 6; ++n)
        reviewtest::writeRecord(root, "qev_" + std::to_string(n) + ".json",
                                R"({"id": "r)" + std::to_string(n) + R"(", "members": {"zen": {"model": "other"}}})");
    auto changed = QevService::scanReviews(config, cache, context);
    EXPECT_EQ(changed.reviews->front().members[0].model, "other");
    pass = {};
    reader.join();
    EXPECT_EQ(kept.members[0].findings[0].fix, "Compare with < rather than <= and add a test at the capacity.");
}

// A run's headline, a seat's summary and a finding's title often repeat
// across a project's records: cached, equal ones share one block, and each
// reads as the same record read without a cache, the untitled finding and
// the made-up headline included.
TEST(QevTextPool, RepeatedHeadlinesSummariesAndTitlesShareOneBlock) {
    PooledScanSetting setting;
    const QevScanContext& context = setting.context;
    const std::string root = reviewtest::makeRoot("pooledwords");
    for (int n = 0; n < 4; ++n)
        reviewtest::writeRecord(root, "qev_" + std::to_string(n) + ".json",
                                R"({"id": "w)" + std::to_string(n) + R"(", "created_at": "2026-01-0)" +
                                    std::to_string(n + 1) +
                                    R"(T10:00:00Z", "headline": "QEV · review of the last commit",
                "members": {"zen": {"summary": "Looked at the changed files and their callers.",
                  "findings": [{"severity": "HIGH", "title": "Unchecked index in the buffer walk"}, {"severity": "LOW"}]},
                  "echo": {"summary": ""}}})");
    reviewtest::writeRecord(root, "qev_plain.json",
                            R"({"id": "plain", "created_at": "2025-12-01T10:00:00Z", "scope": "last-work",
                "project": {"display_name": "shop"}, "members": {"zen": {"findings": [{"title": ""}]}}})");
    QevConfig config;
    config.watchRoots = {root};
    QevReviewCache cache(2);
    const auto pass = QevService::scanReviews(config, cache, context);
    const auto uncached = QevService::scanReviews(config, context);
    ASSERT_EQ(pass.reviews->size(), 5u);
    EXPECT_EQ(*pass.reviews, uncached);
    const QevReview& newest = pass.reviews->front();
    const QevReview& older = (*pass.reviews)[3];
    EXPECT_EQ(newest.headline, "QEV · review of the last commit");
    EXPECT_TRUE(newest.headline.sharesWith(older.headline));
    const QevMemberResult& zen = newest.members[1];
    ASSERT_EQ(zen.name, "zen");
    EXPECT_EQ(zen.summary, "Looked at the changed files and their callers.");
    EXPECT_TRUE(zen.summary.sharesWith(older.members[1].summary));
    EXPECT_TRUE(newest.members[0].summary.empty());
    ASSERT_EQ(zen.findings.size(), 2u);
    EXPECT_EQ(zen.findings[0].title, "Unchecked index in the buffer walk");
    EXPECT_TRUE(zen.findings[0].title.sharesWith(older.members[1].findings[0].title));
    // Without a title the finding is untitled; an empty one stays empty.
    EXPECT_FALSE(zen.findings[1].title.empty());
    EXPECT_TRUE(zen.findings[1].title.sharesWith(older.members[1].findings[1].title));
    const QevReview& plain = pass.reviews->back();
    EXPECT_EQ(plain.headline, "shop \xC2\xB7 last-work");
    EXPECT_TRUE(plain.members[0].findings[0].title.empty());
}
