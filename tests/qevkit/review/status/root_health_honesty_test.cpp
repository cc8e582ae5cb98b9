/*
 * Checks that rootHealth marks a root's newest review as read in full only when the whole review
 * holds up, not just the panel flag. Each case builds one review with one seat and varies the seed
 * marker, the seat's summary, a finding and panelComplete. It then checks the resulting
 * newestReviewComplete value and label.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/status/qev_pipeline_status.h"
#include "support/test_env.h"

using namespace qevkit;

// The newest review of a root is "read in full" only when its honest state
// is complete: the panel's own word is not enough.
TEST(RootHealthHonesty, NewestReviewCompleteFollowsTheHonestState) {
    struct Case {
        const char* name;
        bool seed;
        bool saysSomething;
        bool withFinding;
        bool panelComplete;
        std::optional<bool> expected;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"clean review", false, true, false, true, true, "ready · 1 review"},
        {"review with findings", false, true, true, true, true, "ready · 1 review"},
        {"seed record", true, true, true, true, false, "ready · 1 review · newest not read in full"},
        {"every seat said nothing", false, false, false, true, false, "ready · 1 review · newest not read in full"},
        {"panel incomplete", false, true, false, false, false, "ready · 1 review · newest not read in full"},
    };
    // Each case gets a folder named after the case, and a record file is written so the row counts
    // one review.
    const std::string home = testsupport::TestEnv::current().home;
    for (const auto& c : cases) {
        const std::string root = home + "/" + c.name;
        testsupport::writeFile(root + "/.qev/findings/qev_1.json", "{}");
        QevReview review;
        review.id = "r1";
        review.path = root + "/.qev/findings/qev_1.json";
        review.status = "read";
        review.panelComplete = c.panelComplete;
        // A model of "seed" marks the record as a seed; that alone makes the newest review read as
        // not complete, even with panelComplete true.
        if (c.seed) review.model = "seed";
        QevMemberResult seat;
        seat.name = "zen";
        seat.ran = true;
        // Without a summary or findings the seat has said nothing, which also makes the newest
        // review read as not complete.
        if (c.saysSomething) seat.summary = "read every file";
        if (c.withFinding) seat.findings.push_back(QevFindingItem{"HIGH", "Unchecked index", "past the end"});
        review.members.push_back(seat);

        QevConfig config;
        config.watchRoots = {root};
        InMemoryDefaults defaults;
        // A fresh defaults store and cache for each case keep one case's state out of the next.
        QevService::CanonicalRootCache roots(home);
        const auto rows = QevService::rootHealth(config, {review}, defaults, roots);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].newestReviewComplete, c.expected) << c.name;
        EXPECT_EQ(rows[0].label(), c.label) << c.name;
    }
}
