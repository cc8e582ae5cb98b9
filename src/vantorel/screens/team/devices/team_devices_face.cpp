/*
 * Builds the devices lens's face from the board at one millisecond time: the three counters,
 * publish and live-update controls, an optional key-share offer, and either a status or one row
 * face per roster row. Row faces derive names, tones, badges, the revoke or remove-in-settings
 * end, and a spoken accessible name from the same values. The same `nowMs` reaches every activity
 * and last-seen reckoning, so one face describes one instant.
 */
#include "vantorel/screens/team/devices/team_devices_face.h"

#include <chrono>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_presence.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"

namespace vantorel {

using qevkit::Theme;

namespace {

std::string devicesLastSeen(std::optional<std::int64_t> at, std::int64_t nowMs) {
    // Milliseconds since the epoch become a time point for the presence formatter.
    return qevkit::TeamPresenceFormatting::relativeLastSeen(at, qevkit::TimePoint(std::chrono::milliseconds(nowMs)));
}

std::string devicesLower(std::string text) {
    // Only ASCII letters are lowered; other bytes, such as those of multi-byte UTF-8 characters,
    // pass unchanged.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TeamDeviceRowFace devicesRowFace(const qevkit::TeamBoardState& board, const qevkit::TeamRosterRow& row,
                                 std::int64_t nowMs, const qevkit::L10n& l10n) {
    const qevkit::TeamDevicePresence& device = row.device;
    const bool revoked = device.revokedAt.has_value();
    TeamDeviceRowFace face;
    face.deviceId = device.id;
    const std::string shortId = teamShortId(device.id);
    face.objectName = "team-device-" + shortId;
    face.icon = row.isThisComputer ? "desktopcomputer" : "laptopcomputer";
    face.iconTone = revoked ? Theme::vantorMuted : Theme::signal;
    face.name = device.name;
    if (row.isThisComputer) face.thisComputerBadge = l10n.t("vl.team.thisMac2");
    face.role = device.role;
    face.activity = row.activityLabel(nowMs, l10n);
    // Revoked devices take the beacon tone; otherwise the signal tone is used only when the
    // activity label is exactly "ACTIVE".
    face.activityTone = revoked ? Theme::beacon : face.activity == "ACTIVE" ? Theme::signal : Theme::vantorMuted;
    // A changed key is not flagged on a revoked device; the help text differs when the device is
    // this computer.
    if (row.keyTrust == qevkit::TeamDeviceKeyTrust::changed && !revoked) {
        face.keyChangedBadge = l10n.t("vl.team.devices.keyChanged");
        face.keyChangedHelp =
            l10n.t(row.isThisComputer ? "vl.team.devices.keyChangedHere" : "vl.team.devices.keyChangedHelp");
    }
    // The revoke button is disabled while any `revokeDevice` operation is busy on the board.
    if (board.canRevoke(row)) {
        face.end = TeamDeviceRowEnd::revoke;
        face.revokeName = "team-revoke-" + shortId;
        face.revokeTitle = "Revoke\u2026";
        face.revokeAccessibleName = l10n.t("vl.team.revoke", {{"name", device.name}});
        face.revokeHint = l10n.t("vl.team.opensAConfirmationDialogBefore");
        face.revokeEnabled = !board.isBusy("revokeDevice");
    } else if (row.isThisComputer && board.canRevoke()) {
        face.end = TeamDeviceRowEnd::removeInSettings;
        face.removeInSettings = l10n.t("vl.team.removeInSettings");
        face.removeInSettingsHelp = l10n.t("vl.team.aDeviceCannotRevokeItself");
    }
    face.shortId = shortId + "\u2026";
    // Computed once and used for both the visible line and the spoken name.
    const std::string seen = devicesLastSeen(device.lastSeenAt, nowMs);
    face.lastSeen = l10n.t("vl.team.lastSeen2", {{"lastSeenLabel", seen}});
    if (!device.fingerprint.empty())
        face.fingerprint = l10n.t("vl.team.devices.fingerprint", {{"fingerprint", device.fingerprint}});
    face.sessions = row.sessionSummary();
    face.sessionsTone = row.presence && row.presence->isActiveAt(nowMs) ? Theme::signal : Theme::vantorMuted;

    // Example: "Desk", role "owner", activity "ACTIVE" on this computer gives "Desk, owner,
    // active, this computer, last seen " followed by the relative time, then the sessions if any.
    std::string spoken = device.name + ", " + device.role + ", " + devicesLower(face.activity);
    if (row.isThisComputer) spoken += ", this computer";
    if (face.keyChangedBadge) spoken += ", " + *face.keyChangedBadge;
    spoken += ", last seen " + seen;
    if (!face.sessions.empty()) spoken += ", " + face.sessions;
    face.accessibleName = std::move(spoken);
    return face;
}

}  // namespace

TeamDevicesFace teamDevicesFace(const qevkit::TeamBoardState& board, std::int64_t nowMs) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamDevicesFace face;
    face.overline = l10n.t("vl.team.roster");
    // Each counter keeps its value, its label and the joined text, e.g. 3 and "enrolled" give "3
    // enrolled".
    const auto counter = [](std::int64_t value, const char* label) {
        return TeamDeviceCounter{value, label, std::to_string(value) + " " + label};
    };
    face.counters = {counter(board.enrolledDeviceCount(), "enrolled"),
                     counter(board.activeDeviceCount(nowMs), "active"), counter(board.revokedDeviceCount(), "revoked")};
    face.presenceNote = l10n.t("vl.team.presenceIsEndToEnd");

