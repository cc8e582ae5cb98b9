/*
 * Turns index records, scan reports and measured resources into WorkspaceSnapshot values for the
 * views, looking every text up through L10n and formatting numbers in the current locale at the
 * moment of the call. result groups the records by source kind, takes the first record as the
 * selection and its provenance, and takes up to five records as graph nodes. It builds the summary
 * and the project description from the scan report. loading, refreshFailure, searchFailure and
 * noRoot build states without evidence around the same telemetry and project-name rules.
 * presentation gives each kind the name, symbol and accent that groups, items, tags and graph
 * nodes reuse.
 */
#include "qevkit/workspace/snapshot/workspace_snapshot_builder.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::WorkspaceSnapshotBuilder {

namespace {

// Every lookup goes through the shared L10n instance, so the language is the one active when the
// snapshot is built, not when it is shown.
std::string snapshotText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// Returns the last path component and ignores trailing slashes: "a/b/" gives "b" and "file" gives
// "file". The loop always keeps one character, so "/" and "///" both give "/", and an empty path
// gives "".
std::string snapshotLastComponent(const std::string& path) {
    std::string_view rest = path;
    while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
    const auto slash = rest.rfind('/');
    return std::string(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
}

// Unlike snapshotLastComponent, this gives no name at all for an empty path or for the root "/";
// only refreshFailure uses it.
std::optional<std::string> snapshotProjectName(const std::string& rootPath) {
    const std::string name = snapshotLastComponent(rootPath);
    if (name.empty() || name == "/") return std::nullopt;
    return name;
}

// Abbreviated date with a short time, in the locale current at the call.
std::string snapshotDateLabel(TimePoint at) {
    return L10nFormat::date(at, L10nFormat::DateStyle::abbreviated, L10nFormat::TimeStyle::shortened,
                            L10nFormat::currentLocale());
}

// Sets only the state, query, summary, telemetry and project fields; groups, selection, provenance
// and graph nodes keep their empty defaults.
WorkspaceSnapshot snapshotWithoutEvidence(WorkspaceSnapshot::LoadState state, const std::string& query,
                                          std::string summary, WorkspaceSnapshot::Telemetry telemetry,
                                          std::optional<std::string> projectName, std::string description) {
    WorkspaceSnapshot out;
    out.state = std::move(state);
    out.query = query;
    out.resultSummary = std::move(summary);
    out.telemetry = std::move(telemetry);
    out.projectName = std::move(projectName);
    out.projectDescription = std::move(description);
    return out;
}

}  // namespace

// Each named kind has its own case; the trailing return is reached only for a value outside them
// and gives empty strings.
WorkspaceKindPresentation presentation(PrivateWorkspaceSourceKind kind) {
    using K = PrivateWorkspaceSourceKind;
    using A = WorkspaceSnapshot::Accent;
    switch (kind) {
        case K::repositoryFile:
            return {snapshotText("vl.workspace.repository"), "chevron.left.forwardslash.chevron.right", A::blue};
        case K::harnessArtifact:
            return {snapshotText("vl.evidence.kind.sessionHarness"), "bubble.left.and.bubble.right", A::indigo};
        case K::qevArtifact: return {snapshotText("vl.workspace.reviewRecord"), "checkmark.shield", A::signal};
        case K::bylawArtifact: return {snapshotText("vl.workspace.bylawReceipt"), "scroll.fill", A::amber};
        case K::governanceEvent:
            return {snapshotText("vl.workspace.governanceEvent"), "point.3.connected.trianglepath.dotted", A::slate};
    }
    return {};
}

// Starts from Telemetry::unavailable, so the three metrics this function never sets (queue depth,
// watch roots, last scan) keep that state. Each of the four measured metrics becomes sampled, with
// a formatted value and a detail line, or takes the shared "not sampled" metric when its optional
// is empty.
WorkspaceSnapshot::Telemetry telemetry(const PrivateWorkspaceResourceTelemetry& measured) {
    using Status = WorkspaceSnapshot::Metric::Status;
    const std::string locale = L10nFormat::currentLocale();
    const WorkspaceSnapshot::Metric none{std::nullopt, snapshotText("vl.workspace.notSampled"), Status::unavailable};
    const auto sampled = [](std::string value, std::string detail) {
        return WorkspaceSnapshot::Metric{std::move(value), std::move(detail), Status::sampled};
    };
    WorkspaceSnapshot::Telemetry out = WorkspaceSnapshot::Telemetry::unavailable();
    // The measurement is in percent but the formatter takes a fraction: 42 becomes 0.42 and is
    // shown with no decimal digits.
    out.cpu = measured.cpuUsagePercent ? sampled(L10nFormat::percent(*measured.cpuUsagePercent / 100.0, 0, locale),
                                                 snapshotText("vl.workspace.thisProcess"))
                                       : none;
    out.memory =
        measured.residentMemoryBytes
            ? sampled(L10nFormat::bytes(*measured.residentMemoryBytes, L10nFormat::ByteCountStyle::memory, locale),
                      snapshotText("vl.evidence.metric.resident"))
            : none;
    // Memory uses the memory byte style and index size uses the file style; the index size detail
    // "SQLite" is not looked up for translation.
    out.indexSize =
        measured.indexSizeBytes
            ? sampled(L10nFormat::bytes(*measured.indexSizeBytes, L10nFormat::ByteCountStyle::file, locale), "SQLite")
            : none;
    out.query = measured.lastQueryLatencyMilliseconds
                    ? sampled(L10nFormat::milliseconds(*measured.lastQueryLatencyMilliseconds, locale),
                              snapshotText("vl.workspace.lastQuery"))
                    : none;
    return out;
}

// The title is the file name and the path is the full relative path. The kind's display name
// serves both as sourceKind and as the only tag, and the date label comes from the modification
// time.
WorkspaceSnapshot::EvidenceItem item(const PrivateWorkspaceSourceRecord& record) {
    const auto kind = presentation(record.sourceKind);
    return {record.id,        snapshotLastComponent(record.relativePath), record.relativePath,
            kind.displayName, snapshotDateLabel(record.modifiedAt),       {kind.displayName}};
}

// Every record is reported as an unverified observation. The repository is the root's last
// component, only updatedLabel is set (createdLabel stays empty), the tags are the kind name and
// the record's provenance string, and the two receipts are fixed texts.
WorkspaceSnapshot::Provenance provenance(const PrivateWorkspaceSourceRecord& record, const std::string& rootPath) {
    WorkspaceSnapshot::Provenance out;
    out.statusLabel = snapshotText("vl.evidence.unverifiedObservation");
    out.statusDetail = snapshotText("vl.evidence.unverifiedObservationDetail");
    out.sourcePath = record.relativePath;
    out.sourceID = record.id;
    out.repository = snapshotLastComponent(rootPath);
    out.updatedLabel = snapshotDateLabel(record.modifiedAt);
    out.digest = record.sha256;
    out.tags = {presentation(record.sourceKind).displayName, record.provenance};
    out.receipts = {snapshotText("vl.evidence.receipt.indexedLocally"),
                    snapshotText("vl.evidence.receipt.searchProjectionBounded")};
    return out;
}

// Ages the previous telemetry so that measured values stay shown, marked as from before the
// refresh. The project name comes from snapshotLastComponent, so a root of "/" still shows "/".
WorkspaceSnapshot loading(const std::string& query, const WorkspaceSnapshot::Telemetry& previous,
                          const std::string& rootPath) {
    return snapshotWithoutEvidence(WorkspaceSnapshot::LoadState::loading(), query,
                                   snapshotText("vl.evidence.readingIndex"), previous.agedForRefresh(),
                                   snapshotLastComponent(rootPath), snapshotText("vl.evidence.readingPrivateIndex"));
}

WorkspaceSnapshot result(const std::string& query, const std::vector<PrivateWorkspaceSourceRecord>& records,
                         const std::optional<PrivateWorkspaceScanReport>& report,
                         const PrivateWorkspaceResourceTelemetry& measured, const std::string& rootPath) {
    const std::string locale = L10nFormat::currentLocale();
    WorkspaceSnapshot out;
    out.query = query;

    // The std::set orders the groups by raw kind name and gives one group per kind present,
    // whatever order the records come in.
    std::set<std::string_view> kinds;
    for (const auto& record : records) kinds.insert(rawValue(record.sourceKind));
    for (const auto raw : kinds) {
        // Parses back the kind that this raw value was taken from.
        const auto kind = *privateWorkspaceSourceKind(raw);
        const auto shown = presentation(kind);
        // The group id is the raw kind name; the subtitle is filled in once the items have been
        // counted.
        WorkspaceSnapshot::EvidenceGroup group{std::string(raw),  shown.displayName, {},
                                               shown.systemImage, shown.accent,      {}};
        // The records are scanned once per kind, so within a group they keep the index's order.
        for (const auto& record : records)
            if (record.sourceKind == kind) group.items.push_back(item(record));
        group.subtitle =
            L10n::shared().plural("vl.evidence.locallyObservedSources", static_cast<std::int64_t>(group.items.size()));
        out.groups.push_back(std::move(group));
    }
    // The selection and the provenance both come from the first record; with no records both stay
    // empty.
    if (!records.empty()) {
        out.selectedEvidence = item(records.front());
        out.provenance = provenance(records.front(), rootPath);
    }
    // Only the first five records become graph nodes.
    for (std::size_t i = 0; i < records.size() && i < 5; ++i)
        out.graphNodes.push_back({records[i].id, snapshotLastComponent(records[i].relativePath),
                                  presentation(records[i].sourceKind).displayName,
                                  presentation(records[i].sourceKind).systemImage});

    // Exactly one record uses the singular text. Zero and many records use the counted text, with
    // the count in plain digits rather than locale-formatted.
    out.resultSummary = records.size() == 1
                            ? snapshotText("vl.workspace.n1EvidenceResult")
                            : snapshotText("vl.workspace.evidenceResults", {{"count", std::to_string(records.size())}});
    // Only a refresh has a report. When the budget ran out, its text is appended with no
    // separator. Otherwise " · N indexed" is appended, plus the unreadable-file count when there
    // is at least one.
    if (report) {
        if (report->didExhaustBudget) {
            out.resultSummary += snapshotText("vl.workspace.scanBudgetReached");
        } else {
            out.resultSummary +=
                " · " + snapshotText("vl.evidence.nIndexed",
                                     {{"count", L10nFormat::number(report->indexedRecordCount, locale)}});
            if (report->filesUnreadable >= 1)
                out.resultSummary +=
                    " · " + L10n::shared().plural("vl.evidence.filesUnreadable", report->filesUnreadable);
        }
    }
    out.telemetry = telemetry(measured);
    out.projectName = snapshotLastComponent(rootPath);
    if (!report) {
        out.projectDescription = snapshotText("vl.workspace.searchResultsAreLocalObservations");
    } else {
        // The excluded-directories phrase starts with a space so it can be spliced into the
        // description texts; it is empty when no directory was excluded.
        const std::string excluded =
            report->directoriesExcluded >= 1
                ? " " + L10n::shared().plural("vl.evidence.directoriesNotScanned", report->directoriesExcluded)
                : std::string();
        // An exhausted budget takes precedence over unreadable files when choosing the
        // description.
        if (report->didExhaustBudget)
            out.projectDescription =
                snapshotText("vl.workspace.aBoundedScanIndexedLocal",
                             {{"indexedRecordCount", L10nFormat::number(report->indexedRecordCount, locale)},
                              {"excluded", excluded}});
        else if (report->filesUnreadable == 0)
            out.projectDescription = snapshotText("vl.workspace.aPrivateLocalIndexOf", {{"excluded", excluded}});
        else
            out.projectDescription = L10n::shared().plural("vl.evidence.privateIndexUnreadable",
                                                           report->filesUnreadable, {{"excluded", excluded}});
    }
    // The state is set last: an empty result is the empty state even after a successful scan.
    out.state = records.empty() ? WorkspaceSnapshot::LoadState::empty() : WorkspaceSnapshot::LoadState::ready();
    return out;
}

// A refresh failure drops all telemetry and uses snapshotProjectName, so a root of "" or "/" shows
// no project name.
WorkspaceSnapshot refreshFailure(const std::string& query, const std::string& rootPath) {
    return snapshotWithoutEvidence(WorkspaceSnapshot::LoadState::error(snapshotText("vl.evidence.indexUnreadable")),
                                   query, snapshotText("vl.evidence.indexUnavailable"),
                                   WorkspaceSnapshot::Telemetry::unavailable(), snapshotProjectName(rootPath),
                                   snapshotText("vl.evidence.repositoryUnreadable"));
}

// Unlike a refresh failure, this keeps snapshotLastComponent, so a root of "/" still shows "/".
WorkspaceSnapshot searchFailure(const std::string& query, const std::string& rootPath) {
    return snapshotWithoutEvidence(WorkspaceSnapshot::LoadState::error(snapshotText("vl.evidence.searchFailed")), query,
                                   snapshotText("vl.evidence.searchUnavailable"),
                                   WorkspaceSnapshot::Telemetry::unavailable(), snapshotLastComponent(rootPath),
                                   snapshotText("vl.evidence.noSafeResult"));
}

// Starts from initial(), so the evidence fields stay empty. The caller's telemetry is used as
// given, not aged.
WorkspaceSnapshot noRoot(const std::string& query, const WorkspaceSnapshot::Telemetry& telemetry) {
    WorkspaceSnapshot out = WorkspaceSnapshot::initial();
    out.query = query;
    out.resultSummary = snapshotText("vl.workspace.noRepositoryToIndex");
    out.projectDescription = snapshotText("vl.workspace.startedOutsideRepository");
    out.telemetry = telemetry;
    return out;
}

}  // namespace qevkit::WorkspaceSnapshotBuilder
