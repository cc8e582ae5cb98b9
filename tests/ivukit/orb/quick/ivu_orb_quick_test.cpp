/*
 * Checks the orb quick-settings contract. Each quick choice, applied to default IvuSettings, must
 * change only the one field it targets. The group enum must round-trip through exact lowercase raw
 * words in a fixed order. The announce help key follows the Speak level unless the language is not
 * spoken.
 */
#include <gtest/gtest.h>

#include "ivukit/orb/quick/ivu_orb_quick.h"

namespace ivukit {
namespace {

// Each row pairs a choice with a lambda that makes the same single edit by hand; comparing whole
// settings objects catches any stray write to another field.
TEST(OrbQuickTest, EachChoiceWritesItsOwnFieldsOnly) {
    const IvuSettings before;
    struct Row {
        IvuOrbQuickChoice choice;
        std::function<void(IvuSettings&)> expected;
    };
    const Row rows[] = {
        {{IvuOrbQuickChoice::Visible{false}}, [](IvuSettings& s) { s.setOrbVisible(false); }},
        {{IvuOrbSize::large}, [](IvuSettings& s) { s.orbSize = IvuOrbSize::large; }},
        {{IvuSettings::Speak::fullFinding}, [](IvuSettings& s) { s.speak = IvuSettings::Speak::fullFinding; }},
        {{IvuSettings::Scope::perSeat}, [](IvuSettings& s) { s.scope = IvuSettings::Scope::perSeat; }},
        {{IvuMicMode::liveSession}, [](IvuSettings& s) { s.micMode = IvuMicMode::liveSession; }},
    };
    for (const Row& row : rows) {
        IvuSettings written = before;
        row.choice.apply(written);
        IvuSettings expected = before;
        row.expected(expected);
        EXPECT_EQ(written, expected);
    }
    // Visible{true} is checked apart from the rows because applying it must also store the choice
    // in orbChoice.chosen, not only set visibility.
    IvuSettings shown;
    IvuOrbQuickChoice{IvuOrbQuickChoice::Visible{true}}.apply(shown);
    EXPECT_EQ(shown.orbChoice.chosen, std::optional<bool>(true));  // the choice is recorded
}

TEST(OrbQuickTest, GroupsHaveTheirWordsAndOrder) {
    std::vector<std::string> raw;
    for (const auto group : IvuOrbQuickGroups::allCases) {
        raw.emplace_back(IvuOrbQuickGroups::rawValue(group));
        EXPECT_EQ(IvuOrbQuickGroups::fromRawValue(raw.back()), group);
    }
    EXPECT_EQ(raw, (std::vector<std::string>{"appearance", "placement", "announces", "speaking", "microphone"}));
    // Raw-value lookup is case-sensitive, so a capitalised word yields nullopt.
    EXPECT_EQ(IvuOrbQuickGroups::fromRawValue("Appearance"), std::nullopt);
    EXPECT_EQ(IvuOrbQuickSettingsRequest::name, "ivu.orb.quickSettings.request");
}

TEST(OrbQuickTest, TheAnnounceHelpFollowsTheSettingUnlessTheLanguageIsNotSpoken) {
    EXPECT_EQ(IvuOrbQuickWords::announceHelpKey(IvuSettings::Speak::silent, true),
              "qev.ivu.orbQuick.announceSilentHelp");
    EXPECT_EQ(IvuOrbQuickWords::announceHelpKey(IvuSettings::Speak::headlineOnly, true),
              "qev.ivu.orbQuick.announceHeadlineHelp");
    EXPECT_EQ(IvuOrbQuickWords::announceHelpKey(IvuSettings::Speak::fullFinding, true),
              "qev.ivu.orbQuick.announceFullHelp");
    // With the second argument false the Speak level no longer matters and the English-only key is
    // returned.
    EXPECT_EQ(IvuOrbQuickWords::announceHelpKey(IvuSettings::Speak::fullFinding, false), "qev.voice.englishOnlyVoice");
}

}  // namespace
}  // namespace ivukit
