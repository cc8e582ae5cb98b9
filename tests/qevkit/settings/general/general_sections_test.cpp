/*
 * Tests the language and login rows of the General tab. load fills a language row with the current
 * selection, the languages on offer and whether the file was readable. choose re-reads the file,
 * writes the new selection, and can apply it to an L10n; it refuses and leaves the file alone when
 * it cannot read the file. For login, loadLogin reads the autostart entry, and setLogin writes or
 * removes it, then shows the state it reads back. Every test works in its own folder under the
 * test root.
 */
#include "qevkit/settings/general/general_sections.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_env.h"

namespace {

using qevkit::AppLocale;
using qevkit::LanguageSetting;
using Row = qevkit::GeneralSections::LanguageRow;

// The fixed preferred list of unsupported tags keeps "match this computer" independent of the
// host. One test shows that such a list resolves to English.
LanguageSetting languageOver(const std::string& folder, std::vector<std::string> preferred = {"xx-YY"}) {
    return LanguageSetting(qevkit::SharedLanguage::inSupportFolder(folder), [preferred] { return preferred; });
}

// Absent and "system" files both read as matching the computer, with two offers. A supported file
// language adds a third offer, last. A version 2 file is unreadable, so the picker is disabled and
// the selection falls back to matching the computer.
TEST(GeneralLanguageRow, WhatTheFileOffersAndShows) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // language.json, none: absent
        LanguageSetting::Selection selection;
        bool readable;
        std::size_t offered;
    };
    const Case cases[] = {
        {"absent", std::nullopt, LanguageSetting::Selection::matchThisMac(), true, 2},
        {"system", R"({"version":1,"language":"system"})", LanguageSetting::Selection::matchThisMac(), true, 2},
        // German has no complete catalogue here: still shown, listed last.
        {"german", R"({"version":1,"language":"de"})", LanguageSetting::Selection::language(AppLocale::de), true, 3},
        {"version two", R"({"version":2,"language":"de"})", LanguageSetting::Selection::matchThisMac(), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testsupport::TestEnv::current().root + "/" + c.name;
        std::filesystem::create_directories(folder);
        if (c.file) testsupport::writeFile(folder + "/language.json", *c.file);
        Row row;
        qevkit::GeneralSections::load(row, languageOver(folder), std::nullopt, qevkit::EnglishFloor::table());
        EXPECT_EQ(row.selection, c.selection);
        EXPECT_EQ(row.pickerEnabled(), c.readable);
        EXPECT_EQ(row.offered.size(), c.offered);
        // The last offer is English unless the file's own language was appended as a third.
        EXPECT_EQ(row.offered.back(),
                  c.offered == 3 ? c.selection : LanguageSetting::Selection::language(AppLocale::en));
        EXPECT_EQ(row.showsMoreLanguagesLater(), c.offered <= 2);
        EXPECT_EQ(row.unreadableLine().has_value(), !c.readable);
        if (!c.readable) {
            EXPECT_NE(row.unreadableLine()->find("version 2"), std::string::npos) << *row.unreadableLine();
            // Choosing is refused and the file stays as it was.
            EXPECT_FALSE(qevkit::GeneralSections::choose(row, languageOver(folder),
                                                         LanguageSetting::Selection::language(AppLocale::en), nullptr));
            EXPECT_EQ(testsupport::readFile(folder + "/language.json"), *c.file);
        }
    }
}

