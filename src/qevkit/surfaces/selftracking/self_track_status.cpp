/*
 * Turns the flags gathered in a Status into readiness, an eight-row checklist and a one-line
 * summary; summaryLine builds on baseSummaryLine, which names each missing required item in a
 * fixed order.
 */
#include "qevkit/surfaces/selftracking/self_track_status.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::ProjectSelfTrack {

bool Status::isReady() const {
    return pathExists && qevDirPresent && qevConfigPresent && qevAutoLinkPresent && inWatchRoots && !qevDisabled;
}

// The kill row is ok only when the checkout exists, so a missing path never reads as "no kill
// switch"; the hooks and oxtrel rows are shown but play no part in isReady.
std::vector<ChecklistRow> Status::checklist() const {
    return {
        {"path", "Vantorel repo path", pathExists},
        {"qev_dir", ".qev/ directory", qevDirPresent},
        {"qev_cfg", ".qev/config.json", qevConfigPresent},
        {"kill", "No DISABLED kill switch", pathExists && !qevDisabled},
        {"qev_auto", "tools/qev-auto (hook runner)", qevAutoLinkPresent},
        {"watch", "Findings watch roots include Vantorel", inWatchRoots},
        {"hooks", ".claude/settings.json present", claudeSettingsPresent},
        {"oxtrel", "oxtrel also watched (optional)", oxtrelInWatchRoots},
    };
}

std::string Status::baseSummaryLine() const {
    if (isReady()) return L10n::shared().t("vl.services.selfTrackReadyFindingsHooks");
    std::vector<const char*> missing;
    if (!pathExists) missing.push_back("repo path");
    if (!qevDirPresent) missing.push_back(".qev/");
    if (!qevConfigPresent) missing.push_back("config.json");
    if (qevDisabled) missing.push_back("DISABLED kill switch");
    if (!qevAutoLinkPresent) missing.push_back("tools/qev-auto");
    if (!inWatchRoots) missing.push_back("Findings watch root");
    std::string line = "Self-track incomplete · missing ";
    // Example: path present but neither .qev/ nor config.json gives "Self-track incomplete ·
    // missing .qev/, config.json"; since isReady failed, at least one name is always listed.
    for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : "") + std::string(missing[i]);
    return line;
}

std::string Status::summaryLine() const {
    std::string line = baseSummaryLine();
    if (configNote) line += " · " + *configNote;
    return line;
}

}  // namespace qevkit::ProjectSelfTrack
