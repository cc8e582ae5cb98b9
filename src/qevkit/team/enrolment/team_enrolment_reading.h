#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

// This computer's team enrolment as the keyring let the application read
// it: enrolled in one or more teams (with this device's role), not
// enrolled, or unreadable with the keyring's status code.
struct TeamEnrolmentReading {
    enum class Kind { enrolled, notEnrolled, unreadable };
    Kind kind = Kind::notEnrolled;
    std::int64_t teams = 0;   // for `enrolled`, above 0
    std::string role;         // for `enrolled`
    std::int32_t status = 0;  // for `unreadable`
    bool operator==(const TeamEnrolmentReading&) const = default;

    static TeamEnrolmentReading of(std::int64_t teamCount, const std::string& role,
                                   std::optional<std::int32_t> unreadable);

    // Its wording, looked up at each call; no text shows a credential.
    // The title of the profile tab's identity card: "Signed in on this
    // computer", "Not signed in", or the unreadable line with the status.
    std::string profileTitle() const;
    // The identity card's body: the settings line, the keyring sentence or
    // what keeps working without a team.
    std::string profileBody() const;
    // The profile tab's devices card (the same for enrolled and unreadable).
    std::string profileDevices() const;
    // The profile tab's credential card: where it is kept, the unreadable
    // line, or none on this computer.
    std::string profileCredential() const;
    // The team cloud tab's state line: "Enrolled · role admin" ("role
    // unknown" for an empty role, a blank one shown as it is), the
    // unreadable line, or not enrolled.
    std::string settingsLine() const;
    // The help of the tray popup's enrolment chip.
    std::string menuHelp() const;
};

// One set of team credentials of this device, as far as the summary reads it.
struct TeamCredentialsSummary {
    std::string teamId;
    std::string role;
    bool operator==(const TeamCredentialsSummary&) const = default;
};

// What the state hub publishes of the team vault.
struct TeamVaultSummary {
    std::int64_t teamCount = 0;
    std::string activeTeamShort;  // first 8 characters of the team id
    std::string activeRole;
    std::optional<std::int32_t> unreadable;  // the keyring's status when it refused
    bool operator==(const TeamVaultSummary&) const = default;

    TeamEnrolmentReading reading() const { return TeamEnrolmentReading::of(teamCount, activeRole, unreadable); }
};

// The outcome of reading the vault: the listed and the active credentials,
// or the keyring status of the failure (none when the failure carried no
// keyring status).
struct TeamVaultRead {
    struct Failure {
        std::optional<std::int32_t> keyringStatus;
    };
    std::optional<Failure> failure;
    std::vector<TeamCredentialsSummary> listed;
    std::vector<TeamCredentialsSummary> active;
};

namespace TeamVault {

// The status a failure without its own keyring status is reported under.
inline constexpr std::int32_t kUndecodedStatus = -26275;

// Failure: no teams, nothing active, the failure's status. Otherwise the
// listed count, and the short id and role of the active credentials, else
// of the first listed ones.
TeamVaultSummary summarize(const TeamVaultRead& read);

}  // namespace TeamVault

}  // namespace qevkit
