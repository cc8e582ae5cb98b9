// The update card over its plain model and bound to an updater without a
// feed, drawn offscreen in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>

#include "appupdate/updater/controller/app_updater.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/test_clock.h"
#include "support/widget_render.h"
#include "vantorel/screens/updates/update_card_binding.h"
#include "vantorel/screens/updates/update_settings_card.h"

namespace {

using appupdate::UpdateCardModel;
using appupdate::UpdateStatus;

// The edge of the machine: nothing is fetched or installed in these tests.
struct IdleTransport final : appupdate::UpdateTransporting {
    // Every fetch and download adds one here, so the first test can check that a check made
    // without a feed never reached the transport.
    int calls = 0;
    std::expected<std::string, appupdate::TransportError> fetch(const std::string&, std::int64_t,
                                                                std::stop_token) override {
        ++calls;
        // Both calls answer with an unreachable error instead of data, so any request that did get
        // through would come back failed rather than handing the updater something to install.
        return std::unexpected(appupdate::TransportError::unreachable("offline"));
    }
    std::expected<std::string, appupdate::TransportError> download(const std::string&, const std::string&,
                                                                   const std::string&, std::int64_t,
                                                                   std::stop_token) override {
        ++calls;
        return std::unexpected(appupdate::TransportError::unreachable("offline"));
    }
};
// Its preflight raises no refusal and its staging refuses every time. Install reports success,
// while discard and relaunch do nothing. The updater can therefore be built over it without
// touching the disk.
struct IdleInstaller final : appupdate::UpdateInstalling {
    std::optional<appupdate::InstallRefusal> preflight() const override { return std::nullopt; }
    std::expected<appupdate::StagedUpdate, appupdate::InstallRefusal> stage(const std::string&, const std::string&,
                                                                            const std::string&,
                                                                            std::stop_token) const override {
        return std::unexpected(appupdate::InstallRefusal::of(appupdate::InstallRefusal::Kind::noAppInImage));
    }
    std::expected<void, appupdate::InstallRefusal> install(const appupdate::StagedUpdate&) const override { return {}; }
    void discard(const appupdate::StagedUpdate&) const override {}
    bool relaunch() const override { return false; }
};

// Finds a KitText child by object name and returns its text. The name must match a KitText on the
// card, because the pointer from findChild is used without a check.
QString cardText(vantorel::UpdateSettingsCard& card, const char* name) {
    return card.findChild<qevkitui::KitText*>(name)->text();
}

TEST(UpdateSettingsCard, BindsTheButtonAndSwitchesToTheUpdater) {
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    IdleTransport transport;
    IdleInstaller installer;
    // The first brace list carries the bundle keys, the defaults, transport, installer and clock,
    // then two strings. The executor lambda runs each piece of work at once on the calling thread,
    // so a check begun by the click can finish before processEvents() returns.
    appupdate::AppUpdater updater(
        {{{"CFBundleShortVersionString", "1.0"}, {"CFBundleVersion", "100"}, {"CFBundleName", "Vantorel"}},
         &defaults,
         &transport,
         &installer,
         clock.get(),
         "2.36",
         "/nonexistent"},
        scheduler, [](std::function<void()> work) { work(); });
    vantorel::UpdateSettingsCard card;
    // The card's texts are read only after the binding is made, so the first headline already
    // reflects the updater through the binding.
    vantorel::UpdateCardBinding binding(card, updater, *clock);
    EXPECT_EQ(cardText(card, "settings-update-headline"), "Not checked yet");
    auto* primary = card.findChild<qevkitui::VantorButton*>("settings-update-primary");
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->isEnabled());
    primary->click();
    // Lets signals queued by the click reach the card before its texts are read.
    QCoreApplication::processEvents();
    // This build has no feed: the check says so and nothing was fetched.
    EXPECT_EQ(cardText(card, "settings-update-headline"), "Can't check for updates");
    EXPECT_EQ(cardText(card, "settings-update-reason"), "This build has no update channel.");
    // With zero transport calls, the missing feed was noticed before anything was asked of the
    // network.
    EXPECT_EQ(transport.calls, 0);
    // Trying again could only say the same.
    EXPECT_TRUE(primary->isHidden());
    auto* install = card.findChild<QCheckBox*>("settings-update-automatic-install");
    ASSERT_TRUE(install);
    // Automatic install starts on. One click turns it off, and the new value shows both in
    // defaults under "AppUpdate.automaticInstall" and in the card's model.
    EXPECT_TRUE(install->isChecked());
    install->click();
    EXPECT_EQ(defaults.boolean("AppUpdate.automaticInstall"), false);
    EXPECT_FALSE(card.model().automaticInstall);
    // The automatic-checks switch is checked the same way: one click stores false under
    // "AppUpdate.automaticChecks".
    card.findChild<QCheckBox*>("settings-update-automatic-checks")->click();
    EXPECT_EQ(defaults.boolean("AppUpdate.automaticChecks"), false);
}

// Parameterised by appearance, so every state below is drawn once in dark and once in light.
class UpdateSettingsCardView : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(UpdateSettingsCardView, DrawsEachStateInBothAppearances) {
    // The forced appearance is shared by the whole process, so it is reset to nullopt at the end
    // of the test.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const char* mode = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // There are three statuses, each drawn and checked in turn over a fresh card.
    const std::vector<std::pair<const char*, UpdateStatus>> states = {
        {"ready", UpdateStatus::ready("2.0", "200", 42'000'000)},
        {"cant_install",
         UpdateStatus::cantInstall(
             "2.0", appupdate::InstallRefusal::of(appupdate::InstallRefusal::Kind::notInApplications, "/usr/lib"))},
        {"checking", UpdateStatus::checking()},
    };
    for (const auto& [name, status] : states) {
        vantorel::UpdateSettingsCard card;
        // The model is made from the status and fixed app values, including the "0.9" string, so
        // the status is the only thing that differs between renders.
        card.setModel(UpdateCardModel::make(
            {status, "Vantorel", "1.0", "100", std::string("0.9"), true, false, testsupport::kNow}));
        // The height is the larger of heightForWidth(560) and the size hint's height. Wrapped text
        // gets the rows it needs at 560 pixels, and the picture is never shorter than the card
        // asks for.
        card.setFixedSize(560, std::max(card.heightForWidth(560), card.sizeHint().height()));
        auto* primary = card.findChild<qevkitui::VantorButton*>("settings-update-primary");
        // The primary button is disabled just while checking; ready and cant_install leave it
        // enabled.
        EXPECT_EQ(primary->isEnabled(), status.kind != UpdateStatus::Kind::checking) << name;
        if (status.kind == UpdateStatus::Kind::ready) {
            EXPECT_EQ(cardText(card, "settings-update-detail"),
                      "Signed by us and checked on this computer. Restart to install it.");
        }
        // The updated-from line is expected to show in all three states.
        EXPECT_EQ(card.findChild<qevkitui::KitText*>("settings-update-updated-from")->isHidden(), false);
        // The file name joins state and appearance, for example update_settings_card_ready_dark,
        // so the six renders keep separate files.
        const auto path = testsupport::renderToPng(card, std::string("update_settings_card_") + name + "_" + mode);
        // A null QImage means nothing readable was written at the returned path.
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Runs DrawsEachStateInBothAppearances twice, dark and then light.
INSTANTIATE_TEST_SUITE_P(BothAppearances, UpdateSettingsCardView,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

}  // namespace
