#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/decisions/drift/drift_detector.h"
#include "support/decisions/decision_test_repo.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/decisions/decisions_service.h"
#include "vantorel/state/decisions/decisions_state.h"

namespace {

using vantorel::DecisionsState;

std::string decisionsFile() { return testsupport::TestEnv::current().paths.supportFolder + "/decisions.json"; }

// Records one decision by hand for `repo` and gives its id.
std::string recordOne(vantorel::AppState& hub, const std::string& repo, const std::string& title = "Use SQLite") {
    const auto outcome = hub.decisionsService().recordDecision({title, repo, decisiontest::at(1'700'000'000), ""});
    EXPECT_EQ(outcome.kind, DecisionsState::RecordOutcome::Kind::recorded);
    return outcome.record ? outcome.record->id : "";
}

TEST(DecisionsServiceTest, ARefreshSeedsSweepsAndCountsEachRootOnce) {
    const std::string repo = decisiontest::makeRepository("app");
    testsupport::writeFile(repo + "/src/store.py", "def open_store():\n    pass\n");
    decisiontest::commitAll(repo, "feat: keep one store per docs/0042", "2025-02-01T10:00:00Z");
    hubtest::Hub fixture;
    fixture.configure([&](qevkit::QevConfig& config) { config.watchRoots = {repo + "/", repo}; });
    auto& hub = fixture.make();
    auto& state = hub.decisions();

    bool finished = false;
    hub.refreshDecisions(false, [&] { finished = true; });
    EXPECT_TRUE(state.scanInFlight());
    bool second = false;
    hub.refreshDecisions(true, [&] { second = true; });
    EXPECT_TRUE(second);  // returned at once
    ASSERT_TRUE(hubtest::waitUntil([&] { return finished; }));

    EXPECT_FALSE(state.scanInFlight());
    EXPECT_EQ(state.repoCount(), 1);
    EXPECT_TRUE(state.scanned());
    EXPECT_TRUE(state.sweptAt());
    ASSERT_EQ(state.registry().decisions.size(), 1u);
    const qevkit::DecisionRecord seeded = state.registry().decisions[0];
    EXPECT_EQ(seeded.docRef, "docs/0042");
    EXPECT_EQ(state.driftResults().at(seeded.id).verdict, qevkit::DriftVerdict::unverifiable);
    ASSERT_EQ(state.driftRows().size(), 1u);
    EXPECT_EQ(qevkit::DecisionRegistry::loadOutcome(decisionsFile()).registry.decisions, state.registry().decisions);

    // A check attached sweeps again at once and holds.
    finished = false;
    hub.decisionsService().attachCheck({qevkit::AcceptanceCheck::Kind::callSitePresent, "open_store", "", true},
                                       seeded.id, [&] { finished = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return finished; }));
    EXPECT_EQ(state.driftResults().at(seeded.id).verdict, qevkit::DriftVerdict::drifted);
    EXPECT_TRUE(state.registry().decisions[0].firstDriftedAt);
}

TEST(DecisionsServiceTest, EditsFollowTheirRules) {
    hubtest::Hub fixture;
    auto& hub = fixture.make();
    auto& state = hub.decisions();
    auto& service = hub.decisionsService();
    const std::string id = recordOne(hub, "/work/app");
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    const auto before = std::chrono::system_clock::now();
    const std::vector<Case> cases = {
        {"a blank reason changes nothing", [&] { service.deferDecision(id, "   ", 3); },
         [&] { return state.registry().decisions[0].status.isActive(); }},
        {"defer 0 days defers one", [&] { service.deferDecision(id, "later", 0); },
         [&] {
             const auto until = state.registry().decisions[0].status.until;
             return until >= before + std::chrono::hours(24) && until < before + std::chrono::hours(25) &&
                    state.registry().decisions[0].history.back().note == "deferred \u2014 later";
         }},
        {"supersede an already deferred one", [&] { service.supersedeDecision(id, "replaced"); },
         [&] {
             return state.registry().decisions[0].status.kind == qevkit::DecisionStatus::Case::superseded &&
                    state.driftRows()[0].group() == qevkit::DriftGroup::closed;
         }},
        {"dismissing a decision typed by hand changes nothing but clears the selection",
         [&] {
             state.setSelectedDecisionId(id);
             service.dismissDecisionSeed(id);
         },
         [&] {
             return !state.selectedDecisionId() &&
                    state.registry().decisions[0].status.kind != qevkit::DecisionStatus::Case::dismissed;
         }},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_TRUE(c.holds()) << c.what;
    }
    const auto saved = qevkit::DecisionRegistry::loadOutcome(decisionsFile()).registry;
    EXPECT_EQ(saved.decisions[0].history.size(), state.registry().decisions[0].history.size());
    const auto refused = service.recordDecision({"use sqlite", "/work/app/", {}, "docs/7"});
    EXPECT_EQ(refused.kind, DecisionsState::RecordOutcome::Kind::refused);
    EXPECT_EQ(refused.problems.size(), 1u);  // the open duplicate is superseded now; the reference is malformed
}

TEST(DecisionsServiceTest, AnUnreadableFileIsShownEmptyAndNeverWritten) {
    testsupport::writeFile(decisionsFile(), "{\"decisions\": [");
    hubtest::Hub fixture;
    auto& hub = fixture.make();
    auto& state = hub.decisions();
    hub.loadDecisions();
    EXPECT_TRUE(state.unreadable());
    ASSERT_TRUE(state.unreadableCheckedAt());
    EXPECT_TRUE(state.registry().decisions.empty());

    bool finished = false;
    hub.refreshDecisions(true, [&] { finished = true; });
    ASSERT_TRUE(finished);
    EXPECT_FALSE(state.sweptAt());
    EXPECT_EQ(state.repoCount(), 0);
    EXPECT_EQ(hub.decisionsService().recordDecision({"Use SQLite", "/r", {}, ""}).kind,
              DecisionsState::RecordOutcome::Kind::writeFailed);
    EXPECT_EQ(testsupport::readFile(decisionsFile()), "{\"decisions\": [");

    testsupport::writeFile(decisionsFile(), qevkit::DecisionRegistry::empty().encoded());
    hub.loadDecisions();
    EXPECT_FALSE(state.unreadable());
    EXPECT_FALSE(state.unreadableCheckedAt());
}

TEST(DecisionsServiceTest, AFailedSaveIsPublishedAndTheNextEditWritesBothChanges) {
    namespace fs = std::filesystem;
    hubtest::Hub fixture;
    auto& hub = fixture.make();
    auto& state = hub.decisions();
    const std::string id = recordOne(hub, "/work/app");
    const std::string folder = testsupport::TestEnv::current().paths.supportFolder;
    fs::rename(folder, folder + ".away");
    testsupport::writeFile(folder, "a file where the folder should be");

    hub.decisionsService().supersedeDecision(id, "replaced");
    EXPECT_TRUE(state.saveFailedAt());
    EXPECT_EQ(state.registry().decisions[0].status.kind, qevkit::DecisionStatus::Case::superseded);
    // A load while the change is unsaved keeps it rather than dropping it.
    hub.loadDecisions();
    EXPECT_EQ(state.registry().decisions[0].status.kind, qevkit::DecisionStatus::Case::superseded);

    fs::remove(folder);
    fs::rename(folder + ".away", folder);
    hub.decisionsService().reopenDecision(id);
    EXPECT_FALSE(state.saveFailedAt());
    const auto saved = qevkit::DecisionRegistry::loadOutcome(decisionsFile()).registry;
    ASSERT_EQ(saved.decisions[0].history.size(), 3u);
    EXPECT_EQ(saved.decisions[0].history[1].note, "superseded \u2014 replaced");
    EXPECT_EQ(saved.decisions[0].history[2].note, "reopened");
}

}  // namespace
