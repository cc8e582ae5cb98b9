/*
 * Turns a project's self-track status into the section's checklist rows, its note line and its
 * standing.
 */
#include "qevkit/settings/general/self_track_section.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::SelfTrackSection {

std::vector<Row> rows(const ProjectSelfTrack::Status& status) {
    const L10n& l10n = L10n::shared();
    std::vector<Row> out;
    for (const ProjectSelfTrack::ChecklistRow& item : status.checklist()) {
        const std::string state = l10n.t(item.ok ? "vl.settings.selfTrackReady" : "vl.settings.selfTrackMissing");
        // Each row's object id is the prefix plus the item's id, and its spoken text is "label:
        // ready" or "label: missing".
        out.push_back({"settings-self-track-" + item.id, item.label, item.ok, item.label + ": " + state});
    }
    return out;
}

std::string ensureNote(const ProjectSelfTrack::Status& status) {
    std::string note = status.baseSummaryLine();
    // The config note is added after a " · " separator only when it is present.
    if (status.configNote) note += " · " + *status.configNote;
    return note;
}

Standing standing(const std::optional<ProjectSelfTrack::Status>& status, bool ready) {
    // A status whose path is missing gives false, the no-checkout line and false. Otherwise,
    // including when there is no status at all, the first field is the opposite of ready and the
    // last is true.
    if (status && !status->pathExists)
        return {false, L10n::shared().t("vl.settings.selfTrack.noCheckout"), false};
    return {!ready, std::nullopt, true};
}

}  // namespace qevkit::SelfTrackSection
