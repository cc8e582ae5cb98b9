/*
 * Builds the plain data the this-computer lens draws from a board snapshot, the bylaw-repull flag
 * and a time in milliseconds, with no widgets involved. Every string comes from the shared
 * localization, ids are shown in their short form, and the board's busy flags turn a button into
 * its in-progress title and disable it. The pane compares successive results with ==, so any field
 * set here can trigger a rebuild.
 */
#include "vantorel/screens/team/thiscomputer/team_this_computer_face.h"

#include <chrono>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_presence.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"
#include "vantorel/screens/team/kit/team_record_face.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// The first 8 characters and "…", whatever the id's length.
std::string thisComputerShort(const std::string& id) { return teamShortId(id) + "\u2026"; }

// Only an inactive entry gets a switch title, so the pane shows a switch button only beside teams
// other than the active one.
TeamVaultRowFace thisComputerVaultRow(const qevkit::TeamVaultEntry& entry, const qevkit::L10n& l10n) {
    TeamVaultRowFace row;
    row.teamId = entry.teamId;
    row.shortId = thisComputerShort(entry.teamId);
    row.role = TeamRecordFace::role(entry.role);
    row.active = entry.isActive;
    row.marker = entry.isActive ? "largecircle.fill.circle" : "circle";
    row.markerTone = entry.isActive ? Theme::signal : Theme::vantorMuted;
    if (!entry.isActive) row.switchTitle = l10n.t("vl.team.actAsThisTeam");
    row.switchName = "team-switch-" + teamShortId(entry.teamId);
    row.accessibleName =
        "Team " + teamShortId(entry.teamId) + ", role " + row.role + (entry.isActive ? ", active" : "");
    return row;
}

}  // namespace

TeamThisComputerFace teamThisComputerFace(const qevkit::TeamBoardState& board, bool needsBylawRepull,
                                          std::int64_t nowMs) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // nowMs is taken as milliseconds from the clock's epoch, so the relative last-seen text is
    // measured against the caller's clock and not read here.
    const qevkit::TimePoint now{std::chrono::milliseconds(nowMs)};
    TeamThisComputerFace face;

    face.identityOverline = l10n.t("vl.team.thisMacSEnrolment");
    face.grid = {
        {l10n.t("vl.team.team"), thisComputerShort(board.teamId)},
        {l10n.t("vl.team.role"), TeamRecordFace::role(board.role)},
        {l10n.t("vl.team.device"), thisComputerShort(board.deviceId)},
        {l10n.t("vl.team.member"), thisComputerShort(board.memberId)},
        {l10n.t("vl.team.cloud"), board.endpointHost(l10n)},
        // What an owner compares before this computer gets the team key.
        {l10n.t("vl.team.thisComputer.fingerprint"),
         board.deviceFingerprint.empty() ? l10n.t("vl.team.thisComputer.noFingerprint") : board.deviceFingerprint},
    };
    face.keyringNote = l10n.t("vl.team.theDeviceBearerAndThis");
    // While a heartbeat is busy, the title reads as reporting and the button is disabled; the pane
    // checks the same flag on click.
    const bool reporting = board.isBusy("heartbeat");
    face.heartbeatTitle = l10n.t(reporting ? "vl.team.reporting" : "vl.team.reportThisMacActive");
    face.heartbeatEnabled = !reporting;
    face.heartbeatHelp = l10n.t("vl.team.sendsADeviceIdAnd");
    if (board.lastHeartbeat)
        face.lastHeartbeat =
            l10n.t("vl.team.lastSeen",
                   {{"arg1", qevkit::TeamPresenceFormatting::relativeLastSeen(board.lastHeartbeat->lastSeenAt, now)}});

    face.vaultOverline = l10n.t("vl.team.teamsEnrolledOnThisMac");
    // The hint shows for zero or one vault team, so an empty vault gets it too.
    if (board.vaultTeams.size() < 2) face.oneTeamHint = l10n.t("vl.team.oneTeamEnrolAnotherWith");
    for (const qevkit::TeamVaultEntry& entry : board.vaultTeams)
        face.vaultRows.push_back(thisComputerVaultRow(entry, l10n));
    if (needsBylawRepull) face.bylawNote = l10n.t("vl.team.theComposedLawOnThis");
    face.openBylawTitle = l10n.t("vl.team.openBylaw");

    face.keyOverline = l10n.t("vl.team.teamKey");
    // An empty set of local key epochs means no key: a slashed key in the beacon tone; one or more
    // epochs give a filled key in the signal tone.
    const bool noKey = board.localKeyEpochs.empty();
    face.keySymbol = noKey ? "key.slash" : "key.fill";
    face.keyTone = noKey ? Theme::beacon : Theme::signal;
    face.keySummary = board.keyEpochSummary(l10n);
    face.keyNote = l10n.t("vl.team.theKeyIsWrappedTo");
    // Letter case aside, exactly "owner": a role with spaces around it is
    // not offered the share.
    std::string lowered = board.role;
    // Only ASCII A to Z are folded, one byte at a time; "OWNER" becomes "owner" and matches, while
    // any other byte is left as it is.
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    face.ownerShares = lowered == "owner";
    const bool sharing = board.isBusy("shareKey");
    face.shareTitle = l10n.t(sharing ? "vl.team.sharing" : "vl.team.shareKeyWithEnrolledDevices");
    face.shareEnabled = !sharing;
    // The last share's recipient count and epoch are written as plain integers into the message's
    // recipients and epoch arguments.
    if (board.lastKeyShare)
        face.lastShare =
            l10n.t("vl.team.lastDevicesAtEpoch", {{"recipients", std::to_string(board.lastKeyShare->recipients)},
                                                  {"epoch", std::to_string(board.lastKeyShare->epoch)}});
    face.onlyOwnerNote = l10n.t("vl.team.onlyATeamOwnerDistributes");

    face.reachOverline = l10n.t("vl.team.cloudReachability");
    // The probing flag sets both the title and the enabled state, and the pane checks the same
    // flag on click.
    face.checkTitle = l10n.t(board.probing ? "vl.team.checking" : "vl.team.checkCloud");
    face.checkEnabled = !board.probing;
    face.reading = TeamReachabilityReading::resolve(board.probe);
    return face;
}

}  // namespace vantorel
