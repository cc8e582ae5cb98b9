#include "qevkit/team/board/team_board_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "qevkit/foundation/l10n/l10n.h"

namespace {

using qevkit::TeamBoardState;
using qevkit::TeamDevicePresence;
using qevkit::TeamRemotePresence;

constexpr std::int64_t kBoardNow = 10'000'000'000;

TeamDevicePresence boardDevice(std::string id, std::optional<std::int64_t> seen,
                               std::optional<std::int64_t> revoked = std::nullopt, std::string fingerprint = {}) {
    TeamDevicePresence d;
    d.id = std::move(id);
    d.name = "Device " + d.id;
    d.lastSeenAt = seen;
    d.revokedAt = revoked;
    d.fingerprint = std::move(fingerprint);
    return d;
}

TeamRemotePresence boardPresence(std::string deviceId, std::int64_t updatedAt, std::vector<std::string> projects,
                                 bool active = true) {
    TeamRemotePresence p{std::move(deviceId), updatedAt, 1, {}};
    for (auto& project : projects) {
        qevkit::TeamLiveSessionPresence s;
        s.id = project;
        s.project = std::move(project);
        s.surface = "cli";
        s.isActive = active;
        p.sessions.push_back(std::move(s));
    }
    return p;
}

std::vector<std::string> boardRowIds(const TeamBoardState& board) {
    std::vector<std::string> ids;
    for (const auto& row : board.rosterRows(kBoardNow)) ids.push_back(row.id());
    return ids;
}

// One case: a board built from a new one, and what a derived value reads.
struct BoardCase {
    const char* name;
    std::function<void(TeamBoardState&)> make;
    std::function<std::string(const TeamBoardState&)> read;
    std::string expected;
};

std::string boardJoined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
}

