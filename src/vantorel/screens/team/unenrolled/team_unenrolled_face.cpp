/*
 * Builds the not-enrolled lens's data from a board and compares two faces while ignoring the
 * fields that a check or a keyring read changes.
 */
#include "vantorel/screens/team/unenrolled/team_unenrolled_face.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_record_face.h"

namespace vantorel {

TeamUnenrolledFace teamUnenrolledFace(const qevkit::TeamBoardState& board) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamUnenrolledFace face;
    face.factsOverline = l10n.t("vl.team.thisMacRightNow");
    face.title = TeamRecordFace::unenrolledTitle(board.vaultUnreadable);
    face.intro = l10n.t("vl.team.vantorelWorksFullyOn");
    face.facts = board.localFactsWhenUnenrolled(l10n);
    face.checkTitle = l10n.t(board.probing ? "vl.team.checking" : "vl.team.checkCloud");
    face.checkEnabled = !board.probing;
    // Without a stored probe the badge stays empty and reachable stays false.
    if (board.probe) {
        // Only an answer of ready counts: idle and checking were never answered.
        face.reachable = board.probe->status == qevkit::TeamCloudProbeResult::Status::ready;
        face.badge = face.reachable ? "reachable" : "unreachable";
    }
    face.capabilitiesOverline = l10n.t("vl.team.whatEnrolmentAdds");
    face.capabilities = qevkit::TeamBoardState::enrolmentCapabilities(l10n);
    face.privacyNote = l10n.t("vl.team.yourPrivateLocalNotesAnd");
    return face;
}

bool sameUnenrolledCards(const TeamUnenrolledFace& a, const TeamUnenrolledFace& b) {
    // Takes a copy of each face and blanks the changeable fields so that only the rest is
    // compared. The facts are compared by count and by every field but value; for example, a face
    // with two facts still differs from one with three.
    const auto cards = [](TeamUnenrolledFace face) {
        face.title.clear();
        for (qevkit::TeamLocalFact& fact : face.facts) fact.value.clear();
        face.checkTitle.clear();
        face.checkEnabled = true;
        face.badge.reset();
        face.reachable = false;
        return face;
    };
    return cards(a) == cards(b);
}

}  // namespace vantorel
