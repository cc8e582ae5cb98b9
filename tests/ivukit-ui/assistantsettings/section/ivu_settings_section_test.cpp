#include "ivukit-ui/assistantsettings/section/ivu_settings_section.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "qevkit-ui/kit/active_appearance.h"
#include "support/widget_render.h"

namespace {

using ivukitui::IvuSettingsSection;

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
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    EXPECT_FALSE(section.personality());
    for (const Case& c : cases) {
        EXPECT_EQ(IvuSettingsSection::hostSentence(c.hosting, c.elsewhere), c.line);
        section.setHost(c.hosting, c.elsewhere);
        EXPECT_EQ(section.hostLine().toStdString(), c.line);
    }
}

TEST(IvuSettingsSectionWidget, ALongHostNameWrapsAndTheSectionGrows) {
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    section.setHost(false, "Short");
    const int oneLine = section.heightForWidth(320);
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += "Very Long Program Name ";
    section.setHost(false, longName);
    EXPECT_GT(section.heightForWidth(320), oneLine * 2);
}

class IvuSettingsSectionRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuSettingsSectionRenderTest, Renders) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    IvuSettingsSection section(ivukit::IvuFormPalette::standard(), false);
    section.setHost(false, "Another Vantorel");
    section.resize(420, section.heightForWidth(420));
    testsupport::renderAtOwnSize(section, "ivu-settings-section-" + look);
}

INSTANTIATE_TEST_SUITE_P(Appearances, IvuSettingsSectionRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