TEST(TeamBoardState, DerivedValuesTable) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const auto labels = [](const TeamBoardState& b) {
        std::vector<std::string> out;
        for (const auto& row : b.rosterRows(kBoardNow))
            out.push_back(row.activityLabel(kBoardNow, qevkit::L10n::shared()));
        return boardJoined(out);
    };
    const auto counts = [](const TeamBoardState& b) {
        return std::to_string(b.activeDeviceCount(kBoardNow)) + "/" + std::to_string(b.enrolledDeviceCount()) + "/" +
               std::to_string(b.revokedDeviceCount());
    };
    const auto revocable = [](const TeamBoardState& b) {
        std::string out = b.canRevoke() ? "can" : "cannot";
        for (const auto& row : b.rosterRows(kBoardNow)) out += "|" + row.id() + (b.canRevoke(row) ? "+" : "-");
        return out;
    };
    const auto host = [&](const TeamBoardState& b) { return b.endpointHost(l10n); };
    const auto epochs = [&](const TeamBoardState& b) { return b.keyEpochSummary(l10n); };
    const auto facts = [&](const TeamBoardState& b) {
        std::vector<std::string> out;
        for (const auto& f : b.localFactsWhenUnenrolled(l10n)) out.push_back(f.label + "=" + f.value);
        return boardJoined(out);
    };
    const auto summary = [](const TeamBoardState& b) {
        std::vector<std::string> out;
        for (const auto& row : b.rosterRows(kBoardNow)) out.push_back(row.sessionSummary());
        return boardJoined(out);
    };
    const auto enrolledAs = [](std::string role) {
        return [role](TeamBoardState& b) {
            b.enrolled = true;
            b.role = role;
            b.deviceId = "me";
            b.roster = {boardDevice("me", kBoardNow), boardDevice("other", kBoardNow),
                        boardDevice("gone", kBoardNow, 5)};
        };
    };

    const std::vector<BoardCase> cases = {
        {"a new board", [](TeamBoardState&) {},
         [&](const TeamBoardState& b) {
             return std::string(qevkit::TeamPanes::raw(b.pane)) + (b.enrolled ? " enrolled " : " not enrolled ") +
                    (b.devicesState == qevkit::LoadState::idle() && b.orgState == qevkit::LoadState::idle() ? "idle "
                                                                                                            : "? ") +
                    std::to_string(b.rosterRows(kBoardNow).size()) + " rows " + counts(b);
         },
         "thisMac not enrolled idle 0 rows 0/0/0"},
        {"activity at the five-minute edge",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("edge", kBoardNow - 300'000), boardDevice("past", kBoardNow - 300'001),
                         boardDevice("gone", kBoardNow, kBoardNow), boardDevice("never", std::nullopt),
                         boardDevice("future", kBoardNow + 60'000)};
         },
         labels, "ACTIVE|ACTIVE|IDLE|NEVER SEEN|REVOKED"},
        {"a revoked device seen a minute ago is not active",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("gone", kBoardNow - 60'000, 1), boardDevice("here", kBoardNow - 60'000)};
         },
         counts, "1/1/1"},
        {"roster order: not revoked, this computer, then the rest",
         [](TeamBoardState& b) {
             b.deviceId = "C";
             b.roster = {boardDevice("A", kBoardNow, 1), boardDevice("B", kBoardNow - 1000),
                         boardDevice("C", kBoardNow - 9000)};
         },
         [](const TeamBoardState& b) { return boardJoined(boardRowIds(b)); }, "C|B|A"},
        {"roster order: active presence, then latest seen, ties keep roster order",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("z", std::nullopt), boardDevice("y", 100),          boardDevice("stale", 900),
                         boardDevice("live", 50),        boardDevice("x", std::nullopt), boardDevice("w", 100)};
             b.presence = {boardPresence("stale", kBoardNow - 360'000, {"p"}),
                           boardPresence("live", kBoardNow - 1000, {"p"}), boardPresence("nobody", kBoardNow, {"p"})};
         },
         [](const TeamBoardState& b) { return boardJoined(boardRowIds(b)); }, "live|stale|y|w|z|x"},
        {"an empty device id is never this computer",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("a", 1), boardDevice("", 5)};
         },
         [](const TeamBoardState& b) {
             std::string out;
             for (const auto& row : b.rosterRows(kBoardNow)) out += row.isThisComputer ? "T" : "F";
             return out;
         },
         "FF"},
        {"the first presence record of a device is used",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("a", 1)};
             b.presence = {boardPresence("a", 1, {"first"}), boardPresence("a", 2, {"second"})};
         },
         summary, "first \u00b7 cli"},
        {"session summary: two projects sorted and distinct",
         [](TeamBoardState& b) {
             b.roster = {boardDevice("a", 1), boardDevice("b", 1)};
             b.presence = {boardPresence("a", 1, {"b", "a", "a", "c"}), boardPresence("b", 1, {})};
         },
         summary, "a, b \u00b7 cli|"},
        {"member in any case cannot revoke", enrolledAs("MeMbEr"), revocable, "cannot|me-|other-|gone-"},
        {"empty role cannot revoke", enrolledAs(""), revocable, "cannot|me-|other-|gone-"},
        {"an admin revokes others, not itself nor the revoked", enrolledAs("Admin"), revocable, "can|me-|other+|gone-"},
        {"a role the cloud adds later may revoke", enrolledAs("auditor"), revocable, "can|me-|other+|gone-"},
        {"not enrolled never revokes",
         [&](TeamBoardState& b) {
             enrolledAs("owner")(b);
             b.enrolled = false;
         },
         revocable, "cannot|me-|other-|gone-"},
        {"host of a plain endpoint", [](TeamBoardState& b) { b.endpoint = "https://Cloud.Example.org:8443/api"; }, host,
         "cloud.example.org"},
        {"an endpoint with a user hides its host",
         [](TeamBoardState& b) { b.endpoint = "https://user@cloud.example.org"; }, host,
         "an address that could not be read"},
        {"an endpoint with a password hides its host",
         [](TeamBoardState& b) { b.endpoint = "https://user:secret@cloud.example.org"; }, host,
         "an address that could not be read"},
        {"an endpoint without http", [](TeamBoardState& b) { b.endpoint = "ftp://cloud.example.org"; }, host,
         "an address that could not be read"},
        {"an empty endpoint has no host", [](TeamBoardState&) {}, host, ""},
        {"one epoch", [](TeamBoardState& b) { b.localKeyEpochs = {4}; }, epochs, "epoch 4"},
        {"several epochs",
         [](TeamBoardState& b) {
             b.localKeyEpochs = {1, 4, 2};
         },
         epochs, "epoch 4 \u00b7 3 held"},
        {"no epochs", [](TeamBoardState&) {}, epochs, "no team key on this computer yet"},
        {"an unreadable key vault wins",
         [](TeamBoardState& b) {
             b.localKeyEpochs = {1};
             b.localKeysUnreadable = -25293;
         },
         epochs, "the team key could not be read (status -25293) — nothing was changed"},
        {"local facts with nothing known", [](TeamBoardState&) {}, facts,
         "Cloud address=not set|Reachability=not checked yet|Credentials on this computer=none"},
        {"local facts while probing",
         [](TeamBoardState& b) {
             b.endpoint = "https://c.example";
             b.probing = true;
             b.vaultTeams = {{"t1", "owner", true}};
         },
         facts, "Cloud address=https://c.example|Reachability=checking\u2026|Credentials on this computer=1 team"},
        {"local facts with a probe: empty posture and storage left out",
         [](TeamBoardState& b) {
             b.probe = qevkit::TeamCloudProbeResult{.detail = "ready", .storage = "", .posture = ""};
             b.vaultTeams = {{"t1", "owner", true}, {"t2", "member", false}};
         },
         facts, "Cloud address=not set|Reachability=ready|Credentials on this computer=2 teams"},
        {"local facts with posture and storage",
         [](TeamBoardState& b) {
             b.probe = qevkit::TeamCloudProbeResult{.detail = "ready", .storage = "pg", .posture = "sealed"};
         },
         facts,
         "Cloud address=not set|Reachability=ready|Server posture=sealed|Storage=pg|Credentials on this "
         "computer=none"},
        {"key trust: this computer, confirmed, new, changed, unread",
         [](TeamBoardState& b) {
             b.deviceId = "me";
             b.deviceFingerprint = "aaaa";
             b.confirmedDevices = std::map<std::string, std::string>{{"old", "bbbb"}, {"moved", "cccc"}};
             b.roster = {boardDevice("me", 5, std::nullopt, "aaaa"), boardDevice("old", 4, std::nullopt, "bbbb"),
                         boardDevice("new", 3, std::nullopt, "dddd"), boardDevice("moved", 2, std::nullopt, "eeee")};
         },
         [](const TeamBoardState& b) {
             std::string out;
             for (const auto& row : b.rosterRows(kBoardNow)) out += std::to_string(int(row.keyTrust));
             TeamBoardState unread = b;
             unread.confirmedDevices.reset();
             for (const auto& row : unread.rosterRows(kBoardNow)) out += std::to_string(int(row.keyTrust));
             return out;
         },
         "11231000"},
        {"this computer's key changed",
         [](TeamBoardState& b) {
             b.deviceId = "me";
             b.deviceFingerprint = "aaaa";
             b.roster = {boardDevice("me", 5, std::nullopt, "ffff")};
         },
         [](const TeamBoardState& b) { return std::to_string(int(b.rosterRows(kBoardNow)[0].keyTrust)); }, "3"},
    };
    for (const auto& c : cases) {
        TeamBoardState board;
        c.make(board);
        EXPECT_EQ(c.read(board), c.expected) << c.name;
    }
}

