/*
 * Tests two pieces of place opening. ivuPlaceCandidates joins findings from published reviews with
 * reviews scanned only for the roots that the shared list adds. ivuPlaceOpener turns a file and
 * line reference into an action that opens it, or into none. openerReview builds a review with one
 * finding, and openerFiles flattens candidates to "root:file" strings for comparison. The opener
 * test drives IvuConsolePlaces with fixed candidates, an inline worker and a manual scheduler, so
 * each request has its answer after one runDue.
 */
#include "vantorel/services/assistant/ivu_console_place_opener.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"

namespace {

// A review read from `<root>/.qev/findings/<id>.json` naming one file.
qevkit::QevReview openerReview(const std::string& root, const std::string& id, const std::string& file, int line) {
    qevkit::QevReview review;
    review.id = id;
    review.repoRoot = root;
    // For example, root "/w/app" and id "r1" give "/w/app/.qev/findings/r1.json".
    review.path = root + "/.qev/findings/" + id + ".json";
    qevkit::QevFindingItem finding;
    finding.severity = "HIGH";
    finding.title = "t";
    finding.file = file;
    finding.line = line;
    qevkit::QevMemberResult member;
    member.findings.push_back(finding);
    review.members.push_back(member);
    return review;
}

// Each candidate becomes "root:file", so {"/w/app", "src/api.ts", 42} gives "/w/app:src/api.ts".
// The line is dropped, and the comparisons ignore it.
std::vector<std::string> openerFiles(const std::vector<qevkit::FindingPlaceCandidate>& candidates) {
    std::vector<std::string> files;
    for (const auto& c : candidates) files.push_back(c.root + ":" + c.file);
    return files;
}

TEST(IvuConsolePlaceCandidates, PublishedReviewsAndTheRootsOnlyTheSharedListNames) {
    vantorel::IvuLiveContext::Snapshot published;
    // Two configured roots, but only /w/app has a published review.
    published.watchRoots = {"/w/app", "/w/lib"};
    published.reviews = std::make_shared<const std::vector<qevkit::QevReview>>(
        std::vector<qevkit::QevReview>{openerReview("/w/app", "r1", "src/api.ts", 42)});
    std::vector<std::vector<std::string>> scanned;
    // The fake scan records each root list it is handed and always returns one review in /w/extra,
    // so `scanned` shows exactly which roots were read anew.
    const auto scan = [&](const std::vector<std::string>& roots) {
        scanned.push_back(roots);
        return std::vector<qevkit::QevReview>{openerReview("/w/extra", "r2", "util.py", 7)};
    };

    // A root in both lists is not read again; one only the shared list names is.
    auto both =
        vantorel::ivuPlaceCandidates(published, std::vector<std::string>{"/w/lib", "/w/extra"}, scan, "/home/u");
    // Shared list {"/w/lib", "/w/extra"}: /w/lib is already a watch root and is skipped, so the
    // scan sees only {"/w/extra"}. The published finding comes first, then the scanned one.
    EXPECT_EQ(scanned, (std::vector<std::vector<std::string>>{{"/w/extra"}}));
    EXPECT_EQ(openerFiles(both), (std::vector<std::string>{"/w/app:src/api.ts", "/w/extra:util.py"}));

    // A shared list that is missing or unreadable leaves the configured roots alone.
    scanned.clear();
    // With no shared list the scan is never called, and only the published finding remains.
    auto alone = vantorel::ivuPlaceCandidates(published, std::nullopt, scan, "/home/u");
    EXPECT_TRUE(scanned.empty());
    EXPECT_EQ(openerFiles(alone), (std::vector<std::string>{"/w/app:src/api.ts"}));
}

TEST(IvuConsolePlaceOpener, APlaceBecomesTheActionThatOpensItOrNone) {
    // Only src/api.ts exists on disk under the root.
    const std::string root = testsupport::TestEnv::current().root + "/opener";
    testsupport::writeFile(root + "/src/api.ts", "export {}\n");
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    vantorel::IvuConsolePlaces::Sources sources;
    // One candidate inside the root, and one whose path climbs above it.
    sources.candidates = [root] {
        return std::vector<qevkit::FindingPlaceCandidate>{{root, "src/api.ts", 42}, {root, "../outside.ts", 3}};
    };
    sources.installed = [] { return std::vector<qevkit::FindingEditor>{}; };
    sources.clock = clock;
    sources.gui = scheduler;
    // Worker tasks run inline; ask still drains the gui scheduler before it reads the reply.
    sources.worker = [](std::function<void()> task) { task(); };
    std::vector<qevkit::FindingOpenPlan> performed;
    const ivukit::IvuPlaceOpener opener =
        vantorel::ivuPlaceOpener(std::make_shared<vantorel::IvuConsolePlaces>(sources), "Vantorel",
                                 [&](const qevkit::FindingOpenPlan& plan) { performed.push_back(plan); });
    const auto ask = [&](const ivukit::IvuPlaceRef& place) {
        // The outer optional is empty when no reply came; the inner one is empty when the reply
        // was "no action".
        std::optional<std::optional<ivukit::IvuPlaceAction>> got;
        opener(place, [&](std::optional<ivukit::IvuPlaceAction> action) { got = std::move(action); });
        scheduler->runDue();
        EXPECT_TRUE(got.has_value());
        return got.value_or(std::nullopt);
    };

    // A name that no candidate carries yields no action.
    EXPECT_EQ(ask({"nothing.ts", 1}), std::nullopt);
    // A bare file name is enough to match the candidate src/api.ts.
    const auto opens = ask({"api.ts", 42});
    ASSERT_TRUE(opens);
    EXPECT_TRUE(opens->enabled);
    opens->perform();
    ASSERT_EQ(performed.size(), 1u);
    // A file outside the project still resolves, and says it cannot open.
    const auto refused = ask({"outside.ts", std::nullopt});
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->enabled);
    // Performing a disabled action records no plan, so the count stays at one.
    refused->perform();
    EXPECT_EQ(performed.size(), 1u);
}

}  // namespace
