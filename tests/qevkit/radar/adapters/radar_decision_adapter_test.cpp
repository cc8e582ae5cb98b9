/*
 * Tests RadarDecisionAdapter, which reads the decision registry file into the radar index as rows
 * and records coverage for the "decisions" root. The fixture points the adapter at the registry
 * path in the test support folder and at a fresh index; each ingest uses a fixed time. A missing
 * file counts as a measured empty source. A damaged file is unmeasured and reported with the home
 * folder shortened to "~". A valid file yields one row per decision and is skipped on an unchanged
 * second run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/decisions/registry/decision_registry.h"
#include "qevkit/radar/adapters/radar_decision_adapter.h"
#include "support/radar/radar_test_rows.h"

namespace {

using qevkit::DecisionRecord;
using qevkit::RadarDecisionAdapter;
using qevkit::RadarIngestOutcome;

// Fixed time, so results do not depend on the clock.
const qevkit::TimePoint kDecisionNow{std::chrono::seconds{1'800'000'000}};

// Members initialise in declaration order, so home and path must stay above adapter, which is
// built from them.
struct DecisionAdapterFixture {
    std::string home = testsupport::TestEnv::current().home;
    std::string path = qevkit::DecisionRegistry::filePath(testsupport::TestEnv::current().paths.supportFolder);
    RadarDecisionAdapter adapter{path, home};
    qevkit::RadarIndex index{testsupport::radarIndexPath()};

    // Picks the coverage entry whose adapter is "decision" and whose rootID is "decisions", or
    // nullopt if ingest never recorded one.
    std::optional<qevkit::RadarRootCoverage> decisionCoverage() const {
        for (const auto& root : index.coverage().roots)
            if (root.adapter == "decision" && root.rootID == "decisions") return root;
        return std::nullopt;
    }
};

// Title and decidedAt are fixed, so rows differ only by id, repo and whatever a test adds.
DecisionRecord decisionRecord(const std::string& id, const std::string& repo) {
    DecisionRecord record;
    record.id = id;
    record.title = "Keep the store in SQLite";
    record.repoRoot = repo;
    record.decidedAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    return record;
}

TEST(RadarDecisionAdapterTest, NoRegistryIsAMeasuredEmptySource) {
    DecisionAdapterFixture f;
    // Run twice to show that a missing registry is never skipped: the second run records the same
    // no_store outcome.
    for (int run = 0; run < 2; ++run) {
        const auto report = f.adapter.ingest(f.index, kDecisionNow);
        EXPECT_EQ(report.outcome, RadarIngestOutcome::noStore());
        EXPECT_EQ(report.rows, 0);
        EXPECT_FALSE(report.skipped);  // still absent: recorded the same again
        ASSERT_TRUE(f.decisionCoverage());
        EXPECT_EQ(f.decisionCoverage()->outcome, "no_store");
        EXPECT_TRUE(f.decisionCoverage()->isMeasured());
    }
}

TEST(RadarDecisionAdapterTest, DamagedRegistryIsNotMeasuredAndKeepsTheHomeOut) {
    DecisionAdapterFixture f;
    testsupport::writeFile(f.path, "{ not json");
    for (int run = 0; run < 2; ++run) {
        const auto report = f.adapter.ingest(f.index, kDecisionNow);
        EXPECT_EQ(report.outcome.kind, RadarIngestOutcome::Kind::unreadable);
        EXPECT_FALSE(report.skipped);  // read again every time
        const auto coverage = f.decisionCoverage();
        ASSERT_TRUE(coverage && coverage->detail);
        EXPECT_FALSE(coverage->isMeasured());
        // The coverage detail must not expose the home path and must show it as "~/" instead.
        EXPECT_EQ(coverage->detail->find(f.home), std::string::npos) << *coverage->detail;
        EXPECT_TRUE(coverage->detail->starts_with("~/")) << *coverage->detail;
    }
}

TEST(RadarDecisionAdapterTest, RowsAndTheUnchangedFileSkipped) {
    DecisionAdapterFixture f;
    qevkit::DecisionRegistry registry;
    // Repos under home, at "/" and outside home show how the project is named: "alpha", "/" and
    // "/repo/beta/" as asserted below.
    auto plain = decisionRecord("d-1", f.home + "/work/alpha");
    auto superseded = decisionRecord("d-2", "/");
    superseded.status = qevkit::DecisionStatus::superseded("Moved to files", kDecisionNow);
    superseded.checks = {{qevkit::AcceptanceCheck::Kind::filePresent, "README.md", "", true},
                         {qevkit::AcceptanceCheck::Kind::symbolPresent, "RadarStore", "src", true}};
    auto documented = decisionRecord("d-3", "/repo/beta/");
    documented.docRef = "docs/adr/0001.md";
    // A 40-character commit appears in the body as its first twelve characters after the docRef
    // line.
    documented.commitSha = std::string(40, 'a');
    registry.decisions = {plain, superseded, documented};
    ASSERT_TRUE(registry.save(f.path));

    const auto first = f.adapter.ingest(f.index, kDecisionNow);
    EXPECT_EQ(first.outcome, RadarIngestOutcome::read());
    EXPECT_EQ(first.rows, 3);
    std::map<std::string, qevkit::RadarRow> byPointer;
    // Rows are keyed by pointer, which takes the form "decisions.json#<id>".
    for (const auto& hit : f.index.search({.limit = 10})) byPointer[hit.row.pointer] = hit.row;
    const auto& row = byPointer.at("decisions.json#d-1");
    EXPECT_EQ(row.id, qevkit::RadarAdapterSupport::rowID("decision", "decisions.json#d-1"));
    EXPECT_EQ(row.source, qevkit::RadarSource::decision);
    EXPECT_EQ(row.project, "alpha");
    EXPECT_EQ(row.category, "decision");
    EXPECT_EQ(row.severity, qevkit::RadarSeverity::notRated);
    EXPECT_EQ(row.dating, qevkit::RadarDating::recorded);
    EXPECT_EQ(row.occurredAt, plain.decidedAt);
    EXPECT_EQ(row.body, "");
    EXPECT_EQ(byPointer.at("decisions.json#d-2").project, "/");
    // A superseded decision's body is its reason, then each check's restatement, one per line; a
    // plain decision's body is empty.
    EXPECT_EQ(byPointer.at("decisions.json#d-2").body,
              "Moved to files\n" + superseded.checks[0].restatement() + "\n" + superseded.checks[1].restatement());
    EXPECT_EQ(byPointer.at("decisions.json#d-3").body, "docs/adr/0001.md\naaaaaaaaaaaa");
    EXPECT_EQ(byPointer.at("decisions.json#d-3").project, "/repo/beta/");
    // Rows from the same registry file carry the same sourceDigest.
    EXPECT_EQ(row.sourceDigest, byPointer.at("decisions.json#d-3").sourceDigest);

    // The file is unchanged, so the second ingest is skipped yet still reports the read outcome.
    const auto second = f.adapter.ingest(f.index, kDecisionNow);
    EXPECT_TRUE(second.skipped);
    EXPECT_EQ(second.outcome, RadarIngestOutcome::read());
}

}  // namespace
