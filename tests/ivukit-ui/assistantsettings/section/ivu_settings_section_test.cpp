/*
 * Checks the assistant settings section widget. The static host sentence and the line the widget
 * shows must agree for every combination of hosting and another host's name. A long host name must
 * wrap and make the section taller. The persona menu must appear only on request, sit above the
 * host line and write the picked persona into the runtime's settings. Each layout is also rendered
 * once in the light and once in the dark appearance.
 */
#include "ivukit-ui/assistantsettings/section/ivu_settings_section.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "support/ivu_orb_runtime.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace {

using ivukitui::IvuSettingsSection;

// Table-driven: hosting always wins over another host's name, and with neither the sentence
// carries the words "not measured" in place of a name.
TEST(IvuSettingsSectionWidget, TheHostLineNamesWhoSpeaks) {
    struct Case {
        bool hosting;
        std::optional<std::string> elsewhere;
        std::string line;
    };
    const std::vector<Case> cases = {
        {true, std::nullopt, "Ivu speaks from Vantorel on this computer."},
        {true, "Other App", "Ivu speaks from Vantorel on this computer."},
        {false, "Other App", "Ivu speaks from Other App on this computer."},
        {false, std::nullopt, "Ivu speaks from not measured on this computer."},
    };
    // A fresh section starts with personality() false, and the host cases below don't change that.
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    EXPECT_FALSE(section.personality());
    for (const Case& c : cases) {
        // The static sentence and the widget's own line are compared for each case, so the two
        // paths can't drift apart.
        EXPECT_EQ(IvuSettingsSection::hostSentence(c.hosting, c.elsewhere), c.line);
        section.setHost(c.hosting, c.elsewhere);
        EXPECT_EQ(section.hostLine().toStdString(), c.line);
    }
}

TEST(IvuSettingsSectionWidget, ALongHostNameWrapsAndTheSectionGrows) {
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    section.setHost(false, "Short");
    // The one-line height at width 320 is the baseline for the wrapped case below.
    const int oneLine = section.heightForWidth(320);
    std::string longName;
    // Twelve copies of the 23-character phrase make a 276-character name, far too long for one
    // line at 320 pixels.
    for (int i = 0; i < 12; ++i) longName += "Very Long Program Name ";
    section.setHost(false, longName);
    // More than twice the one-line height proves the text wrapped onto several lines and the
    // height followed.
    EXPECT_GT(section.heightForWidth(320), oneLine * 2);
}

TEST(IvuSettingsSectionWidget, ThePersonaMenuStandsAboveTheHostLineAndSwitchesPersona) {
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    section.setHost(true, std::nullopt);
    // No menu exists until showPersonaMenu is called.
    EXPECT_EQ(section.personaMenu(), nullptr);
    auto* menu = section.showPersonaMenu(qevkit::HonestState::Kind::completeClean, *fixture.runtime);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(section.findChild<ivukitui::IvuPersonaMenu*>("ivu-persona-menu"), menu);
    // The section is sized to its height for 420 and shown, so the children have a real layout
    // before their geometry is compared.
    section.resize(420, section.heightForWidth(420));
    section.show();
    EXPECT_LT(menu->geometry().bottom(), section.findChild<QWidget*>("ivu-settings-host")->geometry().top());
    const auto& personas = ivukit::IvuPanelCopy::personas();
    ASSERT_GT(personas.size(), 1U);
    // Triggering the last action must write that persona's id into the runtime's settings and
    // relabel the menu button with its name.
    menu->menu()->actions().back()->trigger();
    EXPECT_EQ(fixture.runtime->settings().personaId, std::optional<std::string>(personas.back().id));
    EXPECT_EQ(menu->findChild<QToolButton*>("ivu-persona-menu-button")->text().toStdString(),
              ivukit::IvuPanelCopy::name(personas.back()));
    // Shown again, the menu is replaced, never doubled.
    section.showPersonaMenu(qevkit::HonestState::Kind::completeClean, *fixture.runtime);
    EXPECT_EQ(section.findChildren<ivukitui::IvuPersonaMenu*>().size(), 1);
}

class IvuSettingsSectionRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // The forced appearance is process-wide, so it is cleared after each run to keep it out of
    // later tests.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuSettingsSectionRenderTest, Renders) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    section.setHost(false, "Another Vantorel");
    section.resize(420, section.heightForWidth(420));
    // The render's name carries the appearance, so the light and dark runs write separate images.
    testsupport::renderUncut(section, "ivu-settings-section-" + look);
    // The host's name is drawn, not only held.
    EXPECT_TRUE(section.findChild<qevkitui::KitText*>("ivu-settings-host")->shownLines().join(" ").contains(
        "Another Vantorel"));
    // A second section, hosting and with the persona menu, is rendered under the same appearance.
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuSettingsSection withMenu(ivukit::IvuFormPalette::standard(), false);
    withMenu.setHost(true, std::nullopt);
    withMenu.showPersonaMenu(qevkit::HonestState::Kind::completeClean, *fixture.runtime);
    withMenu.resize(420, withMenu.heightForWidth(420));
    testsupport::renderUncut(withMenu, "ivu-settings-section-personas-" + look);
    // isVisibleTo judges visibility relative to the section itself, which is never shown here.
    EXPECT_TRUE(withMenu.findChild<ivukitui::IvuPersonaMenu*>()->isVisibleTo(&withMenu));
}

// Each render test runs once per appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, IvuSettingsSectionRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
