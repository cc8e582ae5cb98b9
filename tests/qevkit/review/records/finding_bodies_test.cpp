#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "review_fixtures.h"
#include "support/test_env.h"

namespace {

using qevkit::QevReview;
using qevkit::QevReviewCache;
using Reading = qevkit::QevFindingBodies::Reading;

struct BodiesScan {
    qevkit::InMemoryDefaults defaults;
    qevkit::QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};
    qevkit::QevService::ClaimLog claims;
    qevkit::ManualClock clock;
    qevkit::QevScanContext context{defaults, roots, claims, clock};
    qevkit::QevConfig config;
    std::string root = reviewtest::makeRoot("bodies");
    std::string path = reviewtest::placeRecord(root, "qev_full.json", "full_panel.json");

    BodiesScan() { config.watchRoots = {root}; }

    qevkit::QevSharedReviews scan(QevReviewCache& cache) {
        return qevkit::QevService::scanReviews(config, cache, context).reviews;
    }
};

std::size_t bodiesHeld(const QevReview& review) {
    std::size_t n = 0;
    for (const auto& member : review.members)
        for (const auto& item : member.findings)
            n += !item.detail.empty() + item.evidence.has_value() + item.disproof.has_value() + item.fix.has_value();
    return n;
}

}  // namespace

TEST(FindingBodies, LeftOutByTheCacheAndReadAgainAsTheyWere) {
    BodiesScan s;
    QevReviewCache kept;
    QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
    const auto whole = s.scan(kept);
    const auto held = s.scan(leaving);
    ASSERT_EQ(whole->size(), 1u);
    ASSERT_EQ(held->size(), 1u);
    ASSERT_GT(bodiesHeld(whole->front()), 0u);

    // The cached review keeps everything a list or a count shows.
    const QevReview& light = held->front();
    EXPECT_EQ(bodiesHeld(light), 0u);
    ASSERT_TRUE(light.bodiesLeftOut);
    EXPECT_EQ(*light.bodiesLeftOut, *QevReviewCache::Stamp::of(s.path));
    EXPECT_EQ(light.severities(), whole->front().severities());
    EXPECT_EQ(light.maxSeverity(), whole->front().maxSeverity());
    EXPECT_EQ(light.highCount(), whole->front().highCount());
    EXPECT_EQ(light.members[0].findings[0].id(), whole->front().members[0].findings[0].id());

    // Read again, it is the review that kept them, to the last field.
    const auto again = qevkit::QevFindingBodies::whole(std::make_shared<const QevReview>(light));
    EXPECT_EQ(again.reading, Reading::readAgain);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(*again.review, whole->front());

    // A review that kept them is handed back as it is.
    const auto same = qevkit::QevFindingBodies::whole(whole->front());
    EXPECT_EQ(same.reading, Reading::kept);
    EXPECT_EQ(same.review.get(), &whole->front());

    // A finding's place is the same in both.
    const std::size_t m = light.members.size() - 1;
    ASSERT_FALSE(light.members[m].findings.empty());
    const auto* item = &light.members[m].findings.back();
    const auto* there = qevkit::QevFindingBodies::samePlace(light, item, *again.review);
    ASSERT_TRUE(there);
    EXPECT_EQ(there, &again.review->members[m].findings.back());
    EXPECT_EQ(there->title, item->title);
    const qevkit::QevFindingItem stranger;
    EXPECT_EQ(qevkit::QevFindingBodies::samePlace(light, &stranger, *again.review), nullptr);
}

// The record after it was read: another version never fills in the bodies.
TEST(FindingBodies, ARecordChangedSinceItWasReadGivesNoBodyOfAnotherVersion) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        Reading reading;
    };
    const std::vector<Case> cases = {
        {"rewritten with other bodies",
         [](const std::string& path) {
             std::string bytes = testsupport::readFile(path);
             const auto at = bytes.find("index may run past the end");
             bytes.replace(at, 26, "INDEX MAY RUN PAST THE END");
             testsupport::writeFile(path, bytes);
         },
         Reading::changed},
        {"touched",
         [](const std::string& path) { reviewtest::setModificationTime(path, reviewtest::utc(2030, 1, 1, 0, 0, 0)); },
         Reading::changed},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, Reading::changed},
        {"a link now",
         [](const std::string& path) {
             const std::string aside = path + ".aside";
             std::filesystem::rename(path, aside);
             std::filesystem::create_symlink(aside, path);
         },
         Reading::changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodiesScan s;
        QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
        const auto held = s.scan(leaving);
        ASSERT_EQ(held->size(), 1u);
        c.change(s.path);
        const auto answer = qevkit::QevFindingBodies::whole(held->front());
        EXPECT_EQ(answer.reading, c.reading);
        EXPECT_FALSE(answer.complete());
        EXPECT_EQ(bodiesHeld(*answer.review), 0u);
        EXPECT_EQ(answer.review->id, held->front().id);
        std::filesystem::remove_all(s.root);
    }
}

TEST(FindingBodies, ARecordWithTheSameStampButOtherFindingsIsRefused) {
    // Bytes that parse to other findings under the noted stamp (a stamp
    // forged by hand here) fill in nothing.
    BodiesScan s;
    QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
    auto light = s.scan(leaving)->front();
    std::string bytes = testsupport::readFile(s.path);
    bytes.replace(bytes.find("Unchecked index"), 15, "Checked index!!");
    testsupport::writeFile(s.path, bytes);
    light.bodiesLeftOut = QevReviewCache::Stamp::of(s.path);
    const auto answer = qevkit::QevFindingBodies::whole(light);
    EXPECT_EQ(answer.reading, Reading::changed);
    EXPECT_EQ(bodiesHeld(*answer.review), 0u);

    // Bytes that are no record at all.
    testsupport::writeFile(s.path, "not json");
    light.bodiesLeftOut = QevReviewCache::Stamp::of(s.path);
    EXPECT_EQ(qevkit::QevFindingBodies::whole(light).reading, Reading::unreadable);
}
