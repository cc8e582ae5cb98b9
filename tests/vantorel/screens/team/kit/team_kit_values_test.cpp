/*
 * Checks the value-level pieces of the team kit: the primary button face for each action and busy
 * state, reading equality and tone colours, reading action faces, and how a confirmation request
 * becomes a face with its message, subject and device list. Each is a pure function, so the tests
 * compare returned values with no widgets; the share case starts from the fixture's three-device
 * request and adds a device with no name or fingerprint.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "team_kit_fixture.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"
#include "vantorel/screens/team/kit/team_primary_action.h"
#include "vantorel/screens/team/kit/team_reading.h"

namespace {

using vantorel::TeamPrimaryAction;
using vantorel::TeamReading;
using vantorel::TeamReadingAction;
using vantorel::TeamReadingTone;

TEST(TeamKitValues, PrimaryButtonFaceByActionAndBusy) {
    struct Row {
        TeamPrimaryAction action;
        bool busy;
        std::string title;
        qevkit::VantorIcon icon;
        std::string objectName;
        std::string help;
    };
    const std::string enrolHelp = "Enrolment writes a device key to this computer's keyring, so it lives in Settings.";
    const std::string refreshHelp = "Ctrl+R does the same.";
    // Busy changes only the title to "Reading…" and disables the button; icon, object name and
    // help stay the same, so the widget keeps its identity while reading.
    const Row rows[] = {
        {TeamPrimaryAction::enrol, false, "Enroll this computer…", qevkit::VantorIcon::add, "team-start-enrolment",
         enrolHelp},
        {TeamPrimaryAction::enrol, true, "Reading…", qevkit::VantorIcon::add, "team-start-enrolment", enrolHelp},
        {TeamPrimaryAction::refreshTeam, false, "Refresh (Ctrl+R)", qevkit::VantorIcon::refresh, "team-refresh",
         refreshHelp},
        {TeamPrimaryAction::refreshSpend, false, "Refresh (Ctrl+R)", qevkit::VantorIcon::refresh,
         "team-accounts-spend-refresh", refreshHelp},
        {TeamPrimaryAction::refreshSpend, true, "Reading…", qevkit::VantorIcon::refresh, "team-accounts-spend-refresh",
         refreshHelp},
    };
    for (const Row& row : rows) {
        const vantorel::TeamPrimaryButtonFace face = vantorel::primaryButtonFace(row.action, row.busy);
        SCOPED_TRACE(row.objectName + (row.busy ? " busy" : ""));
        EXPECT_EQ(face.title, row.title);
        EXPECT_EQ(face.icon, row.icon);
        EXPECT_EQ(face.objectName, row.objectName);
        EXPECT_EQ(face.help, row.help);
        EXPECT_EQ(face.enabled, !row.busy);
    }
}

TEST(TeamKitValues, ReadingsCompareEveryFieldAndTonesPickTheirColours) {
    const TeamReading base{"TEAM", "Enrolled.", TeamReadingTone::observed, std::nullopt, std::nullopt};
    TeamReading stamped = base;
    stamped.asOf = "read 2 min ago";
    // Equality covers asOf too, so a reading that differs only in its age stamp counts as changed.
    EXPECT_NE(base, stamped);
    EXPECT_EQ(base, (TeamReading{"TEAM", "Enrolled.", TeamReadingTone::observed, std::nullopt, std::nullopt}));

    // The observed meter uses the theme's signal colour while its tone text uses the observed
    // state colour; the other tones share a colour between meter and text.
    EXPECT_EQ(vantorel::meterColor(TeamReadingTone::observed), qevkit::Theme::signal);
    EXPECT_EQ(vantorel::toneColor(TeamReadingTone::observed), qevkit::StateColor::observed);
    EXPECT_EQ(vantorel::meterColor(TeamReadingTone::attention), qevkit::StateColor::attention);
    EXPECT_EQ(vantorel::toneColor(TeamReadingTone::blocked), qevkit::StateColor::blocked);
    EXPECT_EQ(vantorel::toneColor(TeamReadingTone::unverified), qevkit::StateColor::unverified);
    EXPECT_EQ(vantorel::meterColor(TeamReadingTone::stale), qevkit::StateColor::stale);

    EXPECT_EQ(vantorel::readingActionFace(TeamReadingAction::openSettings),
              (vantorel::TeamReadingActionFace{"Open Settings", qevkit::VantorIcon::settings}));
    EXPECT_EQ(vantorel::readingActionFace(TeamReadingAction::dismissProblem),
              (vantorel::TeamReadingActionFace{"Dismiss", qevkit::VantorIcon::dismiss}));
}

TEST(TeamKitValues, ConfirmationWordsSubjectAndDevices) {
    vantorel::TeamConfirmationRequest revoke{"Revoke this device?", "Revoke device", "It stops working.", true,
                                             "Device: Lab box"};
    vantorel::TeamConfirmationFace face = vantorel::teamConfirmationFace(revoke);
    // A subject is set above the message with a blank line between them.
    EXPECT_EQ(face.message, "Device: Lab box\n\nIt stops working.");
    EXPECT_TRUE(face.destructive);
    EXPECT_EQ(face.cancel, "Cancel");
    EXPECT_FALSE(face.listsDevices);
    EXPECT_TRUE(face.devices.empty());
    // An empty subject and an absent one both leave the message alone.
    revoke.subject = "";
    EXPECT_EQ(vantorel::teamConfirmationFace(revoke).message, "It stops working.");
    revoke.subject.reset();
    EXPECT_EQ(vantorel::teamConfirmationFace(revoke).message, "It stops working.");

    vantorel::TeamConfirmationRequest share = teamkittest::shareRequest();
    // A candidate with no name and no fingerprint: its name falls back to the short id with an
    // ellipsis and it cannot be ticked, though its key-changed flag is false.
    share.candidates.push_back({"dev-nokey", "", "", false});
    face = vantorel::teamConfirmationFace(share);
    ASSERT_EQ(face.devices.size(), 4u);
    EXPECT_EQ(face.devicesHeading, "Devices not yet confirmed on this computer");
    // Object names use the id cut to eight characters, so "dev-new-0001" becomes "dev-new-".
    EXPECT_EQ(face.devices[0].objectName, "team-confirm-tick-dev-new-");
    EXPECT_TRUE(face.devices[0].tickable);
    EXPECT_EQ(face.devices[0].tickLabel, "matches the fingerprint shown on that computer");
    EXPECT_EQ(face.devices[0].fingerprint, "1a2b 3c4d 5e6f 7a8b 9c0d");
    // The device whose key changed is listed with an explanation but cannot be ticked.
    EXPECT_FALSE(face.devices[2].tickable);
    EXPECT_EQ(face.devices[2].tickLabel, "Its key changed since it was confirmed, so it gets no key.");
    EXPECT_FALSE(face.devices[3].tickable);
    EXPECT_EQ(face.devices[3].name, "dev-noke…");
    EXPECT_EQ(face.devices[3].objectName, "team-confirm-tick-dev-noke");
    // A changed key or an id the list does not hold never passes.
    EXPECT_EQ(vantorel::tickedDevices(face, {"dev-moved-03", "stranger", "dev-new-0001"}),
              std::vector<std::string>{"dev-new-0001"});
    EXPECT_TRUE(vantorel::tickedDevices(face, {}).empty());

    share.candidates.clear();
    // With no candidates the face carries a note saying every enrolled device is already
    // confirmed.
    EXPECT_EQ(vantorel::teamConfirmationFace(share).devicesNote,
              "Every enrolled device is already confirmed on this computer.");
    // Ids of eight characters or fewer are kept whole; longer ones keep their first eight.
    EXPECT_EQ(vantorel::teamShortId("abc"), "abc");
    EXPECT_EQ(vantorel::teamShortId("0123456789"), "01234567");
}

}  // namespace
