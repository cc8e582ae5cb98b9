/*
 * Pure functions that turn the team board state into what the Team route shows: which pane fills
 * the lens area, whether a lens belongs to the team cloud, and the cloud's reading, state line and
 * receipt strings, all through the shared localisation. The reading takes the first case that
 * holds in a fixed order, and free text from the board is passed through secret redaction before
 * it is shown.
 */
#include "vantorel/screens/team/destination/team_destination_face.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "vantorel/screens/team/kit/team_record_face.h"

namespace vantorel {

namespace {

// A free text of the board worth showing: present and not only white space.
bool destinationTextShows(const std::optional<std::string>& text) {
    // Trimmed by Unicode white space, so a problem or note holding only spaces and newlines counts
    // as absent.
    return text && !qevkit::UnicodeText::trimmed(*text).empty();
}

std::string destinationHost(const qevkit::TeamBoardState& board, const qevkit::L10n& l10n) {
    std::string host = board.endpointHost(l10n);
    // An empty endpoint host falls back to the localised no-cloud-address text.
    return host.empty() ? l10n.t("vl.team.noCloudAddress") : host;
}

}  // namespace

// The three cloud panes become the unenrolled pane while not enrolled; spend and crew map the same
// either way.
TeamLensContent teamLensContent(qevkit::TeamPane pane, bool enrolled) {
    switch (pane) {
        case qevkit::TeamPane::accountsSpend: return TeamLensContent::accountsSpend;
        case qevkit::TeamPane::crew: return TeamLensContent::crew;
        case qevkit::TeamPane::thisMac:
            return enrolled ? TeamLensContent::thisComputer : TeamLensContent::unenrolled;
        case qevkit::TeamPane::devices: return enrolled ? TeamLensContent::devices : TeamLensContent::unenrolled;
        case qevkit::TeamPane::org: return enrolled ? TeamLensContent::org : TeamLensContent::unenrolled;
    }
    // Reached only for a pane value outside the listed enumerators.
    return TeamLensContent::unenrolled;
}

bool isTeamCloudLens(qevkit::TeamPane pane) {
    return pane == qevkit::TeamPane::thisMac || pane == qevkit::TeamPane::devices || pane == qevkit::TeamPane::org;
}

TeamReading teamCloudReading(const qevkit::TeamBoardState& board) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamReading reading;
    reading.overline = l10n.t("vl.team.aLensInsideTeamIn",
                              {{"arg1", qevkit::UnicodeText::uppercased(qevkit::TeamPanes::title(board.pane, l10n))}});
    // Order decides precedence. Example: with `vaultUnreadable` set and `credentialRejected` true,
    // the keychain sentence shows with attention tone and no action; the rejected credential only
    // shows once the vault reads.
    if (board.vaultUnreadable) {
        reading.sentence =
            l10n.t("vl.services.deviceKeychainUnreadable", {{"status", std::to_string(*board.vaultUnreadable)}});
        reading.tone = TeamReadingTone::attention;
    } else if (board.credentialRejected) {
        reading.sentence = l10n.t("vl.team.thisDeviceCredentialWasRejected");
        reading.tone = TeamReadingTone::blocked;
        reading.action = TeamReadingAction::openSettings;
    } else if (destinationTextShows(board.problem)) {
        // The problem text is redacted of secrets before it becomes the sentence; its action lets
        // the user dismiss it.
        reading.sentence = qevkit::IvuRedaction::redactSecrets(*board.problem);
        reading.tone = TeamReadingTone::attention;
        reading.action = TeamReadingAction::dismissProblem;
    } else if (board.enrolled) {
        reading.sentence = l10n.t("vl.team.thisMacIsEnrolledWith");
        reading.tone = TeamReadingTone::observed;
    } else {
        reading.sentence = l10n.t("vl.team.thisMacIsNotEnrolled");
        reading.tone = TeamReadingTone::unverified;
    }
    return reading;
}

std::string teamCloudStateLine(const qevkit::TeamBoardState& board) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The unreadable vault wins over the enrolment, carrying its status number into the line.
    if (board.vaultUnreadable)
        return l10n.t("vl.team.enrolmentUnreadable", {{"status", std::to_string(*board.vaultUnreadable)}});
    if (board.enrolled)
        return l10n.t("vl.team.enrolledLine", {{"team", qevkit::UnicodeText::firstCodePoints(board.teamId, 8)},
                                               {"role", TeamRecordFace::role(board.role)},
                                               {"host", destinationHost(board, l10n)}});
    return l10n.t("vl.team.notEnrolledPointsAt", {{"host", destinationHost(board, l10n)}});
}

std::optional<std::string> teamReceipt(const qevkit::TeamBoardState& board) {
    // An absent or blank note gives no receipt; any other note is redacted first.
    if (!destinationTextShows(board.note)) return std::nullopt;
    return qevkit::IvuRedaction::redactSecrets(*board.note);
}

}  // namespace vantorel
