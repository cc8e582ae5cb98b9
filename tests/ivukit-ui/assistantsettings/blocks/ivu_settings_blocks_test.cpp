/*
 * Tests the three building blocks of the assistant settings page: a titled block with an optional
 * note, a switch row and a row of choice chips. Children are found by their object names.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include "ivukit-ui/assistantsettings/blocks/ivu_choice_row.h"
#include "ivukit-ui/assistantsettings/blocks/ivu_settings_block.h"
#include "ivukit-ui/assistantsettings/blocks/ivu_switch_row.h"

namespace {

using ivukitui::IvuChoiceRow;
using ivukitui::IvuSettingsBlock;
using ivukitui::IvuSwitchRow;

TEST(IvuSettingsBlocks, ABlockShowsItsTitleInCapitalsItsNoteOnlyWhenGivenAndItsContent) {
    // The block makes this label its descendant, as isAncestorOf confirms below, so it is not
    // deleted here.
    auto* content = new QLabel("rows");
    IvuSettingsBlock withNote("globe", "Language", std::string("Why it matters."), content);
    EXPECT_EQ(withNote.accessibleName(), "Language");
    // The accessible name keeps its case; only the visible title is upper-cased.
    EXPECT_EQ(withNote.findChild<QLabel*>("ivu-block-title")->text(), "LANGUAGE");
    ASSERT_NE(withNote.findChild<QLabel*>("ivu-block-note"), nullptr);
    EXPECT_EQ(withNote.findChild<QLabel*>("ivu-block-note")->text(), "Why it matters.");
    EXPECT_EQ(withNote.content(), content);
    EXPECT_TRUE(withNote.isAncestorOf(content));

    // With no note, no note label exists at all, rather than an empty one.
    IvuSettingsBlock bare("cpu", "Provider", std::nullopt, new QLabel("rows"));
    EXPECT_EQ(bare.findChild<QLabel*>("ivu-block-note"), nullptr);
}

TEST(IvuSettingsBlocks, ASwitchRowHandsFlipsToItsCallerAndADisabledOneStillShowsItsValue) {
    std::vector<bool> flips;
    // Title, note, initial value, flip callback, enabled flag and the checkbox's object name.
    IvuSwitchRow row(
        "Speaks", "On: aloud.", false, [&](bool on) { flips.push_back(on); }, true, "ivu-test-switch");
    QCheckBox* toggle = row.findChild<QCheckBox*>("ivu-test-switch");
    ASSERT_EQ(toggle, row.toggle());
    EXPECT_EQ(toggle->accessibleName(), "Speaks");
    // Starting unchecked, one click reports true.
    toggle->click();
    EXPECT_EQ(flips, std::vector<bool>{true});
    // An enabled row has no opacity effect; a disabled one is faded to 0.6 but still shows its
    // checked value.
    EXPECT_EQ(row.graphicsEffect(), nullptr);

    IvuSwitchRow off(
        "Speaks", "English only.", true, [&](bool on) { flips.push_back(on); }, false, "ivu-test-off");
    EXPECT_TRUE(off.toggle()->isChecked());
    EXPECT_FALSE(off.toggle()->isEnabled());
    auto* faded = qobject_cast<QGraphicsOpacityEffect*>(off.graphicsEffect());
    ASSERT_NE(faded, nullptr);
    EXPECT_DOUBLE_EQ(faded->opacity(), 0.6);
}

TEST(IvuSettingsBlocks, AChoiceRowReportsEveryTapAndNeverMovesItsOwnSelection) {
    std::vector<std::string> picks;
    // Options as id and name pairs, the selected id, and a callback given each tapped id.
    IvuChoiceRow row({{"short", "Short"}, {"medium", "Medium"}, {"long", "Long"}}, std::string("medium"),
                     [&](const std::string& id) { picks.push_back(id); });
    ASSERT_EQ(row.options().size(), 3u);
    EXPECT_EQ(row.options()[2].id, "long");
    EXPECT_EQ(row.options()[2].name, "Long");
    EXPECT_TRUE(row.chip("medium")->selected());
    EXPECT_FALSE(row.chip("short")->selected());
    EXPECT_EQ(row.chip("unknown"), nullptr);
    row.chip("long")->click();
    row.chip("medium")->click();
    // Both taps are reported, but the selection stays on "medium": the row never moves it on its
    // own.
    EXPECT_EQ(picks, (std::vector<std::string>{"long", "medium"}));
    EXPECT_TRUE(row.chip("medium")->selected());
    EXPECT_FALSE(row.chip("long")->selected());

    // No selected id leaves every chip unselected; an empty callback makes a tap do nothing.
    IvuChoiceRow none({{"a", "A"}, {"b", "B"}}, std::nullopt, {});
    EXPECT_FALSE(none.chip("a")->selected());
    EXPECT_FALSE(none.chip("b")->selected());
    none.chip("a")->click();  // no callback: nothing happens
}

}  // namespace
