/*
 * Assembles the lens face by handing each part to TeamRecordFace and looking up the fixed texts,
 * and decides the install offer from the snapshot's kind alone.
 */
#include "vantorel/screens/team/accounts/team_spend_lens_face.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

TeamSpendLensFace teamSpendLensFace(const std::optional<qevkit::SpendSnapshot>& snapshot,
                                    std::optional<qevkit::TimePoint> fetchedAt, bool loading, qevkit::TimePoint now) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamSpendLensFace face;
    face.reading = TeamRecordFace::spendReading(snapshot, fetchedAt, loading, now);
    face.stateLineLabel = l10n.t("vl.team.theStateLine");
    face.stateLine = TeamRecordFace::spendStateLine(snapshot, loading, now);
    // The primary action is always a spend refresh, whatever the snapshot or loading state.
    face.primary = TeamPrimaryAction::refreshSpend;
    face.providers = TeamRecordFace::providerFaces(snapshot, now);
    face.absencesTitle = l10n.t("vl.team.whenItCannotKnowIt");
    // The absences depend only on `now`, not on the snapshot.
    face.absences = TeamRecordFace::absences(now);
    face.custody = l10n.t("vl.team.readFromCodexbarOnThis");
    return face;
}

bool teamSpendOffersInstall(const std::optional<qevkit::SpendSnapshot>& snapshot) {
    // No snapshot yet gives false.
    return snapshot && snapshot->kind == qevkit::SpendSnapshot::Kind::notInstalled;
}

}  // namespace vantorel
