#include "qevkit/foundation/l10n/l10n.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/l10n/ivu_name.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

L10n::Table testFloor() {
    return {
        {"t.greeting", "Hello {{name}}"},
        {"t.plainOnly", "Plain only"},
        {"t.emptyHere", "Floor for empty"},
        {"t.notText", "Floor for number"},
        {"t.dotted", "Dotted"},
        {"t.vibeOnlyInEnglish", "English plain"},
        {"t.vibeOnlyInEnglish~vibe", "English vibe"},
        {"t.ask", "Ask {{assistant}} for {{assistant, genitive}} view"},
        {"tone.both", "English plain"},
        {"tone.both~vibe", "English vibe"},
        {"files_one", "{{count}} file"},
        {"files_other", "{{count}} files"},
        {"files~vibe_other", "{{count}} filez"},
        {"seats_one", "{{count}} seat"},
        {"seats_other", "{{count}} seats"},
        {"qev.i18n.missing", "This text is missing in this language."},
    };
}

std::unique_ptr<L10n> fixtureL10n(AppLocale locale, Tone tone = Tone::plain) {
    auto l = std::make_unique<L10n>(testsupport::fixturePath("l10n"), testFloor(), locale);
    l->setTone(tone);
    return l;
}

}  // namespace

TEST(L10n, LookupFollowsLanguageToneAndFallbackChain) {
    struct Case {
        AppLocale locale;
        Tone tone;
        std::string key;
        L10nArgs args;
        std::string text;
        std::vector<std::string> misses;
    };
    const Case cases[] = {
        // English is the floor alone: en.json in the folder is never read.
        {AppLocale::en, Tone::plain, "t.greeting", {{"name", "Ada"}}, "Hello Ada", {}},
        {AppLocale::de, Tone::plain, "t.greeting", {{"name", "Ada"}}, "Hallo Ada", {}},
        {AppLocale::de, Tone::plain, "t.dotted", {}, "Gepunktet", {}},
        // An empty text or a non-text value counts as absent.
        {AppLocale::de, Tone::plain, "t.emptyHere", {}, "Floor for empty", {"de t.emptyHere"}},
        {AppLocale::de, Tone::plain, "t.notText", {}, "Floor for number", {"de t.notText"}},
        {AppLocale::de, Tone::vibe, "tone.both", {}, "Deutsch locker", {}},
        {AppLocale::de, Tone::vibe, "t.plainOnly", {}, "Nur schlicht", {}},
        // A ~vibe text that only English has is never used for German.
        {AppLocale::de, Tone::vibe, "t.vibeOnlyInEnglish", {}, "English plain", {"de t.vibeOnlyInEnglish"}},
        {AppLocale::en, Tone::vibe, "tone.both", {}, "English vibe", {}},
        {AppLocale::en, Tone::plain, "tone.both", {}, "English plain", {}},
        // Missing everywhere: the missing-text sentence of the language, else English.
        {AppLocale::de, Tone::plain, "no.such.key", {}, "This text is missing in this language.", {"de no.such.key"}},
        {AppLocale::fr, Tone::plain, "no.such.key", {}, "Ce texte manque dans cette langue.", {"fr no.such.key"}},
        {AppLocale::en, Tone::vibe, "no.such.key", {}, "This text is missing in this language.", {"en no.such.key"}},
        // An argument not supplied: an em dash, recorded with its name.
        {AppLocale::de, Tone::plain, "t.greeting", {}, "Hallo —", {"de t.greeting {{name}}"}},
        // A language without any catalog runs on the floor.
        {AppLocale::ja, Tone::plain, "t.greeting", {{"name", "Ada"}}, "Hello Ada", {"ja t.greeting"}},
    };
    for (const auto& c : cases) {
        auto l = fixtureL10n(c.locale, c.tone);
        EXPECT_EQ(l->t(c.key, c.args), c.text) << rawValue(c.locale) << " " << c.key;
        EXPECT_EQ(l->misses(), c.misses) << rawValue(c.locale) << " " << c.key;
    }
}

