/*
 * Tests for LanguageSetting, the layer that shows, stores, applies and labels the app language on
 * top of a SharedLanguage file in the test environment's support folder. Each test builds a
 * setting whose preferred-language list is fixed, so results that depend on the system's
 * preferences can be checked. The tests drive the setting by writing the language file directly,
 * then check current(), choose(), label() and offered(). An L10n object started at French shows
 * whether choose() applied a locale or left things alone.
 */
#include "qevkit/foundation/settings/language_setting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using Selection = LanguageSetting::Selection;
using Current = LanguageSetting::Current;

// The lambda captures the list by value, so it stays valid after this call returns and each
// setting sees only its own preferred languages.
LanguageSetting settingWith(std::vector<std::string> preferred) {
    return LanguageSetting(SharedLanguage::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder),
                           [preferred] { return preferred; });
}

// The file behind settingWith(), written here directly so the tests control what current() reads.
std::string languagePath() { return testsupport::TestEnv::current().paths.supportFolder + "/language.json"; }

TEST(LanguageSetting, ShowsTheStoredChoiceAndWhyAFileCannotBeUsed) {
    const LanguageSetting setting = settingWith({"de"});
    // With no file yet, the selection is matchThisMac and there is no reason to report.
    EXPECT_EQ(setting.current(), (Current{Selection::matchThisMac(), std::nullopt}));

    testsupport::writeFile(languagePath(), R"({"version": 1, "language": "de"})");
    EXPECT_EQ(setting.current(), (Current{Selection::language(AppLocale::de), std::nullopt}));

    testsupport::writeFile(languagePath(), R"({"version": 1, "language": "system"})");
    // A stored "system" reads back as matchThisMac, the same as a missing file.
    EXPECT_EQ(setting.current(), (Current{Selection::matchThisMac(), std::nullopt}));

    // An unknown code still yields matchThisMac, but the second member now carries the reason the
    // file was not used.
    testsupport::writeFile(languagePath(), R"({"version": 1, "language": "xx"})");
    EXPECT_EQ(setting.current(),
              (Current{Selection::matchThisMac(), "The language file names a language this build does not ship: xx."}));
    EXPECT_EQ(Selection::matchThisMac().id(), "system");
    EXPECT_EQ(Selection::language(AppLocale::zhHans).id(), "zh-Hans");
}

TEST(LanguageSetting, ChoosingStoresAndAppliesTheLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        Selection choice;
        AppLocale applied;
        const char* stored;
    };
    // Trace of the first case: "fi" is not shipped, "de-AT" gives de, and "system" is stored. The
    // second case finds no shipped language, so en is applied. An explicit ja ignores the
    // preferred list.
    const std::vector<Case> cases = {
        {{"fi", "de-AT"}, Selection::matchThisMac(), AppLocale::de, "system"},
        {{"fi"}, Selection::matchThisMac(), AppLocale::en, "system"},
        {{"fi", "de"}, Selection::language(AppLocale::ja), AppLocale::ja, "ja"},
    };
    for (const Case& c : cases) {
        // Starting at fr, which no case applies, shows that choose() really changed the locale.
        L10n l10n(std::nullopt, EnglishFloor::Table{}, AppLocale::fr);
        ASSERT_TRUE(settingWith(c.preferred).choose(c.choice, &l10n));
        EXPECT_EQ(l10n.locale(), c.applied);
        EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(languagePath()))["language"], c.stored);
    }

    // A file that cannot be used is not replaced, and nothing is applied.
    testsupport::writeFile(languagePath(), R"({"version": 9, "language": "de"})");
    // Version 9 makes the file unusable, so choose() must fail, leave the locale at fr and keep
    // the file's bytes.
    L10n l10n(std::nullopt, EnglishFloor::Table{}, AppLocale::fr);
    const auto refused = settingWith({"de"}).choose(Selection::language(AppLocale::it), &l10n);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SharedLanguage::WriteError::Kind::refusedUnreadable);
    EXPECT_EQ(l10n.locale(), AppLocale::fr);
    EXPECT_EQ(testsupport::readFile(languagePath()), R"({"version": 9, "language": "de"})");
}

TEST(LanguageSetting, Labels) {
    // An explicit language is labelled with its own name, then its English name.
    EXPECT_EQ(settingWith({}).label(Selection::language(AppLocale::de)), "Deutsch · German");
    // matchThisMac names the language picked from the preferred list: fi is skipped for de, and
    // with only fi the label falls back to English.
    EXPECT_EQ(settingWith({"fi", "de"}).label(Selection::matchThisMac()), "Match this computer · Deutsch");
    EXPECT_EQ(settingWith({"fi"}).label(Selection::matchThisMac()), "Match this computer · English");
}

// Only a catalog giving a string for each needed floor key is offered. de qualifies with nested
// keys, es with an extra key, and zh-Hans with flat dotted keys. fr fails because common.ok is a
// number; ja (an array), it (cut-off JSON) and ko (a folder) fail too.
TEST(LanguageSetting, OffersOnlyLanguagesWhoseCatalogCoversTheMainScreens) {
    const std::string dir = testsupport::TestEnv::current().root + "/i18n";
    const EnglishFloor::Table floor{{"vl.settings.title", "Settings"}, {"vl.common.ok", "OK"}, {"qev.other", "Other"}};
    testsupport::writeFile(dir + "/de.json",
                           R"({"vl": {"settings": {"title": "Einstellungen"}, "common": {"ok": "OK"}}})");
    testsupport::writeFile(dir + "/es.json",
                           R"({"vl": {"settings": {"title": "A", "more": "B"}, "common": {"ok": "C"}}})");
    testsupport::writeFile(dir + "/fr.json", R"({"vl": {"settings": {"title": "Réglages"}, "common": {"ok": 1}}})");
    testsupport::writeFile(dir + "/zh-Hans.json", R"({"vl.settings.title": "设置", "vl.common.ok": "好"})");
    testsupport::writeFile(dir + "/ja.json", R"(["vl.settings.title", "vl.common.ok"])");
    testsupport::writeFile(dir + "/it.json", R"({"vl": )");
    std::filesystem::create_directories(dir + "/ko.json");

    const std::vector<Selection> always{Selection::matchThisMac(), Selection::language(AppLocale::en)};
    // "qev.other" is in no catalog, yet de is offered, so not every floor key is required. Extra
    // languages follow matchThisMac and en in the order listed here.
    EXPECT_EQ(LanguageSetting::offered(dir, floor),
              (std::vector<Selection>{Selection::matchThisMac(), Selection::language(AppLocale::en),
                                      Selection::language(AppLocale::es), Selection::language(AppLocale::de),
                                      Selection::language(AppLocale::zhHans)}));
    // With no catalog folder, only the two choices that are always offered remain.
    EXPECT_EQ(LanguageSetting::offered(std::nullopt, floor), always);
    // With this floor, no catalog qualifies, not even de, so coverage is not granted when the
    // floor has no keys of the needed kind.
    EXPECT_EQ(LanguageSetting::offered(dir, EnglishFloor::Table{{"qev.other", "Other"}}), always);
}

}  // namespace
}  // namespace qevkit
