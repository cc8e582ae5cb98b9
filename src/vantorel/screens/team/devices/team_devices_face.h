#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/board/team_board_state.h"

namespace vantorel {

// One of the roster's three counters: enrolled, active, revoked.
struct TeamDeviceCounter {
    std::int64_t value = 0;
    std::string label;
    std::string accessibleName;  // the number, a blank, the label
    bool operator==(const TeamDeviceCounter&) const = default;
};

// What ends a device row's first line: the revoke button, the note that
// this computer leaves a team in Settings, or nothing.
enum class TeamDeviceRowEnd { none, revoke, removeInSettings };

// One device of the roster, as its two lines show it.
struct TeamDeviceRowFace {
    std::string deviceId;    // full: what a revocation is given
    std::string objectName;  // "team-device-" and the id's first 8 characters
    std::string icon;        // "desktopcomputer" for this computer, else "laptopcomputer"
    qevkit::ColorToken iconTone;
    std::string name;
    std::optional<std::string> thisComputerBadge;
    std::string role;
    std::string activity;
    qevkit::ColorToken activityTone;
    // The key differs from the one confirmed here: the row says so, and the
    // device is never a recipient of a key share.
    std::optional<std::string> keyChangedBadge;
    std::string keyChangedHelp;
    TeamDeviceRowEnd end = TeamDeviceRowEnd::none;
    std::string revokeName;  // "team-revoke-" and the id's first 8 characters
    std::string revokeTitle;
    std::string revokeAccessibleName;
    std::string revokeHint;
    bool revokeEnabled = false;  // a revoke button, while no revocation runs
    std::string removeInSettings;
    std::string removeInSettingsHelp;
    std::string shortId;  // first 8 characters and "…"
    std::string lastSeen;
    std::string fingerprint;  // "key 1a2b 3c4d …"; empty when the cloud gave none
    std::string sessions;
    qevkit::ColorToken sessionsTone;
    std::string accessibleName;
    bool operator==(const TeamDeviceRowFace&) const = default;
};

// What the roster section shows: the load's error or its progress while
// there is nothing to list, the rows, or the note that there are none.
enum class TeamRosterShows { error, loading, rows, empty };

struct TeamDevicesFace {
    std::string overline;
    std::vector<TeamDeviceCounter> counters;
    std::string presenceNote;
    std::string publishTitle;
    bool publishEnabled = true;
    std::string publishHelp;
    bool streaming = false;
    std::string streamTitle;
    std::optional<std::string> streamingWord;
    std::optional<std::string> published;  // "published 5m ago"
    // After an owner revoked a device: the share of a fresh key that shuts
    // it out of what is sealed next.
    std::optional<std::string> keyShareNote;
    std::string keyShareTitle;
    bool keyShareEnabled = true;
    TeamRosterShows shows = TeamRosterShows::empty;
    std::string status;  // the note's text when no rows show
    std::string retryTitle;
    std::vector<TeamDeviceRowFace> rows;
    bool operator==(const TeamDevicesFace&) const = default;
};

TeamDevicesFace teamDevicesFace(const qevkit::TeamBoardState& board, std::int64_t nowMs);

// The confirmation's subject of a revocation: "Device: " and the name, none
// for an empty name.
std::optional<std::string> teamRevokeSubject(const std::string& deviceName);

}  // namespace vantorel
