#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_shared_box.h"

// A review's optional parts held one pointer wide answer as std::optional
// would, and a copy never sees a change made through another.
TEST(QevSharedBox, ReadsAsAnOptional) {
    const qevkit::QevSharedBox<qevkit::QevReviewTarget> absent;
    const qevkit::QevSharedBox<qevkit::QevReviewTarget> commit = qevkit::QevReviewTarget{.kind = "commit"};
    EXPECT_FALSE(absent);
    EXPECT_EQ(absent, std::nullopt);
    EXPECT_TRUE(commit.has_value());
    EXPECT_EQ(commit->kind, "commit");
    EXPECT_EQ(commit, qevkit::QevReviewTarget{.kind = "commit"});
    EXPECT_EQ(commit, std::optional<qevkit::QevReviewTarget>(qevkit::QevReviewTarget{.kind = "commit"}));
    EXPECT_NE(commit, absent);
    EXPECT_THROW((void)absent.value(), std::bad_optional_access);
    EXPECT_EQ(commit.toOptional()->kind, "commit");
    // Equal values in blocks of their own are equal.
    EXPECT_EQ(commit, qevkit::QevSharedBox<qevkit::QevReviewTarget>(qevkit::QevReviewTarget{.kind = "commit"}));
    const std::optional<qevkit::QevRecordStamp> none;
    EXPECT_FALSE(qevkit::QevSharedBox<qevkit::QevRecordStamp>(none));
}

TEST(QevSharedBox, AChangeThroughOneCopyLeavesTheOthers) {
    qevkit::QevReview first;
    first.target = qevkit::QevReviewTarget{.kind = "wave", .commitCount = 3};
    const qevkit::QevReview second = first;
    EXPECT_EQ(&*second.target, &*std::as_const(first).target);  // one block while equal
    first.target->diffTruncated = true;
    EXPECT_TRUE(first.target->diffTruncated);
    EXPECT_FALSE(second.target->diffTruncated);
    EXPECT_NE(first, second);
    first.target.reset();
    EXPECT_FALSE(first.target);
    EXPECT_EQ(second.target->commitCount, 3);
    // Assigning a box to itself or to a copy keeps the value.
    qevkit::QevReview third = second;
    third.target = third.target;
    third.target = second.target;
    EXPECT_EQ(third, second);
}

TEST(QevSharedBox, CopiesOnManyThreadsFreeTheBlockOnce) {
    const qevkit::QevSharedBox<qevkit::QevReviewTarget> shared = qevkit::QevReviewTarget{.kind = "commit"};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10'000; ++i) {
                qevkit::QevSharedBox<qevkit::QevReviewTarget> copy = shared;
                if (copy->kind != "commit") std::abort();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared->kind, "commit");
}
