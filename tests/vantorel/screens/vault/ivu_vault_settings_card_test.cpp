// The vault's settings card, shown on its own until the settings window
// places it: found by object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/vault/ivu_vault_settings_card.h"

namespace {

using vantorel::IvuVaultSettingsCard;

// Owns everything the card is handed: the status and defaults live here, and the callbacks write
// into its fields. The harness must therefore outlive any card built from parts().
struct VaultCardHarness {
    qevkit::IvuVaultStatus status;
    qevkit::InMemoryDefaults defaults;
    int turnedOn = 0;
    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    std::string root = testsupport::TestEnv::current().root + "/vault";

    // The obsidian flag is captured by value and returned by the probe. The other three callbacks
    // count turn-ons and collect revealed targets and opened URLs.
    IvuVaultSettingsCard::Parts parts(bool obsidian) {
        return {status,
                defaults,
                root,
                [obsidian] { return obsidian; },
                [this] { ++turnedOn; },
                [this](const std::string& target) { revealed.push_back(target); },
                [this](const std::string& url) { opened.push_back(url); }};
    }
};

// Runs the event loop three times so queued updates reach the card's widgets before they are read.
void vaultCardSettle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class VaultCardRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(VaultCardRender, TheCardShowsItsSwitchDoorsAndStatusLine) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    // Each appearance is drawn once without and once with the notes app. Exactly one of the two
    // obsidian widgets exists, chosen by that flag.
    for (const bool obsidian : {false, true}) {
        VaultCardHarness h;
        IvuVaultSettingsCard card(h.parts(obsidian));
        card.resize(560, 380);
        card.show();
        qevkit::VaultCompileResult refused;
        refused.refused = {{"projects/Alpha.md", "Permission denied"}};
        // The refusal is recorded after show(), so the status line checked below has to follow a
        // change made while the card is already on screen.
        h.status.record(qevkit::VaultCompileScheduler::Outcome(refused));
        vaultCardSettle();

        ASSERT_NE(card.findChild<QCheckBox*>("settings-ivu-vault"), nullptr);
        ASSERT_NE(card.findChild<QWidget*>("settings-ivu-vault-open"), nullptr);
        EXPECT_EQ(card.findChild<QWidget*>("settings-ivu-vault-obsidian") != nullptr, obsidian);
        EXPECT_EQ(card.findChild<QWidget*>("settings-ivu-vault-obsidian-missing") != nullptr, !obsidian);
        // One refused note gives the count 1, followed by its path and reason.
        EXPECT_EQ(card.findChild<qevkitui::KitText*>("settings-ivu-vault-status")->text().toStdString(),
                  "Last update: notes not written — 1. projects/Alpha.md: Permission denied");
        EXPECT_EQ(card.findChild<qevkitui::KitText*>("settings-ivu-vault-where")->text().toStdString(),
                  "Kept at " + h.root);
        const std::string appearance = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
        // Renders are named like ivu_vault_card_notes_app_dark, or ivu_vault_card_light without
        // the notes app, so no two passes share a file.
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(
                                card, std::string("ivu_vault_card_") + (obsidian ? "notes_app_" : "") + appearance)))
                         .isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, VaultCardRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

TEST(VaultCardTest, TheSwitchStoresItsValueAndTheDoorsOpenTheirTargets) {
    VaultCardHarness h;
    IvuVaultSettingsCard card(h.parts(true));
    card.show();
    vaultCardSettle();
    auto* toggle = card.findChild<QCheckBox*>("settings-ivu-vault");
    // With fresh in-memory defaults, the switch starts on.
    ASSERT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_EQ(h.defaults.boolean("ivuVault.enabled"), false);
    // Turning the switch off stores false without calling the turn-on callback. Turning it back on
    // stores true and calls it exactly once.
    EXPECT_EQ(h.turnedOn, 0);
    toggle->click();
    EXPECT_EQ(h.defaults.boolean("ivuVault.enabled"), true);
    EXPECT_EQ(h.turnedOn, 1);

    QTest::mouseClick(card.findChild<QWidget*>("settings-ivu-vault-open"), Qt::LeftButton);
    QTest::mouseClick(card.findChild<QWidget*>("settings-ivu-vault-obsidian"), Qt::LeftButton);
    // The open door reveals the test root, which is the parent of the card's vault folder rather
    // than the vault folder itself.
    EXPECT_EQ(h.revealed, std::vector<std::string>{testsupport::TestEnv::current().root});
    // The notes-app door opens the URL that IvuVaultDoors::obsidianURL builds for the vault root.
    EXPECT_EQ(h.opened, std::vector<std::string>{*qevkit::IvuVaultDoors::obsidianURL(h.root)});
}

}  // namespace
