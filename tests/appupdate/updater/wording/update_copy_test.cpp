/*
 * Tests the wording shown for each UpdateStatus (detail, headline, reason and primary action) and
 * how UpdateCardModel turns its inputs into button flags, tone and optional lines. All times use
 * the fixed test clock.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/wording/update_copy.h"
#include "support/test_clock.h"

namespace {

using appupdate::CantCheck;
using appupdate::InstallRefusal;
using appupdate::UpdateCardModel;
using appupdate::UpdateStatus;
namespace UpdateCopy = appupdate::UpdateCopy;
using IK = InstallRefusal::Kind;

TEST(UpdateCopy, DetailFollowsTheStatusAndTheSwitch) {
    const auto now = testsupport::kNow;
    const auto ready = UpdateStatus::ready("2.0", "200", 5);
    // The boolean picks between installing on quit and asking for a restart.
    EXPECT_EQ(UpdateCopy::detail(ready, "Vantorel", "1.0", "100", true, now),
              "Signed by us and checked on this computer. It installs when you quit.");
    EXPECT_EQ(UpdateCopy::detail(ready, "Vantorel", "1.0", "100", false, now),
              "Signed by us and checked on this computer. Restart to install it.");
    // With no last-tried time, the line says "not measured".
    EXPECT_EQ(UpdateCopy::detail(UpdateStatus::cantCheck(CantCheck::of(CantCheck::Kind::unreachable), std::nullopt),
                                 "Vantorel", "1.0", "100", true, now),
              "Nothing is claimed about newer versions until it can. Last tried not measured.");
    // Checking, downloading and a refused install all fall back to the current name, version and
    // build.
    for (const auto& s : {UpdateStatus::checking(), UpdateStatus::downloading("2.0"),
                          UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::noAppInImage))}) {
        EXPECT_EQ(UpdateCopy::detail(s, "Vantorel", "1.0", "100", true, now), "You are on Vantorel 1.0 (100).");
    }
    EXPECT_EQ(UpdateCopy::headline(UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::noAppInImage))),
              "Version 2.0 can't be installed here");
}

TEST(UpdateCopy, ReasonsByCase) {
    const auto now = testsupport::kNow;
    struct Case {
        UpdateStatus status;
        std::optional<std::string> expected;
    };
    const auto failed = "The update could not be installed. Vantorel was left as it was.";
    // Three different refusals share one generic line, and their details ("version:-", "busy") are
    // not shown. A system need quotes the version, a wrong location quotes the path, and status 0
    // is printed as it is. Up to date, ready and not checked give no reason.
    const Case cases[] = {
        {UpdateStatus::cantInstall("2.0", InstallRefusal::gate(appupdate::GateRefusal::notOurs())), failed},
        {UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::rolledBack, "version:-")), failed},
        {UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::swapFailed, "busy")), failed},
        {UpdateStatus::cantInstall("9.0", InstallRefusal::of(IK::needsNewerSystem, "2.40")),
         "It needs a system with C library 2.40 or later."},
        {UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::notInApplications, "/usr/lib")),
         "Vantorel is running from /usr/lib. Updating itself is not available here: only a copy in /opt or "
         "~/.local/opt updates itself."},
        {UpdateStatus::cantCheck(CantCheck::httpStatus(503), now), "The update server answered 503."},
        {UpdateStatus::cantCheck(CantCheck::httpStatus(0), now), "The update server answered 0."},
        {UpdateStatus::cantCheck(CantCheck::noChannel(appupdate::UpdateChannel::Problem::noFeed), now),
         "This build has no update channel."},
        {UpdateStatus::upToDate(now, now), std::nullopt},
        {UpdateStatus::ready("2", "2", 1), std::nullopt},
        {UpdateStatus::notChecked(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateCopy::reason(c.status, "Vantorel", now), c.expected);
    // While downloading, the action is Check Now; ready offers a restart; a failed check offers
    // Try Again.
    EXPECT_EQ(UpdateCopy::primaryAction(UpdateStatus::downloading("2")), "Check Now");
    EXPECT_EQ(UpdateCopy::primaryAction(UpdateStatus::ready("2", "2", 1)), "Restart to Update");
    EXPECT_EQ(UpdateCopy::primaryAction(UpdateStatus::cantCheck(CantCheck::of(CantCheck::Kind::notOurs), now)),
              "Try Again");
}

TEST(UpdateCardModel, ButtonToneAndLines) {
    // Status, name, version, build, no updated-from version, two flags and the time; the channel
    // flag is left at its default here.
    UpdateCardModel::Inputs in{UpdateStatus::checking(), "Vantorel", "1.0", "100", std::nullopt, true, true,
                               testsupport::kNow};
    auto m = UpdateCardModel::make(in);
    // While checking, the button is disabled and the tone is unverified.
    EXPECT_FALSE(m.primaryEnabled);
    EXPECT_EQ(m.tone, qevkit::StateColor::unverified);
    EXPECT_FALSE(m.reason);
    EXPECT_FALSE(m.updatedFrom);
    in.status = UpdateStatus::ready("2.0", "200", 1);
    // An updated-from version adds its own line.
    in.updatedFrom = "0.9";
    m = UpdateCardModel::make(in);
    EXPECT_TRUE(m.primaryEnabled);
    EXPECT_TRUE(m.primaryRestarts);
    EXPECT_EQ(m.updatedFrom, "Updated from 0.9.");
    in.status = UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::noAppInImage));
    // A refused install is shown in the attention tone, and its button does not restart.
    EXPECT_EQ(UpdateCardModel::make(in).tone, qevkit::StateColor::attention);
    EXPECT_FALSE(UpdateCardModel::make(in).primaryRestarts);
}

// A build without an update channel never offers to try again: a check can
// only find the channel missing once more.
TEST(UpdateCardModel, NoChannelOffersNoRetry) {
    const auto now = testsupport::kNow;
    struct Case {
        UpdateStatus status;
        bool hasChannel;
        bool shown;
    };
    // Without a channel, a failed check and a refused install hide the button, while not checked
    // still shows it; with a channel, both failures show it.
    const Case cases[] = {
        {UpdateStatus::cantCheck(CantCheck::noChannel(appupdate::UpdateChannel::Problem::noFeed), now), false, false},
        {UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::noAppInImage)), false, false},
        {UpdateStatus::notChecked(), false, true},
        {UpdateStatus::cantCheck(CantCheck::of(CantCheck::Kind::unreachable), now), true, true},
        {UpdateStatus::cantInstall("2.0", InstallRefusal::of(IK::noAppInImage)), true, true},
    };
    for (const auto& c : cases) {
        UpdateCardModel::Inputs in{c.status, "Vantorel", "1.0", "100", std::nullopt, true, true, now, c.hasChannel};
        EXPECT_EQ(UpdateCardModel::make(in).primaryShown, c.shown)
            << UpdateCopy::headline(c.status) << " channel " << c.hasChannel;
    }
}

}  // namespace
