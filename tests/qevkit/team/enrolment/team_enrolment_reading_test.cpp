#include "qevkit/team/enrolment/team_enrolment_reading.h"

#include <gtest/gtest.h>

using namespace qevkit;

namespace {

TEST(TeamVault, SummaryOfTheVault) {
    TeamVaultRead none;
    EXPECT_EQ(TeamVault::summarize(none), TeamVaultSummary{});

    TeamVaultRead listedOnly;
    listedOnly.listed = {{"team-0123456789", "member"}, {"team-zz", "admin"}};
    const TeamVaultSummary first = TeamVault::summarize(listedOnly);
    EXPECT_EQ(first.teamCount, 2);
    EXPECT_EQ(first.activeTeamShort, "team-012");
    EXPECT_EQ(first.activeRole, "member");

    TeamVaultRead withActive = listedOnly;
    withActive.active = {{"team-zz", "admin"}};
    EXPECT_EQ(TeamVault::summarize(withActive).activeRole, "admin");

    TeamVaultRead refused;
    refused.failure = TeamVaultRead::Failure{-25293};
    EXPECT_EQ(TeamVault::summarize(refused).unreadable, -25293);
    refused.failure = TeamVaultRead::Failure{};
    const TeamVaultSummary other = TeamVault::summarize(refused);
    EXPECT_EQ(other.unreadable, TeamVault::kUndecodedStatus);
    EXPECT_EQ(other.teamCount, 0);
    EXPECT_EQ(other.reading().kind, TeamEnrolmentReading::Kind::unreadable);
}

TEST(TeamEnrolmentReading, MenuHelpByReading) {
    EXPECT_EQ(TeamEnrolmentReading::of(1, "", std::nullopt).menuHelp(), "1 team enrolled — tap to open Team");
    EXPECT_EQ(TeamEnrolmentReading::of(3, "", std::nullopt).menuHelp(), "3 teams enrolled — tap to open Team");
    EXPECT_EQ(TeamEnrolmentReading::of(0, "", std::nullopt).menuHelp(), "Not enrolled — tap to open Settings");
    EXPECT_NE(TeamEnrolmentReading::of(3, "", -25293).menuHelp().find("(status -25293)"), std::string::npos);
}

}  // namespace