TEST(L10n, ExplicitLanguageIgnoresToneAndActiveLanguage) {
    auto l = fixtureL10n(AppLocale::en, Tone::vibe);
    EXPECT_EQ(l->t("tone.both", {}, AppLocale::de), "Deutsch schlicht");
    EXPECT_EQ(l->t("tone.both", {}, AppLocale::en), "English plain");
    EXPECT_EQ(l->t("tone.both"), "English vibe");
}

TEST(L10n, LastResortWhenNoTableHasTheMissingSentence) {
    L10n en(std::nullopt, L10n::Table{}, AppLocale::en);
    EXPECT_EQ(en.t("x.y"), "This text is missing in this language.");
    L10n de(std::nullopt, L10n::Table{{"x.known", "Known"}}, AppLocale::de);
    EXPECT_EQ(de.t("x.known"), "Known");  // no catalog folder: English texts
    EXPECT_EQ(de.t("x.y"), "This text is missing in this language.");
    EXPECT_EQ(de.misses(), (std::vector<std::string>{"de x.known", "de x.y"}));
}

TEST(L10n, PluralFormsPerLanguage) {
    struct Case {
        AppLocale locale;
        Tone tone;
        std::string key;
        std::int64_t count;
        L10nArgs args;
        std::string text;
        std::vector<std::string> misses;
    };
    const Case cases[] = {
        {AppLocale::en, Tone::plain, "files", 1, {}, "1 file", {}},
        {AppLocale::en, Tone::plain, "files", -1, {}, "-1 file", {}},
        {AppLocale::en, Tone::plain, "files", 12345, {}, "12,345 files", {}},
        {AppLocale::de, Tone::plain, "files", 12345, {}, "12.345 Dateien", {}},
        {AppLocale::fr, Tone::plain, "files", 1, {}, "1 fichier", {}},
        {AppLocale::fr, Tone::plain, "files", 0, {}, "0 fichier", {}},
        {AppLocale::cs, Tone::plain, "files", 3, {}, "3 soubory", {}},
        {AppLocale::cs, Tone::plain, "files", 5, {}, "5 souborů", {}},
        {AppLocale::cs, Tone::plain, "files", 0, {}, "0 souborů", {}},
        {AppLocale::es, Tone::plain, "seats", 1000000, {}, "1.000.000 de asientos", {}},
        // No Spanish `many` form: the Spanish `other` one.
        {AppLocale::es, Tone::plain, "files", 1000000, {}, "1.000.000 archivos", {}},
        // Missing in Czech: English, and the miss names the English form used.
        {AppLocale::cs, Tone::plain, "seats", 3, {}, "3 seats", {"cs seats_other"}},
        {AppLocale::cs, Tone::plain, "seats", 1, {}, "1 seat", {"cs seats_one"}},
        // A caller's count wins, whatever it says.
        {AppLocale::de, Tone::plain, "files", 2, {{"count", "zwei"}}, "zwei Dateien", {}},
        {AppLocale::en, Tone::vibe, "files", 2, {}, "2 filez", {}},
        {AppLocale::en, Tone::vibe, "files", 1, {}, "1 filez", {}},  // vibe `other` before plain `one`
        {AppLocale::de, Tone::vibe, "files", 1, {}, "1 Datei", {}},
        {AppLocale::de, Tone::plain, "nothing", 2, {}, "This text is missing in this language.", {"de nothing"}},
    };
    for (const auto& c : cases) {
        auto l = fixtureL10n(c.locale, c.tone);
        EXPECT_EQ(l->plural(c.key, c.count, c.args), c.text) << rawValue(c.locale) << " " << c.key << " " << c.count;
        EXPECT_EQ(l->misses(), c.misses) << rawValue(c.locale) << " " << c.key << " " << c.count;
    }
    auto l = fixtureL10n(AppLocale::en, Tone::vibe);
    EXPECT_EQ(l->plural("files", 1, {}, AppLocale::cs), "1 soubor");  // explicit language: no tone
}

