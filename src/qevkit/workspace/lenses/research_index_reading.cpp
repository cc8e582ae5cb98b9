/*
 * Turns the evidence lens's snapshot into a reading of the index for comparing filed sources, or
 * into the sentence that says why there is none. `reading` and `explanation` test the same three
 * conditions (loading, error, active query) in the same order, so a condition added to one must be
 * added to the other to keep them in step.
 */
#include "qevkit/workspace/lenses/research_index_reading.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::ResearchIndexReadingResolver {

namespace {
// A query of only white space counts as no query.
bool readingHasQuery(const WorkspaceSnapshot& snapshot) { return !UnicodeText::trimmed(snapshot.query).empty(); }
}  // namespace

std::optional<ResearchIndexReading> reading(const WorkspaceSnapshot& snapshot,
                                            const std::optional<std::string>& selectedDigest) {
    using Kind = WorkspaceSnapshot::LoadState::Kind;
    if (snapshot.state.kind == Kind::loading || snapshot.state.kind == Kind::error) return std::nullopt;
    if (readingHasQuery(snapshot)) return std::nullopt;
    ResearchIndexReading out;
    for (const auto& group : snapshot.groups)
        for (const auto& item : group.items) out.sourceIDs.insert(item.id);
    // The digest is kept only when the selected source is among the page's ids; a selection off
    // the page, or no digest, leaves `digests` empty.
    if (snapshot.selectedEvidence && selectedDigest && out.sourceIDs.contains(snapshot.selectedEvidence->id))
        out.digests[snapshot.selectedEvidence->id] = *selectedDigest;
    out.isComplete = out.sourceIDs.empty();
    return out;
}

std::optional<std::string> explanation(const WorkspaceSnapshot& snapshot) {
    using Kind = WorkspaceSnapshot::LoadState::Kind;
    if (snapshot.state.kind == Kind::loading) return L10n::shared().t("vl.research.theLocalIndexIsStill");
    if (snapshot.state.kind == Kind::error) return L10n::shared().t("vl.research.theLocalIndexCouldNot");
    if (readingHasQuery(snapshot)) return L10n::shared().t("vl.research.aSearchIsActiveSo");
    return std::nullopt;
}

}  // namespace qevkit::ResearchIndexReadingResolver