    // While a publish is busy the button shows "Publishing…" and is disabled.
    const bool publishing = board.isBusy("publishPresence");
    face.publishTitle = publishing ? "Publishing\u2026" : l10n.t("vl.team.publishThisMacSActivity2");
    face.publishEnabled = !publishing;
    face.publishHelp = l10n.t("vl.team.encryptedOnThisMacFirst");
    face.streaming = board.streamingPresence;
    face.streamTitle = l10n.t(face.streaming ? "vl.team.stopLiveUpdates" : "vl.team.liveUpdates");
    if (face.streaming) face.streamingWord = "streaming";
    // The published note appears only after a presence publish, timed from its update.
    if (board.lastPresencePublish)
        face.published = "published " + devicesLastSeen(board.lastPresencePublish->updatedAt, nowMs);

    // The key-share offer is made only to an owner and only when the board suggests it; it is
    // disabled while a share is busy.
    if (board.keyShareSuggested && board.isOwner()) {
        face.keyShareNote = l10n.t("vl.team.devices.shareAfterRevoke");
        const bool sharing = board.isBusy("shareKey");
        face.keyShareTitle = l10n.t(sharing ? "vl.team.sharing" : "vl.team.devices.shareFreshKey");
        face.keyShareEnabled = !sharing;
    }

    // Error and loading show only while the roster is empty. Example: a failed reload with two
    // rows already listed still shows the two rows.
    const bool empty = board.roster.empty();
    if (empty && board.devicesState.isError()) {
        face.shows = TeamRosterShows::error;
        face.status = board.devicesState.errorText;
        face.retryTitle = l10n.t("vl.team.tryAgain");
    } else if (empty && board.devicesState.kind == qevkit::LoadState::Kind::loading) {
        face.shows = TeamRosterShows::loading;
        face.status = l10n.t("vl.team.readingTheDeviceRoster");
    } else if (!empty) {
        face.shows = TeamRosterShows::rows;
        for (const qevkit::TeamRosterRow& row : board.rosterRows(nowMs))
            face.rows.push_back(devicesRowFace(board, row, nowMs, l10n));
    } else {
        face.shows = TeamRosterShows::empty;
        face.status = l10n.t("vl.team.thisTeamHasNoDevices");
    }
    return face;
}

// An empty device name gives no subject.
std::optional<std::string> teamRevokeSubject(const std::string& deviceName) {
    if (deviceName.empty()) return std::nullopt;
    return "Device: " + deviceName;
}

}  // namespace vantorel
