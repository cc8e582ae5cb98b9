/*
 * Tests the text helpers of the team cloud section, its enrolment form, and the profile pane. All
 * of them read a TeamEnrolmentReading built by of(count, role, status): a non-zero count reads as
 * enrolled, and a status marks an enrolment that could not be read. The form is driven as
 * canEnrol, then begin, which checks and trims the invite code and either returns a request or
 * sets an error, then finish, which applies the result. The profile pane maps the same reading to
 * a face (title, badge, buttons, body, credential) and to a list of menu entry ids.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/settings/account/profile_pane.h"
#include "qevkit/settings/account/team_cloud_section.h"

namespace {

using qevkit::TeamEnrolmentReading;

TEST(TeamCloudSection, StateAndCountLines) {
    // An empty role reads as "unknown". A status turns the line into a failure that quotes
    // "(status N)".
    EXPECT_EQ(qevkit::TeamCloudSection::stateLine(TeamEnrolmentReading::of(1, "admin", std::nullopt)),
              "Enrolled · role admin");
    EXPECT_EQ(qevkit::TeamCloudSection::stateLine(TeamEnrolmentReading::of(1, "", std::nullopt)),
              "Enrolled · role unknown");
    EXPECT_EQ(qevkit::TeamCloudSection::stateLine(TeamEnrolmentReading::of(0, "", std::nullopt)),
              "Not enrolled — this computer runs on its device law only.");
    EXPECT_NE(qevkit::TeamCloudSection::stateLine(TeamEnrolmentReading::of(0, "", -25308)).find("(status -25308)"),
              std::string::npos);
    // No line for zero teams, a singular line for one, and a plural line for two or more.
    EXPECT_FALSE(qevkit::TeamCloudSection::teamsLine(0));
    EXPECT_EQ(*qevkit::TeamCloudSection::teamsLine(1),
              "This computer: 1 team enrolled in the keyring for this address.");
    EXPECT_EQ(qevkit::TeamCloudSection::teamsLine(2)->rfind("This computer: 2 teams enrolled", 0), 0u);
    // consoleTab trims whitespace and falls back to "fleet" when nothing is left.
    EXPECT_EQ(qevkit::TeamCloudSection::consoleTab("  auth "), "auth");
    EXPECT_EQ(qevkit::TeamCloudSection::consoleTab(" \n"), "fleet");
}

// Every code here passes canEnrol because none is blank; begin decides whether a request goes out.
// The cases pin the outcomes: a trimmed "vli_" code is sent, and the other three are refused with
// their own error openings.
TEST(TeamCloudEnrolmentForm, WhatIsSentAndWhatIsShown) {
    struct Case {
        const char* code;
        bool sent;
        const char* errorStart;
    };
    const Case cases[] = {
        {" vli_x \n", true, nullptr},  // any length after "vli_"
        {"vld_0123456789", false, "That looks like a device bearer"},
        {"vlq_1", false, "Invite code too short."},
        {"hunter2secret", false, "That looks like a bootstrap secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        qevkit::TeamCloudSection::EnrolmentForm form{"", "desk"};
        form.inviteCode = c.code;
        ASSERT_TRUE(form.canEnrol());
        const auto request = form.begin("https://cloud.test");
        EXPECT_EQ(request.has_value(), c.sent);
        if (c.sent) {
            // A sent request sets inFlight, and inFlight keeps canEnrol false until finish runs.
            EXPECT_TRUE(form.inFlight);
            EXPECT_FALSE(form.canEnrol());
            EXPECT_EQ(request->inviteCode, "vli_x");
            EXPECT_EQ(request->deviceName, "desk");
            EXPECT_EQ(request->endpoint, "https://cloud.test");
            EXPECT_TRUE(request->handle.empty());
        } else {
            EXPECT_FALSE(form.inFlight);
            ASSERT_TRUE(form.error);
            EXPECT_EQ(form.error->rfind(c.errorStart, 0), 0u) << *form.error;
        }
    }
    // A code made only of whitespace cannot start an enrolment.
    qevkit::TeamCloudSection::EnrolmentForm blank{"", "desk"};
    blank.inviteCode = " \n\t";
    EXPECT_FALSE(blank.canEnrol());
}

TEST(TeamCloudEnrolmentForm, AnOutcomeReplacesThePreviousOne) {
    qevkit::TeamCloudSection::EnrolmentForm form{"", "  "};
    form.inviteCode = "vli_abc";
    ASSERT_TRUE(form.begin(""));
    // A failed outcome sets the error but keeps the typed code and device name, so the user can
    // retry.
    form.finish(std::unexpected(qevkit::TeamCloudClientError::http(409, "invite already used")));
    ASSERT_TRUE(form.error);
    EXPECT_EQ(form.inviteCode, "vli_abc");
    EXPECT_EQ(form.deviceName, "  ");
    // The next begin clears the old error, and a device name of only spaces is sent as empty.
    const auto again = form.begin("");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->deviceName.empty());
    EXPECT_FALSE(form.error);
    qevkit::TeamDeviceCredentials credentials;
    credentials.role = "member";
    // Success writes a note naming the role and empties the invite code, which makes canEnrol
    // false again.
    form.finish(credentials);
    EXPECT_EQ(form.note, "Enrolled as member. Device bearer saved to the keyring.");
    EXPECT_TRUE(form.inviteCode.empty());
    EXPECT_FALSE(form.canEnrol());
}

// Three readings: not enrolled, enrolled in two teams, and unreadable. Only the enrolled one shows
// sign-out. The sign-in card shows for both non-enrolled readings but is enabled only when no
// status was reported. The profile entry is missing only from the plain not-enrolled menu.
TEST(ProfilePane, FaceAndMenuByReading) {
    struct Case {
        TeamEnrolmentReading reading;
        std::int64_t teams;
        const char* title;
        bool solid, signOut, signInCard, signInEnabled;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {TeamEnrolmentReading::of(0, "", std::nullopt),
         0,
         "Not signed in",
         false,
         false,
         true,
         true,
         {"profile-menu-sign-in", "profile-menu-settings"}},
        {TeamEnrolmentReading::of(2, "admin", std::nullopt),
         2,
         "Signed in on this computer",
         true,
         true,
         false,
         false,
         {"profile-menu-profile", "profile-menu-settings", "profile-menu-sign-out"}},
        {TeamEnrolmentReading::of(0, "", -25308),
         0,
         "Enrolment could not be read (status -25308)",
         false,
         false,
         true,
         false,
         {"profile-menu-profile", "profile-menu-settings"}},
    };
    // The assistant name set on the shared L10n shows up in the not-enrolled body. It is cleared
    // at the end so it does not leak into other tests.
    qevkit::L10n::shared().setAssistantName("Orla");
    for (const Case& c : cases) {
        const auto face = qevkit::ProfilePane::face(c.reading);
        SCOPED_TRACE(face.title);
        // rfind with position 0 returns 0 only when the title begins with the expected text.
        EXPECT_EQ(face.title.rfind(c.title, 0), 0u);
        EXPECT_EQ(face.solidBadge, c.solid);
        EXPECT_EQ(face.showsSignOut, c.signOut);
        EXPECT_EQ(face.showsSignInCard, c.signInCard);
        EXPECT_EQ(face.signInEnabled, c.signInEnabled);
        std::vector<std::string> ids;
        for (const auto& entry : qevkit::ProfilePane::menuEntries(c.reading, c.teams)) ids.push_back(entry.objectId);
        EXPECT_EQ(ids, c.menu);
    }
    const auto none = qevkit::ProfilePane::face(TeamEnrolmentReading::of(0, "", std::nullopt));
    EXPECT_EQ(none.body, "This computer is not enrolled. Everything local keeps working: reviews, bylaw, Orla.");
    EXPECT_EQ(none.credential, "No device credential on this computer.");
    const auto unreadable = qevkit::ProfilePane::face(TeamEnrolmentReading::of(0, "", -25308));
    EXPECT_NE(unreadable.credential.find("-25308"), std::string::npos);
    // For an enrolled reading, the body is the same text as the section's state line.
    EXPECT_EQ(qevkit::ProfilePane::face(TeamEnrolmentReading::of(1, "", std::nullopt)).body, "Enrolled · role unknown");
    qevkit::L10n::shared().setAssistantName(std::nullopt);
}

}  // namespace
