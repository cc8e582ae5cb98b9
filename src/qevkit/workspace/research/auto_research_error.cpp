/*
 * Turns an AutoResearchError into a user message. Each kind looks up a localized text in L10n's
 * shared table, and kinds that carry a field name, source ID or path append that payload and a
 * period.
 */
#include "qevkit/workspace/research/auto_research_error.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

// The digest case is built without a lookup, and a kind value outside the enumerators falls
// through to an empty message.
std::string AutoResearchError::description() const {
    const auto text = [](std::string_view key) { return L10n::shared().t(key); };
    switch (kind_) {
        case Kind::invalidValue: return text("vl.services.invalidAutoresearchValueFor") + payload_ + ".";
        case Kind::invalidDigest: return payload_ + " is not a SHA-256 hex digest.";
        case Kind::duplicateSourceID: return text("vl.services.duplicateIndexedSourceId") + payload_ + ".";
        case Kind::invalidBudget: return text("vl.services.invalidAutoresearchBudgetFor") + payload_ + ".";
        case Kind::duplicateArtifactPath: return text("vl.services.duplicateExperimentArtifactPath") + payload_ + ".";
        case Kind::artifactAlreadyExists: return text("vl.services.experimentArtifactAlreadyExists") + payload_ + ".";
        case Kind::emptyInputSnapshot: return text("vl.services.anInputSnapshotRequiresAt");
        case Kind::privateWorkspaceRequired: return text("vl.services.privateArtifactWritingRequiresAn");
        case Kind::invalidPrivateWorkspace: return text("vl.services.theInjectedPrivateWorkspaceIs");
        case Kind::artifactPathEscapesWorkspace: return text("vl.services.theArtifactPathIsOutside");
        case Kind::artifactWriteFailed: return text("vl.services.theExperimentArtifactCouldNot");
    }
    return {};
}

}  // namespace qevkit