TEST(L10n, AssistantNameAndGenitiveInEveryText) {
    auto l = fixtureL10n(AppLocale::en);
    EXPECT_EQ(l->t("t.ask"), "Ask Ivu for Ivu’s view");
    l->setAssistantName("  Hans \t Peter  ");
    EXPECT_EQ(l->assistantName(), "Hans Peter");
    l->setAssistantName("Hans");
    l->setLocale(AppLocale::de);
    EXPECT_EQ(l->t("t.ask"), "Frag Hans nach Hans’ Meinung");
    // A caller's own `assistant` is used; the genitive stays the active name's.
    l->setLocale(AppLocale::en);
    EXPECT_EQ(l->t("t.ask", {{"assistant", "Bob"}}), "Ask Bob for Hans’s view");
    l->setAssistantName("Claude Bot");  // refused
    EXPECT_EQ(l->t("t.ask"), "Ask Ivu for Ivu’s view");
    l->setAssistantName("Nova");
    l->setAssistantName(std::nullopt);
    EXPECT_EQ(l->assistantName(), "Ivu");
    EXPECT_EQ(l->fillingAssistant("Hi {{assistant}}, {{other}}"), "Hi Ivu, —");
    EXPECT_EQ(l->fillingAssistant("no braces"), "no braces");
    EXPECT_TRUE(l->misses().empty());
}

// The brand names this layer does not know are handed in from above.
TEST(L10n, AssistantNameRefusesTheReservedNamesHandedIn) {
    auto l = fixtureL10n(AppLocale::en);
    l->setAssistantName("Cerebras");
    EXPECT_EQ(l->assistantName(), "Cerebras");
    const std::vector<std::string> brands = {"cerebras", "Open Router"};
    l->setReservedNames(std::make_shared<const IvuName::ReservedNames>(brands));
    for (const char* name : {"Cerebras", "OpenRouter", "Claude"}) {
        l->setAssistantName("Nova");
        l->setAssistantName(name);
        EXPECT_EQ(l->assistantName(), "Ivu") << name;
    }
    l->setReservedNames(nullptr);  // ignored: the list stays
    l->setAssistantName("Cerebras");
    EXPECT_EQ(l->assistantName(), "Ivu");
}

TEST(L10n, Interpolation) {
    struct Case {
        std::string text;
        L10nArgs args;
        std::string out;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"no placeholder", {}, "no placeholder", {}},
        {"{{ name }} and {{name}}", {{"name", "x"}}, "x and x", {}},
        {"{{\tcount ,  plural }}", {{"count", "3"}, {"count, plural", "three"}}, "three", {}},
        {"{{count, plural}}", {{"count", "3"}}, "3", {}},
        {"{{count,}}", {{"count", "3"}, {"count, ", "bad"}}, "3", {}},
        {"a {{x}} b {{x}}", {}, "a — b —", {"x", "x"}},
        {"open {{name", {{"name", "x"}}, "open {{name", {}},
        {"{{a}} then {{b", {{"a", "A"}}, "A then {{b", {}},
        {"{{a}}", {{"a", "{{b}}"}, {"b", "no"}}, "{{b}}", {}},  // values are not scanned again
        {"}} {{a}}}", {{"a", "A"}}, "}} A}", {}},
    };
    for (const auto& c : cases) {
        const auto r = L10n::interpolate(c.text, c.args);
        EXPECT_EQ(r.text, c.out) << c.text;
        EXPECT_EQ(r.missing, c.missing) << c.text;
    }
    EXPECT_EQ(L10n::placeholders("{{a}} {{ b , genitive}} {{a}} {{c"), (std::vector<std::string>{"a", "b"}));
}

TEST(L10n, FlattenTakesTextsAndGroupsOnly) {
    const auto catalog = nlohmann::json::parse(R"({
        "a": {"b": {"c": "deep"}, "n": 1},
        "s": "top", "arr": ["x"], "nul": null, "flag": true, "e": {}
    })");
    EXPECT_EQ(L10n::flatten(catalog), (L10n::Table{{"a.b.c", "deep"}, {"s", "top"}}));
    EXPECT_EQ(L10n::flatten(catalog, "vl"), (L10n::Table{{"vl.a.b.c", "deep"}, {"vl.s", "top"}}));
    EXPECT_TRUE(L10n::flatten(nlohmann::json::array({"a"})).empty());
}

