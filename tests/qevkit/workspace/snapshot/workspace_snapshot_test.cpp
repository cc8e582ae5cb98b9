/*
 * Tests workspace snapshot values and the WorkspaceSnapshotBuilder functions that fill them. The
 * areas covered are how a metric ages on refresh, exact raw-name parsing of enums, telemetry
 * formatting, and how a search result is grouped, summarised and described. The builder takes
 * measured samples, or source records plus an optional scan report and a workspace root, and
 * returns a whole snapshot. The tests then check that snapshot field by field.
 */
#include <gtest/gtest.h>

#include "qevkit/workspace/snapshot/workspace_snapshot_builder.h"

namespace {

using qevkit::PrivateWorkspaceSourceKind;
using qevkit::PrivateWorkspaceSourceRecord;
using qevkit::WorkspaceSnapshot;
namespace Builder = qevkit::WorkspaceSnapshotBuilder;
using Status = WorkspaceSnapshot::Metric::Status;

// Both the id and the path come from `path`, so records made from different paths differ by id
// while copies of one path share an id.
PrivateWorkspaceSourceRecord snapshotRecord(const std::string& path, PrivateWorkspaceSourceKind kind) {
    return {.id = "id-" + path,
            .relativePath = path,
            .sourceKind = kind,
            .provenance = "locally_observed",
            .sha256 = std::string(64, 'a')};
}

TEST(WorkspaceSnapshotTest, MetricsAgeForARefreshAndEnumsReadTheirExactNames) {
    const WorkspaceSnapshot::Metric sampled{"12%", "this process", Status::sampled};
    // Aging keeps the value but marks it stale with a "before refresh" detail; aging again changes
    // nothing, so repeated refreshes are idempotent.
    const auto aged = sampled.agedForRefresh();
    EXPECT_EQ(aged, (WorkspaceSnapshot::Metric{"12%", "before refresh", Status::stale}));
    EXPECT_EQ(aged.agedForRefresh(), aged);
    // A metric that was never sampled has no value and stays pending through a refresh instead of
    // turning stale.
    const auto pending = WorkspaceSnapshot::Telemetry::unavailable().cpu.agedForRefresh();
    EXPECT_EQ(pending, (WorkspaceSnapshot::Metric{std::nullopt, "Sampling…", Status::pending}));
    EXPECT_EQ(pending.agedForRefresh(), pending);

    EXPECT_EQ(WorkspaceSnapshot::initial(), WorkspaceSnapshot::initial());
    EXPECT_EQ(WorkspaceSnapshot::initial().resultSummary, "No indexed evidence yet");
    // The error message takes part in equality, so two error states differ when their messages do.
    EXPECT_NE(WorkspaceSnapshot::LoadState::error("a"), WorkspaceSnapshot::LoadState::error("b"));
    EXPECT_EQ(qevkit::fromRawValue<qevkit::WorkspaceProjectTab>("keyQuestions"),
              qevkit::WorkspaceProjectTab::keyQuestions);
    // Parsing matches only the exact raw name "keyQuestions"; other casings and snake_case give
    // nothing, while title supplies the display text.
    EXPECT_FALSE(qevkit::fromRawValue<qevkit::WorkspaceProjectTab>("KeyQuestions"));
    EXPECT_FALSE(qevkit::fromRawValue<qevkit::WorkspaceProjectTab>("key_questions"));
    EXPECT_EQ(qevkit::title(qevkit::WorkspaceProjectTab::keyQuestions), "Key Questions");
    EXPECT_EQ(qevkit::fromRawValue<WorkspaceSnapshot::Accent>("blue"), WorkspaceSnapshot::Accent::blue);
    EXPECT_FALSE(qevkit::fromRawValue<WorkspaceSnapshot::Accent>("Blue"));
    EXPECT_EQ(qevkit::fromRawValue<qevkit::WorkspaceEvidencePresentation>("graph"),
              qevkit::WorkspaceEvidencePresentation::graph);
}

TEST(WorkspaceSnapshotTest, TelemetryShowsWhatWasMeasuredAndMarksTheRest) {
    // 12.4 percent is rounded to "12%". An index size of 0 bytes still counts as sampled, so zero
    // is a measurement, not an absence.
    const auto shown = Builder::telemetry({.cpuUsagePercent = 12.4, .indexSizeBytes = 0});
    EXPECT_EQ(shown.cpu, (WorkspaceSnapshot::Metric{"12%", "this process", Status::sampled}));
    EXPECT_EQ(shown.indexSize.detail, std::string("SQLite"));
    EXPECT_EQ(shown.indexSize.status, Status::sampled);
    // Every field missing from the sample reads "Not sampled" with status unavailable.
    const WorkspaceSnapshot::Metric notSampled{std::nullopt, "Not sampled", Status::unavailable};
    EXPECT_EQ(shown.memory, notSampled);
    EXPECT_EQ(shown.query, notSampled);
    EXPECT_EQ(shown.eventBusQueueDepth, notSampled);
    EXPECT_EQ(shown.watchRootsCount, notSampled);
    EXPECT_EQ(shown.lastScan, notSampled);
    // A latency of 3.4 ms is shown rounded as "3 ms"; a memory figure only needs to be present
    // here.
    const auto measured = Builder::telemetry({.residentMemoryBytes = 50'000'000, .lastQueryLatencyMilliseconds = 3.4});
    EXPECT_EQ(measured.query.value, std::string("3 ms"));
    EXPECT_TRUE(measured.memory.value);
}

TEST(WorkspaceSnapshotTest, AResultGroupsByKindAndSaysWhatTheScanCovered) {
    using K = PrivateWorkspaceSourceKind;
    std::vector<PrivateWorkspaceSourceRecord> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(snapshotRecord("src/f" + std::to_string(i) + ".md", K::repositoryFile));
    // The bylaw record is inserted between repository files, yet its group still comes first in
    // the checks below.
    records.insert(records.begin() + 1, snapshotRecord("docs/bylaws.md", K::bylawArtifact));
    qevkit::PrivateWorkspaceScanReport report{
        .filesUnreadable = 3, .directoriesExcluded = 2, .indexedRecordCount = 1'234};
    const auto snapshot = Builder::result("", records, report, {}, "/home/u/vantorel");
    ASSERT_EQ(snapshot.groups.size(), 2u);
    EXPECT_EQ(snapshot.groups[0].id, "bylaw_artifact");
    EXPECT_EQ(snapshot.groups[0].subtitle, "1 locally observed source");
    EXPECT_EQ(snapshot.groups[1].subtitle, "6 locally observed sources");
    // Seven records yield five graph nodes, so the graph shows fewer nodes than there are results;
    // each node is labelled by file name only.
    EXPECT_EQ(snapshot.graphNodes.size(), 5u);
    EXPECT_EQ(snapshot.graphNodes[1].label, "bylaws.md");
    // The first record passed in becomes the selected evidence, and the repository name is the
    // last component of the workspace root.
    EXPECT_EQ(snapshot.selectedEvidence->id, records[0].id);
    EXPECT_EQ(snapshot.provenance->tags, (std::vector<std::string>{"Repository", "locally_observed"}));
    EXPECT_EQ(snapshot.provenance->repository, std::string("vantorel"));
    // The parts are joined with " · ": the result count, the indexed count with a thousands
    // separator (1234 shows as "1,234"), then the unreadable file count.
    EXPECT_EQ(snapshot.resultSummary, "7 evidence results · 1,234 indexed · 3 files unreadable");
    EXPECT_EQ(
        snapshot.projectDescription,
        std::string("A private local index of repository and governance material, with protected paths skipped. 3 "
                    "files could not be read — what is missing from these results is unknown, not absent. 2 "
                    "generated or restricted directories were not scanned."));
    EXPECT_EQ(snapshot.projectName, std::string("vantorel"));
    EXPECT_EQ(snapshot.state, WorkspaceSnapshot::LoadState::ready());

    std::vector<PrivateWorkspaceSourceRecord> many(150, snapshotRecord("a.md", K::repositoryFile));
    report = {.indexedRecordCount = 1'234, .didExhaustBudget = true};
    // Once the scan budget is exhausted, the summary drops the indexed count and says the budget
    // was reached instead.
    EXPECT_EQ(Builder::result("", many, report, {}, "/r").resultSummary, "150 evidence results · scan budget reached");
    // One record reads "result" in the singular, and with no scan report there is no indexed part.
    EXPECT_EQ(Builder::result("q", {records[0]}, std::nullopt, {}, "/r").resultSummary, "1 evidence result");
    // No records give the empty load state and the plain description that names no scan figures.
    const auto none = Builder::result("q", {}, std::nullopt, {}, "/r");
    EXPECT_EQ(none.state, WorkspaceSnapshot::LoadState::empty());
    EXPECT_EQ(none.resultSummary, "0 evidence results");
    EXPECT_EQ(none.projectDescription,
              std::string("Search results are local observations linked to their source digest."));
}

}  // namespace
