/*
 * Checks how a read of the team vault folds into a summary, and how a TeamEnrolmentReading turns
 * into every text shown to the user. TeamVault::summarize takes a TeamVaultRead, which holds
 * listed teams, an optional active entry and an optional failure, and yields a TeamVaultSummary;
 * that summary's reading() gives the matching reading. TeamEnrolmentReading::of builds a reading
 * directly from a team count, a role and an optional status. The tests pin which input wins: a
 * failure beats any team list, and an active entry beats the first listed team.
 */
#include "qevkit/team/enrolment/team_enrolment_reading.h"

#include <gtest/gtest.h>

using namespace qevkit;

namespace {

TEST(TeamVault, SummaryOfTheVault) {
    TeamVaultRead none;
    // An empty read must equal a default-constructed summary, so no field gets a value when
    // nothing was listed.
    EXPECT_EQ(TeamVault::summarize(none), TeamVaultSummary{});

    TeamVaultRead listedOnly;
    listedOnly.listed = {{"team-0123456789", "member"}, {"team-zz", "admin"}};
    // With no active entry, the first listed team drives the summary. Its id is cut to its first
    // eight characters, so "team-0123456789" shows as "team-012".
    const TeamVaultSummary first = TeamVault::summarize(listedOnly);
    EXPECT_EQ(first.teamCount, 2);
    EXPECT_EQ(first.activeTeamShort, "team-012");
    EXPECT_EQ(first.activeRole, "member");

    TeamVaultRead withActive = listedOnly;
    // An active entry overrides the first listed team, so the role comes from it: "admin" instead
    // of "member".
    withActive.active = {{"team-zz", "admin"}};
    EXPECT_EQ(TeamVault::summarize(withActive).activeRole, "admin");

    TeamVaultRead refused;
    // A failure that carries a status passes that status through as unreadable, unchanged.
    refused.failure = TeamVaultRead::Failure{-25293};
    EXPECT_EQ(TeamVault::summarize(refused).unreadable, -25293);
    // A failure without a status still marks the summary unreadable, with kUndecodedStatus in
    // place of a number, and it counts no teams even if teams were listed.
    refused.failure = TeamVaultRead::Failure{};
    const TeamVaultSummary other = TeamVault::summarize(refused);
    EXPECT_EQ(other.unreadable, TeamVault::kUndecodedStatus);
    EXPECT_EQ(other.teamCount, 0);
    EXPECT_EQ(other.reading().kind, TeamEnrolmentReading::Kind::unreadable);
}

TEST(TeamEnrolmentReading, MenuHelpByReading) {
    // The menu help picks the singular or plural form by count, and zero teams points to Settings
    // instead of Team.
    EXPECT_EQ(TeamEnrolmentReading::of(1, "", std::nullopt).menuHelp(), "1 team enrolled — tap to open Team");
    EXPECT_EQ(TeamEnrolmentReading::of(3, "", std::nullopt).menuHelp(), "3 teams enrolled — tap to open Team");
    EXPECT_EQ(TeamEnrolmentReading::of(0, "", std::nullopt).menuHelp(), "Not enrolled — tap to open Settings");
    // When a status is present, the help text embeds it in parentheses whatever the team count.
    EXPECT_NE(TeamEnrolmentReading::of(3, "", -25293).menuHelp().find("(status -25293)"), std::string::npos);
}

}  // namespace

namespace {

// Every text of a reading, in the order the struct below lists them.
struct EnrolmentTexts {
    std::string title, body, devices, credential, settings, menu;
    bool operator==(const EnrolmentTexts&) const = default;
};

// Gathers the six texts in the field order of EnrolmentTexts, so one comparison checks them all.
EnrolmentTexts enrolmentTextsOf(const qevkit::TeamEnrolmentReading& r) {
    return {r.profileTitle(),      r.profileBody(),  r.profileDevices(),
            r.profileCredential(), r.settingsLine(), r.menuHelp()};
}

TEST(TeamEnrolmentReading, EveryTextByReading) {
    using qevkit::TeamEnrolmentReading;
    const std::string inTeam = "Not read here — Team › Devices reads them from Team cloud.";
    const std::string kept = "Kept in the keyring — not read by this window.";
    const std::string refused = "Enrolment could not be read (status -25293) — nothing was changed";
    const std::string keyring =
        "The keyring did not let Vantorel read this computer's team enrolment (status -25293), so nothing was "
        "changed on this computer. Unlock the keyring, or allow access when the desktop asks, then refresh.";
    // Each case pairs a reading with its six expected texts. The not-enrolled case expects an
    // empty body because the loop checks the real body only by its opening.
    const std::vector<std::pair<TeamEnrolmentReading, EnrolmentTexts>> cases = {
        {TeamEnrolmentReading::of(1, "owner", std::nullopt),
         {"Signed in on this computer", "Enrolled · role owner", inTeam, kept, "Enrolled · role owner",
          "1 team enrolled — tap to open Team"}},
        {TeamEnrolmentReading::of(3, "admin", std::nullopt),
         {"Signed in on this computer", "Enrolled · role admin", inTeam, kept, "Enrolled · role admin",
          "3 teams enrolled — tap to open Team"}},
        {TeamEnrolmentReading::of(1, "", std::nullopt),
         {"Signed in on this computer", "Enrolled · role unknown", inTeam, kept, "Enrolled · role unknown",
          "1 team enrolled — tap to open Team"}},
        // A blank role is a role: shown as held.
        {TeamEnrolmentReading::of(1, " ", std::nullopt),
         {"Signed in on this computer", "Enrolled · role  ", inTeam, kept, "Enrolled · role  ",
          "1 team enrolled — tap to open Team"}},
        // The keyring's refusal outranks any team count.
        {TeamEnrolmentReading::of(2, "owner", -25293), {refused, keyring, inTeam, refused, refused, keyring}},
        {TeamEnrolmentReading::of(0, "", std::nullopt),
         {"Not signed in", "", "Not read yet — sign in to see them.", "No device credential on this computer.",
          "Not enrolled — this computer runs on its device law only.", "Not enrolled — tap to open Settings"}},
    };
    for (const auto& [reading, expected] : cases) {
        EnrolmentTexts texts = enrolmentTextsOf(reading);
        // The not-enrolled body is long, so only its opening is pinned. The field is then cleared
        // before the whole-struct comparison.
        if (reading.kind == TeamEnrolmentReading::Kind::notEnrolled) {
            EXPECT_TRUE(texts.body.starts_with("This computer is not enrolled. Everything local keeps working"))
                << texts.body;
            texts.body.clear();
        }
        // On a failure, the team count and role are streamed out to show which case broke.
        EXPECT_EQ(texts, expected) << reading.teams << " " << reading.role;
    }
    // Any status makes the reading unreadable, even a positive one.
    EXPECT_EQ(TeamEnrolmentReading::of(2, "", 25293).kind, TeamEnrolmentReading::Kind::unreadable);
    // A status makes even a zero-team reading put the status in its settings line instead of the
    // not-enrolled text.
    EXPECT_NE(TeamEnrolmentReading::of(0, "", 4).settingsLine().find("(status 4)"), std::string::npos);
}

}  // namespace