TEST(L10n, UnreadableCatalogRunsOnTheFloorUntilRestart) {
    const std::string folder = testsupport::TestEnv::current().root + "/i18n";
    testsupport::writeFile(folder + "/de.json", R"({"t.greeting": "Hallo {{name}}",)");  // cut short
    std::filesystem::create_directories(folder + "/fr.json");                            // not a file
    L10n l(folder, testFloor(), AppLocale::de);
    EXPECT_EQ(l.t("t.greeting", {{"name", "A"}}), "Hello A");
    testsupport::writeFile(folder + "/de.json", R"({"t.greeting": "Hallo {{name}}"})");
    EXPECT_EQ(l.t("t.greeting", {{"name", "A"}}), "Hello A");  // cached until restart
    EXPECT_EQ(l.t("t.greeting", {{"name", "A"}}, AppLocale::fr), "Hello A");
    EXPECT_EQ(l.misses(), (std::vector<std::string>{"de t.greeting", "de t.greeting", "fr t.greeting"}));
    L10n fresh(folder, testFloor(), AppLocale::de);
    EXPECT_EQ(fresh.t("t.greeting", {{"name", "A"}}), "Hallo A");
}

TEST(L10n, ObservedValuesNotifyOnlyOnChange) {
    auto l = fixtureL10n(AppLocale::en);
    std::vector<L10n::Property> seen;
    const auto token = l->addListener([&](L10n::Property p) { seen.push_back(p); });
    l->setLocale(AppLocale::de);
    l->setLocale(AppLocale::de);
    l->setTone(Tone::vibe);
    l->setAssistantName("Nova");
    l->setAssistantName(" Nova ");
    l->setAssistantName("gpt");  // refused: back to Ivu
    EXPECT_EQ(seen, (std::vector<L10n::Property>{L10n::Property::locale, L10n::Property::tone,
                                                 L10n::Property::assistantName, L10n::Property::assistantName}));
    EXPECT_EQ(l->activeLocale(), AppLocale::de);
    EXPECT_EQ(l->locale(), AppLocale::de);
    EXPECT_EQ(l->formatLocale(), "de");
    l->removeListener(token);
    l->setLocale(AppLocale::zhHans);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(l->formatLocale(), "zh-Hans");
}

TEST(L10n, ConcurrentLookupsWhileTheLanguageChanges) {
    auto l = fixtureL10n(AppLocale::en);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int n = 0; n < 2000; ++n) {
                const std::string text = l->t("t.greeting", {{"name", "A"}});
                ASSERT_TRUE(text == "Hello A" || text == "Hallo A") << text;
            }
        });
    }
    for (int n = 0; n < 200; ++n) l->setLocale(n % 2 ? AppLocale::de : AppLocale::en);
    for (auto& t : readers) t.join();
}

TEST(L10n, SharedInstanceServesTheEnglishFloorAndCanBeReplaced) {
    L10n& original = L10n::shared();
    EXPECT_EQ(original.t("qev.ivu.name.refused.url"), "A name can't be a web address.");
    EXPECT_EQ(original.plural("vl.bylaw.firstRun.installTo", 2), "Install to 2 tools");
    L10n::installShared(fixtureL10n(AppLocale::de));
    EXPECT_EQ(L10n::shared().t("t.greeting", {{"name", "A"}}), "Hallo A");
    EXPECT_EQ(original.t("qev.i18n.missing"), "This text is missing in this language.");  // still alive
    // The tests after this one find the English instance the program starts with.
    std::shared_ptr<const L10n::Table> floor(std::shared_ptr<const L10n::Table>{}, &EnglishFloor::table());
    L10n::installShared(std::make_unique<L10n>(L10n::bundledCatalogFolder(AppPaths::fromProcessEnvironment({})),
                                               std::move(floor), AppLocale::en));
}
