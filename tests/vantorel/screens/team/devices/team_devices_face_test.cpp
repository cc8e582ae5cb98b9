#include <gtest/gtest.h>

#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/devices/team_devices_face.h"

namespace {

using qevkit::LoadState;
using qevkit::TeamBoardState;
using qevkit::Theme;
using vantorel::TeamDeviceRowEnd;
using vantorel::TeamRosterShows;

constexpr std::int64_t kDevicesNow = 1'800'000'000'000;

qevkit::TeamDevicePresence devicesDevice(const std::string& id, const std::string& role, std::int64_t seenAgoMs,
                                         const std::string& fingerprint = "") {
    qevkit::TeamDevicePresence device;
    device.id = id;
    device.role = role;
    device.name = "Device " + id;
    device.lastSeenAt = kDevicesNow - seenAgoMs;
    device.fingerprint = fingerprint;
    return device;
}

// An owner's board: this computer, an active mate with a live session, a
// device whose key changed since it was confirmed here, and a revoked one.
TeamBoardState devicesOwnerBoard() {
    TeamBoardState board;
    board.enrolled = true;
    board.role = "Owner";
    board.deviceId = "this-computer-id";
    board.deviceFingerprint = "aaaa bbbb";
    board.devicesState = LoadState::ready();
    auto revoked = devicesDevice("gone-device", "member", 20'000);
    revoked.revokedAt = kDevicesNow - 10'000;
    board.roster = {revoked, devicesDevice("moved-device", "member", 9'000'000, "dddd eeee"),
                    devicesDevice("mate-device", "admin", 60'000, "cccc cccc"),
                    devicesDevice("this-computer-id", "owner", 1'000, "aaaa bbbb")};
    board.confirmedDevices =
        std::map<std::string, std::string>{{"moved-device", "0000 1111"}, {"mate-device", "cccc cccc"}};
    qevkit::TeamLiveSessionPresence session;
    session.project = "api";
    session.surface = "claude";
    session.isActive = true;
    board.presence = {{"mate-device", kDevicesNow - 30'000, 1, {session}}};
    return board;
}

TEST(TeamDevicesFace, CountersRowsAndTheirEndsOnAnOwnersBoard) {
    const vantorel::TeamDevicesFace face = vantorel::teamDevicesFace(devicesOwnerBoard(), kDevicesNow);
    ASSERT_EQ(face.counters.size(), 3u);
    EXPECT_EQ(face.counters[0].accessibleName, "3 enrolled");
    EXPECT_EQ(face.counters[1].accessibleName, "2 active");
    EXPECT_EQ(face.counters[2].accessibleName, "1 revoked");
    EXPECT_EQ(face.shows, TeamRosterShows::rows);
    ASSERT_EQ(face.rows.size(), 4u);

    struct Expected {
        std::string id;
        std::string icon;
        std::string activity;
        TeamDeviceRowEnd end;
        bool keyChanged;
    };
    const std::vector<Expected> order = {
        {"this-computer-id", "desktopcomputer", "ACTIVE", TeamDeviceRowEnd::removeInSettings, false},
        {"mate-device", "laptopcomputer", "ACTIVE", TeamDeviceRowEnd::revoke, false},
        {"moved-device", "laptopcomputer", "IDLE", TeamDeviceRowEnd::revoke, true},
        {"gone-device", "laptopcomputer", "REVOKED", TeamDeviceRowEnd::none, false},
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].id);
        const vantorel::TeamDeviceRowFace& row = face.rows[i];
        EXPECT_EQ(row.deviceId, order[i].id);
        EXPECT_EQ(row.icon, order[i].icon);
        EXPECT_EQ(row.activity, order[i].activity);
        EXPECT_EQ(row.end, order[i].end);
        EXPECT_EQ(row.keyChangedBadge.has_value(), order[i].keyChanged);
    }
    const auto& mine = face.rows[0];
    EXPECT_EQ(mine.thisComputerBadge, "this computer");
    EXPECT_EQ(mine.removeInSettings, "remove in Settings");
    EXPECT_EQ(mine.objectName, "team-device-this-com");
    EXPECT_EQ(mine.shortId, "this-com\u2026");
    const auto& mate = face.rows[1];
    EXPECT_EQ(mate.revokeName, "team-revoke-mate-dev");
    EXPECT_EQ(mate.revokeTitle, "Revoke\u2026");
    EXPECT_EQ(mate.revokeAccessibleName, "Revoke Device mate-device");
    EXPECT_EQ(mate.activityTone, Theme::signal);
    EXPECT_EQ(mate.sessions, "api \u00b7 claude");
    EXPECT_EQ(mate.sessionsTone, Theme::signal);
    EXPECT_EQ(mate.lastSeen, "last seen 1m ago");
    EXPECT_EQ(mate.fingerprint, "key cccc cccc");
    EXPECT_EQ(mate.accessibleName, "Device mate-device, admin, active, last seen 1m ago, api \u00b7 claude");
    EXPECT_TRUE(mate.revokeEnabled);
    EXPECT_EQ(face.rows[2].keyChangedBadge, "key changed");
    EXPECT_EQ(face.rows[2].activityTone, Theme::vantorMuted);
    const auto& gone = face.rows[3];
    EXPECT_EQ(gone.iconTone, Theme::vantorMuted);
    EXPECT_EQ(gone.activityTone, Theme::beacon);
    EXPECT_EQ(mine.accessibleName, "Device this-computer-id, owner, active, this computer, last seen 1s ago");
}

TEST(TeamDevicesFace, RolesDecideRevokingAndShortIdsStayWhole) {
    struct Case {
        std::string role;
        bool enrolled;
        TeamDeviceRowEnd mine;
        TeamDeviceRowEnd other;
    };
    for (const Case& c : {Case{"admin", true, TeamDeviceRowEnd::removeInSettings, TeamDeviceRowEnd::revoke},
                          Case{"MEMBER", true, TeamDeviceRowEnd::none, TeamDeviceRowEnd::none},
                          Case{"", true, TeamDeviceRowEnd::none, TeamDeviceRowEnd::none},
                          Case{"owner", false, TeamDeviceRowEnd::none, TeamDeviceRowEnd::none}}) {
        SCOPED_TRACE(c.role);
        TeamBoardState board;
        board.enrolled = c.enrolled;
        board.role = c.role;
        board.deviceId = "me";
        board.roster = {devicesDevice("me", "admin", 0), devicesDevice("abc", "member", 0)};
        const auto face = vantorel::teamDevicesFace(board, kDevicesNow);
        ASSERT_EQ(face.rows.size(), 2u);
        EXPECT_EQ(face.rows[0].end, c.mine);
        EXPECT_EQ(face.rows[1].end, c.other);
        if (c.other == TeamDeviceRowEnd::revoke) {
            EXPECT_EQ(face.rows[1].revokeName, "team-revoke-abc");
        }
        EXPECT_EQ(face.rows[1].shortId, "abc\u2026");
    }
}

TEST(TeamDevicesFace, TheRosterSectionByLoadAndRows) {
    struct Case {
        LoadState load;
        bool rows;
        TeamRosterShows shows;
        std::string status;
    };
    for (const Case& c : {
             Case{LoadState::error("The cloud did not answer."), false, TeamRosterShows::error,
                  "The cloud did not answer."},
             Case{LoadState::loading(), false, TeamRosterShows::loading, "Reading the device roster\u2026"},
             Case{LoadState::loading(), true, TeamRosterShows::rows, ""},
             Case{LoadState::error("gone"), true, TeamRosterShows::rows, ""},
             Case{LoadState::ready(), false, TeamRosterShows::empty,
                  "This team has no devices the cloud will show you. An owner or admin sees the full roster; a member "
                  "sees only what its role allows."},
             Case{LoadState::idle(), false, TeamRosterShows::empty, ""},
         }) {
        TeamBoardState board;
        board.enrolled = true;
        board.devicesState = c.load;
        if (c.rows) board.roster = {devicesDevice("one", "member", 0)};
        const auto face = vantorel::teamDevicesFace(board, kDevicesNow);
        EXPECT_EQ(face.shows, c.shows);
        if (!c.status.empty()) {
            EXPECT_EQ(face.status, c.status);
        }
        EXPECT_EQ(face.retryTitle, c.shows == TeamRosterShows::error ? "Try again" : "");
    }
}

TEST(TeamDevicesFace, PresenceButtonsFollowTheBoard) {
    TeamBoardState board;
    board.enrolled = true;
    auto face = vantorel::teamDevicesFace(board, kDevicesNow);
    EXPECT_EQ(face.publishTitle, "Publish this computer's activity\u2026");
    EXPECT_TRUE(face.publishEnabled);
    EXPECT_EQ(face.streamTitle, "Live updates");
    EXPECT_FALSE(face.streamingWord);
    EXPECT_FALSE(face.published);
    EXPECT_FALSE(face.keyShareNote);

    board.busy = {"publishPresence"};
    board.streamingPresence = true;
    board.lastPresencePublish = qevkit::TeamPresencePublishResult{"me", kDevicesNow - 120'000, 1};
    face = vantorel::teamDevicesFace(board, kDevicesNow);
    EXPECT_EQ(face.publishTitle, "Publishing\u2026");
    EXPECT_FALSE(face.publishEnabled);
    EXPECT_EQ(face.streamTitle, "Stop live updates");
    EXPECT_EQ(face.streamingWord, "streaming");
    EXPECT_EQ(face.published, "published 2m ago");

    // The share that shuts a revoked device out is offered to an owner only.
    board.keyShareSuggested = true;
    board.role = "admin";
    EXPECT_FALSE(vantorel::teamDevicesFace(board, kDevicesNow).keyShareNote);
    board.role = "owner";
    face = vantorel::teamDevicesFace(board, kDevicesNow);
    EXPECT_TRUE(face.keyShareNote);
    EXPECT_EQ(face.keyShareTitle, "Share a fresh key\u2026");

    // A revocation under way disables every revoke button.
    TeamBoardState revoking = devicesOwnerBoard();
    revoking.busy = {"revokeDevice"};
    for (const auto& row : vantorel::teamDevicesFace(revoking, kDevicesNow).rows) EXPECT_FALSE(row.revokeEnabled);

    EXPECT_EQ(vantorel::teamRevokeSubject("Laptop"), "Device: Laptop");
    EXPECT_EQ(vantorel::teamRevokeSubject(""), std::nullopt);
}

}  // namespace