TEST(GeneralLanguageRow, ChoosingFollowingTheComputerStoresSystemAndAppliesEnglish) {
    const std::string folder = testsupport::TestEnv::current().root + "/choose";
    std::filesystem::create_directories(folder);
    testsupport::writeFile(folder + "/language.json", R"({"version":1,"language":"de"})");
    // The L10n starts in German, so the switch to English is visible.
    qevkit::L10n l10n(std::nullopt, qevkit::EnglishFloor::table(), AppLocale::de);
    Row row;
    const LanguageSetting setting = languageOver(folder, {"tlh", "xx"});
    qevkit::GeneralSections::load(row, setting, std::nullopt, qevkit::EnglishFloor::table());
    row.writeError = "an earlier failure";
    // Choosing to match the computer stores "system" and clears the earlier write error. With only
    // unsupported preferred tags, it applies English.
    ASSERT_TRUE(qevkit::GeneralSections::choose(row, setting, LanguageSetting::Selection::matchThisMac(), &l10n));
    EXPECT_EQ(row.selection, LanguageSetting::Selection::matchThisMac());
    EXPECT_FALSE(row.writeError);
    EXPECT_EQ(l10n.activeLocale(), AppLocale::en);
    EXPECT_NE(testsupport::readFile(folder + "/language.json").find("\"system\""), std::string::npos);
}

TEST(GeneralLanguageRow, AFailedSaveKeepsTheChoiceAndSaysWhy) {
    // Another program leaves a file this build cannot read after the tab
    // was shown: the choice is not saved and the file is not overwritten.
    const std::string folder = testsupport::TestEnv::current().root + "/raced";
    std::filesystem::create_directories(folder);
    Row row;
    const LanguageSetting setting = languageOver(folder);
    qevkit::GeneralSections::load(row, setting, std::nullopt, qevkit::EnglishFloor::table());
    const std::string later = R"({"version":2,"language":"fr"})";
    // The unreadable file appears after load, so choose must re-read before writing. It keeps the
    // old selection, explains why in writeError, and leaves the file as it was.
    testsupport::writeFile(folder + "/language.json", later);
    EXPECT_FALSE(
        qevkit::GeneralSections::choose(row, setting, LanguageSetting::Selection::language(AppLocale::en), nullptr));
    EXPECT_EQ(row.selection, LanguageSetting::Selection::matchThisMac());
    ASSERT_TRUE(row.writeError);
    EXPECT_EQ(row.writeError->rfind("The language was not saved: the language file could not be read", 0), 0u)
        << *row.writeError;
    EXPECT_EQ(testsupport::readFile(folder + "/language.json"), later);
}

TEST(GeneralLoginRow, TheSwitchWritesAndRemovesTheAutostartEntry) {
    const std::string autostart = testsupport::TestEnv::current().root + "/config/autostart";
    const qevkit::LoginItemSetting setting(autostart, "/opt/vantorel/bin/vantorel");
    qevkit::GeneralSections::LoginRow row;
    // A fresh autostart folder has no entry, so the switch reads off.
    qevkit::GeneralSections::loadLogin(row, setting);
    EXPECT_FALSE(row.on);

    qevkit::GeneralSections::setLogin(row, setting, true);
    EXPECT_TRUE(row.on);
    EXPECT_FALSE(row.note);
    // Turning the switch on writes an entry with an Exec= line; turning it off deletes the file.
    EXPECT_NE(testsupport::readFile(setting.entryPath()).find("Exec="), std::string::npos);

    qevkit::GeneralSections::setLogin(row, setting, false);
    EXPECT_FALSE(row.on);
    EXPECT_FALSE(std::filesystem::exists(setting.entryPath()));
}

TEST(GeneralLoginRow, ARefusalShowsTheStateReadBackWithTheReason) {
    // The autostart "folder" is a file: nothing can be written there.
    const std::string blocked = testsupport::TestEnv::current().root + "/autostart-file";
    testsupport::writeFile(blocked, "not a folder");
    const qevkit::LoginItemSetting setting(blocked, "/opt/vantorel/bin/vantorel");
    qevkit::GeneralSections::LoginRow row;
    // The write fails, so the row shows the state it read back, which is off, plus a note with the
    // reason.
    qevkit::GeneralSections::setLogin(row, setting, true);
    EXPECT_FALSE(row.on);
    ASSERT_TRUE(row.note);
    EXPECT_EQ(row.note->rfind("The desktop did not change Open at login: ", 0), 0u) << *row.note;
}

}  // namespace
