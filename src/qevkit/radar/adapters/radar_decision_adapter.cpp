/*
 * Turns the decision registry file into radar rows, one per decision. ingest fingerprints the
 * file's stamp and skips when the index already holds that fingerprint. Otherwise it loads the
 * registry and records the result: an absent file as no store, an unreadable one without a
 * fingerprint, and a loaded one as rows built by row and body. Each row's title and body have the
 * home prefix and secrets redacted and are cut to length.
 */
#include "qevkit/radar/adapters/radar_decision_adapter.h"

#include "qevkit/decisions/registry/decision_registry.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit {

namespace {

constexpr std::size_t kDecisionTitleLimit = 300;
constexpr std::size_t kDecisionShaShown = 12;

// The last path component of the repository root: "/work/app" gives "app". A root with no slash,
// or one ending in a slash, gives the root itself.
std::string decisionProject(const std::string& repoRoot) {
    const auto slash = repoRoot.find_last_of('/');
    const std::string last = slash == std::string::npos ? repoRoot : repoRoot.substr(slash + 1);
    return last.empty() ? repoRoot : last;
}

}  // namespace

RadarDecisionAdapter::RadarDecisionAdapter(std::string path, std::string home)
    : path_(std::move(path)), home_(std::move(home)) {}

// Lines are gathered in a fixed order and empty ones are skipped at the join, so the body has no
// blank lines. A status reason is included only for superseded or deferred decisions.
std::string RadarDecisionAdapter::body(const DecisionRecord& record) {
    std::vector<std::string> lines;
    if (record.docRef) lines.push_back(*record.docRef);
    if (record.commitSha) lines.push_back(record.commitSha->substr(0, kDecisionShaShown));
    if (record.status.kind == DecisionStatus::Case::superseded || record.status.kind == DecisionStatus::Case::deferred)
        lines.push_back(record.status.reason);
    for (const auto& check : record.checks) lines.push_back(check.restatement());
    std::string text;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

RadarRow RadarDecisionAdapter::row(const DecisionRecord& record, const std::string& digest, const std::string& home) {
    RadarRow row;
    // The pointer is the registry file name, "#" and the decision id, which keeps the row id
    // stable for a decision across runs.
    row.pointer = std::string(DecisionRegistry::kFileName) + "#" + record.id;
    row.id = RadarAdapterSupport::rowID(id, row.pointer);
    row.source = RadarSource::decision;
    row.rootID = rootID;
    row.project = decisionProject(record.repoRoot);
    row.category = std::string(RadarCategoryKey::decision);
    row.categoryBasis = RadarCategoryBasis::recorded;
    row.severity = RadarSeverity::notRated;
    row.reviewState = RadarReviewState::notAReview;
    row.occurredAt = record.decidedAt;
    row.dating = RadarDating::recorded;
    row.title = RadarAdapterSupport::projection(record.title, kDecisionTitleLimit, home);
    row.body = RadarAdapterSupport::projection(body(record), RadarAdapterSupport::maxBodyCharacters, home);
    row.trust = RadarTrust::localRecord;
    row.sourceDigest = digest;
    return row;
}

RadarIngestReport RadarDecisionAdapter::ingest(RadarIndex& index, TimePoint now) const {
    std::optional<std::string> fingerprint;
    // When lstat fails the fingerprint stays empty, so the run is never skipped and a loaded
    // registry is recorded without one.
    if (auto stamp = RadarAdapterSupport::stamp(path_)) fingerprint = RadarFingerprint::of({fingerprintTag, *stamp});
    if (auto skipped = RadarAdapterSupport::skipIfUnchanged(id, rootID, fingerprint, index)) return *skipped;

    const DecisionLoadOutcome loaded = DecisionRegistry::loadOutcome(path_);
    switch (loaded.kind) {
        case DecisionLoadOutcome::Kind::absent:
            // An absent file records no rows, with the fingerprint used for every missing store.
            return RadarAdapterSupport::record(id, rootID, {}, RadarIngestOutcome::noStore(), index, now,
                                               RadarFingerprint::of({"no_store"}));
        case DecisionLoadOutcome::Kind::unreadable:
            // Loaded again next time: no fingerprint is kept for a file that
            // does not read.
            return RadarAdapterSupport::record(
                id, rootID, {}, RadarIngestOutcome::unreadable(IvuRedaction::redactHomePrefix(path_, home_)), index,
                now, std::nullopt);
        case DecisionLoadOutcome::Kind::loaded: break;
    }
    // Every row of this run shares one digest: the hash of the fingerprint, or of an empty string
    // when there is none.
    const std::string digest = RadarAdapterSupport::digest(fingerprint.value_or(""));
    std::vector<RadarRow> rows;
    rows.reserve(loaded.registry.decisions.size());
    for (const auto& record : loaded.registry.decisions) rows.push_back(row(record, digest, home_));
    return RadarAdapterSupport::record(id, rootID, rows, RadarIngestOutcome::read(), index, now, fingerprint);
}

}  // namespace qevkit
