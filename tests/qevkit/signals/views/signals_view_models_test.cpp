/*
 * Checks the view models that turn a switch snapshot into banner, onboarding line, privacy section
 * and viewer text. A default-constructed snapshot stands for state that has not been loaded yet.
 * The tests compare exact wording, so copy changes in the models must be mirrored here.
 */
#include <gtest/gtest.h>

#include "qevkit/signals/views/signals_view_models.h"

namespace {

using qevkit::SignalsBannerMode;
using qevkit::SignalsReach;
using Snapshot = qevkit::SignalsSwitchModel::Snapshot;

TEST(SignalsViewModels, BannerAsksOnlyWhileAnAnswerIsOwed) {
    // A default snapshot shows no banner, even in consent mode.
    EXPECT_FALSE(qevkit::SignalsBannerModel::make({}, SignalsBannerMode::consent, "Vantorel").visible);
    // The snapshot is off, owes a banner, and holds an install id.
    Snapshot owed{false, true, "0F8FAD5B-D9CB-469F-A165-70867728950E"};
    const auto banner = qevkit::SignalsBannerModel::make(owed, SignalsBannerMode::consent, "Vantorel");
    EXPECT_TRUE(banner.visible);
    EXPECT_EQ(banner.title, "Help improve Vantorel?");
    EXPECT_EQ(banner.yesTitle, "Accept");
    EXPECT_EQ(banner.noTitle, "Decline");
    // Notice mode offers "Turn off" instead of "Decline", and its body names the app passed in.
    const auto notice = qevkit::SignalsBannerModel::make(owed, SignalsBannerMode::notice, "QEV Pipeline");
    EXPECT_EQ(notice.noTitle, "Turn off");
    EXPECT_NE(notice.body.find("QEV Pipeline shares"), std::string::npos);
}

TEST(SignalsViewModels, SwitchesWaitForTheFirstLoad) {
    // Before the first load, the onboarding switch is both off and disabled.
    const auto before = qevkit::SignalsOnboardingLineModel::make({});
    EXPECT_FALSE(before.on);
    EXPECT_FALSE(before.enabled);
    // A snapshot whose first field is true makes the line on and enabled.
    const auto after = qevkit::SignalsOnboardingLineModel::make({true});
    EXPECT_TRUE(after.on);
    EXPECT_TRUE(after.enabled);
    // An unloaded privacy section disables its toggle and shows no install id line. It still shows
    // the consent-region note.
    const auto section = qevkit::SignalsPrivacyModel::make({}, SignalsBannerMode::consent, SignalsReach::service);
    EXPECT_FALSE(section.toggleEnabled);
    EXPECT_FALSE(section.installIdLine);
    EXPECT_EQ(section.regionNote, "Where you are, this stays off until you say yes.");
    const auto loaded = qevkit::SignalsPrivacyModel::make({false, false, "0F8FAD5B-D9CB-469F-A165-70867728950E"},
                                                          SignalsBannerMode::notice, SignalsReach::service);
    // Only the first eight characters of the id are shown, followed by an ellipsis.
    EXPECT_EQ(loaded.installIdLine, "Install id 0F8FAD5B…");
    // Notice mode shows no region note.
    EXPECT_FALSE(loaded.regionNote);
}

// A build with no endpoint must not promise a daily batch to anyone.
TEST(SignalsViewModels, PrivacyHelpSaysWhereBatchesGo) {
    const auto sends = qevkit::SignalsPrivacyModel::make({}, SignalsBannerMode::notice, SignalsReach::service);
    EXPECT_NE(sends.help.find("One batch a day, to the ZephraAI team."), std::string::npos);
    // `SignalsReach::nowhere` must drop the daily-batch sentence and say that nothing leaves the
    // computer.
    const auto keeps = qevkit::SignalsPrivacyModel::make({}, SignalsBannerMode::notice, SignalsReach::nowhere);
    EXPECT_EQ(keeps.help.find("One batch a day"), std::string::npos);
    EXPECT_NE(keeps.help.find("nothing leaves this computer"), std::string::npos);
}

TEST(SignalsViewModels, ViewerSaysWhyThereIsNothing) {
    // An unloaded viewer shows only an ellipsis.
    EXPECT_EQ(qevkit::SignalsViewerModel::make({}).shownText, "…");
    // When signals are off, the off message wins even if preview text is present.
    EXPECT_EQ(qevkit::SignalsViewerModel::make({false, false, {}, "{}", true}).shownText,
              "Signals are off. Nothing is gathered and nothing is sent.");
    // When on with no preview, the viewer says nothing is waiting.
    EXPECT_EQ(qevkit::SignalsViewerModel::make({true, false, {}, std::nullopt, true}).shownText,
              "Nothing is waiting to be sent.");
    // Preview text is shown exactly as given, newlines included.
    EXPECT_EQ(qevkit::SignalsViewerModel::make({true, false, {}, "{\n  \"a\": 1\n}", true}).shownText,
              "{\n  \"a\": 1\n}");
}

}  // namespace
