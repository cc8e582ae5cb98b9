#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/board/team_board_state.h"

namespace vantorel {

// What the organisation lens keeps of its own while it lives: the pending
// confirmation, the next invite's role and uses, the group name typed and
// whether the last minted code was copied.
struct TeamOrgLocal {
    std::optional<qevkit::TeamGuardedAction> confirming;
    std::string inviteRole = "member";
    std::int64_t inviteUses = 1;
    std::string siblingName;
    bool copiedInvite = false;
    bool operator==(const TeamOrgLocal&) const = default;
};

// One bylaw layer's hash as a chip: the letter and the hash's head, or "not
// published" in the muted colour.
struct TeamHashChip {
    std::string text;
    qevkit::ColorToken color;
    bool operator==(const TeamHashChip&) const = default;
};

struct TeamOrgTeamRow {
    std::string id;
    std::string name;
    std::string idShort;  // first 8 characters and "…"
    bool current = false;
    TeamHashChip enterprise;
    TeamHashChip group;
    std::string accessibleLabel;
    bool operator==(const TeamOrgTeamRow&) const = default;
};

// One of the deployment's controls: reported true, false or not at all.
struct TeamControlChip {
    std::string label;
    std::optional<bool> value;
    std::string accessibleLabel;
    bool operator==(const TeamControlChip&) const = default;
};

struct TeamOrgCard {
    std::string overline;
    // With an organisation on the board: its name, the bylaw alignment badge
    // and its help, the teams and the note on teams not enrolled here.
    std::optional<std::string> orgName;
    std::optional<std::string> statusLabel;
    qevkit::ColorToken statusColor;
    std::optional<std::string> statusHelp;
    std::vector<TeamOrgTeamRow> teams;
    std::optional<std::string> notEnrolledNote;
    // Without one: the reading note while it loads, else the empty text.
    std::optional<std::string> loadingNote;
    std::string emptyText;
    bool operator==(const TeamOrgCard&) const = default;
};

struct TeamEnterpriseCard {
    std::string overline;
    bool hasStatus = false;
    std::string posture;
    std::string storageBadge;
    bool appendOnly = false;
    std::string contentLine;
    bool contentWarns = false;  // the server says it can read stored content
    std::vector<TeamControlChip> chips;
    std::string footer;
    std::optional<std::string> loadingNote;
    std::string emptyText;
    bool operator==(const TeamEnterpriseCard&) const = default;
};

struct TeamInviteRoleChoice {
    std::string value;
    std::string title;
    bool operator==(const TeamInviteRoleChoice&) const = default;
};

struct TeamInviteCard {
    std::string overline;
    std::string explainer;
    std::vector<TeamInviteRoleChoice> roles;
    std::string roleAccessible;
    std::string usesLabel;
    std::string mintTitle;
    bool mintEnabled = true;
    // The last minted invite, when the board holds one.
    std::optional<std::string> code;
    std::string description;
    std::string copyTitle;
    bool copied = false;
    bool operator==(const TeamInviteCard&) const = default;
};

struct TeamSiblingCard {
    std::string overline;
    std::string explainer;
    std::string placeholder;
    std::string createTitle;
    bool createEnabled = false;
    // The group created last, when the board holds one.
    std::optional<std::string> createdHeading;
    std::optional<std::string> ownerInviteCode;
    std::string copyTitle;
    bool operator==(const TeamSiblingCard&) const = default;
};

struct TeamConsoleCard {
    std::string overline;
    std::string explainer;
    std::string buttonTitle;
    bool enabled = false;
    std::string hint;
    bool operator==(const TeamConsoleCard&) const = default;
};

// The organisation lens from the board and the lens's own state: a member
// sees the gate note, an owner or admin the organisation, the posture and
// the invite card, an owner also the sibling-group card; every role the
// console card.
struct TeamOrgFace {
    std::optional<std::string> gateNote;
    std::optional<std::string> orgError;
    std::string tryAgain;
    std::optional<TeamOrgCard> org;
    std::optional<TeamEnterpriseCard> enterprise;
    std::optional<TeamInviteCard> invite;
    std::optional<TeamSiblingCard> sibling;
    TeamConsoleCard console;
    std::optional<std::string> confirmSubject;
    bool operator==(const TeamOrgFace&) const = default;
};

TeamOrgFace teamOrgFace(const qevkit::TeamBoardState& board, const TeamOrgLocal& local);

// The pieces of the face, each on its own for the tests.
std::string teamHashChipText(const std::string& letter, const std::optional<std::string>& hash);
TeamHashChip teamHashChip(const std::string& letter, const std::optional<std::string>& hash, bool drifting);
std::string teamOrgRowLabel(const qevkit::TeamOrgSnapshot::TeamRow& row, const qevkit::TeamOrgSnapshot& org);
std::vector<TeamControlChip> teamControlChips(const qevkit::TeamEnterpriseStatus::Controls& controls);
// The chips cut, in order, into lines of three.
std::vector<std::vector<TeamControlChip>> teamChipLines(const std::vector<TeamControlChip>& chips);
std::string teamInviteUsesLabel(std::int64_t uses);
std::string teamInviteDescription(const qevkit::TeamInviteCreated& invite);
// "Group name: …" with the name trimmed, while a group creation waits for
// its confirmation and a name was typed.
std::optional<std::string> teamOrgConfirmSubject(const TeamOrgLocal& local);
// A typed name with white space and line breaks cut from both ends.
std::string teamTrimmedName(const std::string& name);

inline constexpr std::int64_t kTeamInviteUsesMin = 1;
inline constexpr std::int64_t kTeamInviteUsesMax = 25;

}  // namespace vantorel