TEST(TeamBoardState, LensesActionsAndCapabilities) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    std::vector<std::string> titles;
    for (const auto pane : qevkit::TeamPanes::all) {
        EXPECT_EQ(qevkit::TeamPanes::fromRaw(qevkit::TeamPanes::raw(pane)), pane);
        titles.push_back(qevkit::TeamPanes::title(pane, l10n));
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"This computer", "Devices", "Organisation", "Accounts & Spend", "Crew"}));
    EXPECT_EQ(qevkit::TeamPanes::fromRaw("Devices"), std::nullopt);
    EXPECT_EQ(qevkit::TeamPanes::fromRaw("devices"), qevkit::TeamPane::devices);

    for (const auto action : qevkit::TeamGuardedActions::all) {
        EXPECT_EQ(qevkit::TeamGuardedActions::fromRaw(qevkit::TeamGuardedActions::raw(action)), action);
        EXPECT_FALSE(qevkit::TeamGuardedActions::consequence(action, l10n).empty());
    }
    EXPECT_EQ(qevkit::TeamGuardedActions::fromRaw("ShareKey"), std::nullopt);
    EXPECT_EQ(qevkit::TeamGuardedActions::title(qevkit::TeamGuardedAction::revokeDevice, l10n), "Revoke this device?");
    EXPECT_EQ(qevkit::TeamGuardedActions::verb(qevkit::TeamGuardedAction::shareKey, l10n), "Share key");

    const auto capabilities = TeamBoardState::enrolmentCapabilities(l10n);
    ASSERT_EQ(capabilities.size(), 5u);
    EXPECT_EQ(capabilities[0].icon, "person.2.fill");
    EXPECT_EQ(capabilities[2].title, "Team key distribution");
    EXPECT_EQ(capabilities[4].title, "Enterprise \u203a Group \u203a Device law");
}

TEST(TeamBoardState, KeyConfirmationListsOnlyNewReadableDevices) {
    TeamBoardState board;
    board.enrolled = true;
    board.role = "owner";
    board.deviceId = "me";
    board.deviceFingerprint = "aaaa";
    board.confirmedDevices = std::map<std::string, std::string>{{"old", "bbbb"}, {"moved", "cccc"}};
    board.roster = {boardDevice("me", 5, std::nullopt, "aaaa"),     boardDevice("old", 4, std::nullopt, "bbbb"),
                    boardDevice("new", 3, std::nullopt, "dddd"),    boardDevice("moved", 2, std::nullopt, "eeee"),
                    boardDevice("unreadable", 2, std::nullopt, ""), boardDevice("gone", 2, 1, "ffff")};
    const auto candidates = board.keyConfirmationCandidates(kBoardNow);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].id(), "new");
    EXPECT_EQ(candidates[0].device.fingerprint, "dddd");
}

}  // namespace
