/*
 * Maps the safe read's outcomes onto the three read kinds a research load knows, and wraps the
 * private write and the load and save failure sentences in localized text. Only absent and data
 * pass through as such; every other outcome is unreadable, except for a file standing in the
 * folder path, which reads as absent.
 */
#include "qevkit/workspace/lenses/research_store.h"

#include <cerrno>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::ResearchLocalStore {

std::string folder(const AppPaths& paths) { return paths.supportFolder + "/Research"; }

Read read(const std::string& path) {
    auto outcome = QevSafeRead::regularFileOutcome(path, kMaxFileBytes);
    switch (outcome.kind) {
        case QevSafeRead::Outcome::Kind::absent: return {Read::Kind::absent, {}};
        case QevSafeRead::Outcome::Kind::data: return {Read::Kind::data, std::move(outcome.bytes)};
        case QevSafeRead::Outcome::Kind::unreadable:
            // Nothing can be stored where a file stands in the folder path;
            // a save there fails without touching anything.
            if (outcome.error == ENOTDIR) return {Read::Kind::absent, {}};
            break;
        case QevSafeRead::Outcome::Kind::notARegularFile:
        // These outcomes fall to unreadable, so a controller will not write over them.
        case QevSafeRead::Outcome::Kind::tooLarge: break;
    }
    return {Read::Kind::unreadable, {}};
}

std::optional<std::string> write(std::string_view text, const std::string& path) {
    // The write's own error is not passed on; every failed write gives the same sentence.
    if (!OnboardingFileIO::writePrivately(text, path)) return L10n::shared().t("vl.evidence.research.changeNotWritten");
    return std::nullopt;
}

std::string notOpenedReason() { return L10n::shared().t("vl.evidence.research.fileNotOpened"); }
std::string notResearchDataReason() { return L10n::shared().t("vl.evidence.research.fileNotResearchData"); }
std::string notEncodedReason() { return L10n::shared().t("vl.evidence.research.changeNotEncoded"); }

}  // namespace qevkit::ResearchLocalStore
