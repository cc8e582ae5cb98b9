#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "review_fixtures.h"

using namespace qevkit;

namespace {

// A root of three records and a reader that counts what it is asked to read.
struct AckRig {
    ManualClock clock;
    std::string root = reviewtest::makeRoot("acks");
    std::atomic<int> reads{0};
    QevReviewCache cache{1, QevReviewCache::Bodies::readAgain};

    AckRig() {
        for (const char* id : {"alpha", "beta", "gamma"})
            reviewtest::writeRecord(root, std::string("qev_") + id + ".json",
                                    R"({"id": ")" + std::string(id) +
                                        R"(", "created_at": "2025-03-01T10:00:00Z", "members": {"zen": {"findings": )"
                                        R"([{"severity": "HIGH", "title": "t", "detail": "the long text"}]}}})");
    }

    QevReviewCache::Pass pass(const QevAckedIds& acked) {
        std::vector<QevReviewCache::Stamp> stamps;
        auto paths = QevFindingsListing::read(root, [&](const struct stat& st) {
                         stamps.push_back(QevReviewCache::Stamp::of(st));
                     }).takeRecords();
        QevReviewCache::RootListing listing{root, std::vector<QevReviewCache::Listed>{}};
        for (std::size_t i = 0; i < paths->size(); ++i) listing.records->push_back({(*paths)[i], stamps[i]});
        auto parse = [&](std::string_view bytes, const std::string& path) {
            ++reads;
            return QevService::parseReview(bytes, path, acked, clock, &cache.texts());
        };
        return cache.scan({listing}, acked, parse);
    }
};

std::vector<std::string> unreadIdsOf(const std::vector<QevReview>& reviews) {
    std::vector<std::string> out;
    for (const auto& review : reviews)
        if (review.isUnread()) out.push_back(review.id);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// A change of the acknowledged ids gives the cached reviews their new read
// state without asking the reader for any record again.
TEST(ReviewCacheAcks, AcknowledgementChangeReadsNoRecordAgain) {
    AckRig rig;
    auto first = rig.pass({});
    ASSERT_EQ(rig.reads, 3);
    EXPECT_EQ(unreadIdsOf(*first.reviews), (std::vector<std::string>{"alpha", "beta", "gamma"}));

    struct Step {
        QevAckedIds acked;
        std::vector<std::string> unread;
    };
    const std::vector<Step> steps{
        {{"beta"}, {"alpha", "gamma"}},
        {{"beta", "gamma", "gone-already"}, {"alpha"}},
        {{"alpha"}, {"beta", "gamma"}},
        {{}, {"alpha", "beta", "gamma"}},
    };
    auto held = first.reviews;
    for (const auto& step : steps) {
        auto next = rig.pass(step.acked);
        EXPECT_EQ(rig.reads, 3);
        EXPECT_NE(next.reviews, held);
        EXPECT_EQ(unreadIdsOf(*next.reviews), step.unread);
        held = next.reviews;
    }
    // The list handed out first keeps the state it was made with.
    EXPECT_EQ(unreadIdsOf(*first.reviews), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(rig.cache.entryCount(), 3u);
}

// An acknowledgement that flips no review's state hands back the same list.
TEST(ReviewCacheAcks, AcknowledgementOfNoListedReviewKeepsTheList) {
    AckRig rig;
    auto first = rig.pass({"beta"});
    auto other = rig.pass({"beta", "not-listed"});
    EXPECT_EQ(rig.reads, 3);
    EXPECT_EQ(other.reviews, first.reviews);

    // A record rewritten afterwards is read with the ids of its pass.
    reviewtest::writeRecord(rig.root, "qev_beta.json",
                            R"({"id": "beta", "created_at": "2025-03-02T10:00:00Z", "members": {}})");
    auto rewritten = rig.pass({"not-listed"});
    EXPECT_EQ(rig.reads, 4);
    EXPECT_EQ(unreadIdsOf(*rewritten.reviews), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}
