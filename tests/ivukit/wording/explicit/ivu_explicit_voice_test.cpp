/*
 * Tests where explicit flavour may appear and how the voice adds it to a chat line. The gate
 * admits only the chat surface with flavour chosen, and either no severity or low, medium or info
 * in any case. The voice takes a word from the corpus and prefixes it to the line. When nothing is
 * adopted and flavour is chosen, it asks for the corpus through its callback. The line stays
 * unchanged whenever the gate, the review kind or the honesty check says no. The last test shows
 * that a language missing from the payload falls back on a slang folder.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/explicit/ivu_explicit_voice.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using Surface = IvuExplicitSurface;

TEST(IvuExplicitGate, OnlyChosenCalmChatLines) {
    struct GateCase {
        Surface surface;
        std::optional<std::string> severity;
        std::optional<bool> chosen;
        bool allowed;
    };
    // A missing choice counts as not chosen. An empty severity is refused, unlike a missing one.
    const GateCase cases[] = {
        {Surface::chat, std::nullopt, true, true},   {Surface::chat, std::nullopt, std::nullopt, false},
        {Surface::chat, std::nullopt, false, false}, {Surface::banner, std::nullopt, true, false},
        {Surface::security, "LOW", true, false},     {Surface::support, "INFO", true, false},
        {Surface::chat, "low", true, true},          {Surface::chat, "Medium", true, true},
        {Surface::chat, "INFO", true, true},         {Surface::chat, "HIGH", true, false},
        {Surface::chat, "CRITICAL", true, false},    {Surface::chat, "", true, false},
    };
    for (const GateCase& c : cases)
        EXPECT_EQ(IvuExplicitGate::allows(c.surface, c.severity, c.chosen), c.allowed)
            << static_cast<int>(c.surface) << " " << c.severity.value_or("(none)");
}

// Stand-in words only: none of these is a real explicit term.
IvuExplicitCorpusPayload voicePayload() {
    IvuExplicitCorpusPayload payload;
    payload.version = "1";
    payload.files["en"] = {{"a", "flarn", "", ""},
                           {"b", "two words", "", ""},
                           {"c", "fifteenletterss", "", ""},
                           {"d", "blick", "", ""},
                           {"e", "zonk", "", ""}};
    return payload;
}

TEST(IvuExplicitVoice, FlavoursCalmChatLinesDeterministically) {
    IvuExplicitCorpus corpus;
    int asked = 0;
    // The callback counts each ask for words.
    const IvuExplicitVoice voice(corpus, [&] { ++asked; });
    const std::string line = "The review has nothing more to add.";
    const auto flavour = [&](std::optional<std::string> severity, std::optional<HonestKind> kind,
                             std::optional<bool> chosen, std::string_view seed, Surface surface = Surface::chat) {
        return voice.flavour(line, surface, severity, kind, chosen, seed, AppLocale::en);
    };
    // Nothing adopted: unchanged, and the words are asked for.
    EXPECT_EQ(flavour(std::nullopt, std::nullopt, true, "1"), line);
    EXPECT_EQ(asked, 1);
    // Flavour that is not chosen never triggers an ask.
    EXPECT_EQ(flavour(std::nullopt, std::nullopt, false, "1"), line);
    EXPECT_EQ(asked, 1);

    corpus.adopt(voicePayload());
    const std::string once = flavour(std::nullopt, std::nullopt, true, "7");
    EXPECT_NE(once, line);
    // Shape: the capitalised word, a space, an em dash, a space, then the untouched line.
    EXPECT_TRUE(once.ends_with(" \u2014 " + line)) << once;
    EXPECT_EQ(flavour(std::nullopt, std::nullopt, true, "7"), once);
    std::set<std::string> words;
    // Across these 40 seeds only the three single-word, short terms were ever picked. "two words"
    // and the 15-letter term never appear. `substr(0, 5)` leaves "Zonk " with its following space.
    for (int seed = 0; seed < 40; ++seed)
        words.insert(flavour("LOW", HonestKind::completeClean, true, std::to_string(seed)).substr(0, 5));
    EXPECT_EQ(words, (std::set<std::string>{"Flarn", "Blick", "Zonk "}));

    struct KeptCase {
        const char* name;
        std::optional<std::string> severity;
        std::optional<HonestKind> kind;
        std::optional<bool> chosen;
        Surface surface;
    };
    // Each case fails one condition: not chosen, wrong surface, high severity, or a partial or
    // unopened review.
    const KeptCase kept[] = {
        {"not chosen", std::nullopt, std::nullopt, std::nullopt, Surface::chat},
        {"a banner", std::nullopt, std::nullopt, true, Surface::banner},
        {"high severity", "HIGH", std::nullopt, true, Surface::chat},
        {"partially reviewed", "LOW", HonestKind::partiallyReviewed, true, Surface::chat},
        {"never opened", std::nullopt, HonestKind::neverOpened, true, Surface::chat},
    };
    for (const KeptCase& c : kept) EXPECT_EQ(flavour(c.severity, c.kind, c.chosen, "7", c.surface), line) << c.name;
    // Still 1: the callback fires only while nothing is adopted.
    EXPECT_EQ(asked, 1);

    // A word the honesty check refuses leaves the line as it is.
    IvuExplicitCorpusPayload calm;
    // A corpus whose only word is "clean" gives a word that the honesty check refuses.
    calm.files["en"] = {{"", "clean", "", ""}};
    corpus.adopt(calm);
    EXPECT_EQ(flavour(std::nullopt, std::nullopt, true, "7"), line);
    corpus.adopt(std::nullopt);
    EXPECT_EQ(flavour(std::nullopt, std::nullopt, true, "7"), line);
    // Clearing the corpus makes the next chosen line ask again.
    EXPECT_EQ(asked, 2);
}

TEST(IvuExplicitCorpus, ALanguageThePayloadLacksFallsBackOnTheSlangLibrary) {
    const std::string folder = testsupport::TestEnv::current().root + "/share/IvuSlang";
    // Only entries marked explicit are taken. "Zonk " matches "zonk" once trimmed and case-folded,
    // so one entry survives. "register" becomes the level.
    testsupport::writeFile(folder + "/en-b.json",
                           R"({"entries":[{"term":"zonk","explicit":true,"register":"mild"},{"term":"wibble"},)"
                           R"({"term":"Zonk ","explicit":true},{"term":"blick","explicit":false}]})");
    testsupport::writeFile(folder + "/en-a.json", R"({"entries":[{"term":"flarn","explicit":true}]})");
    IvuExplicitCorpus corpus;
    corpus.slangDirectory = folder;
    IvuExplicitCorpusPayload payload;
    payload.files["de"] = {{"x", "quatsch", "", ""}};
    corpus.adopt(payload);
    // English words come from both files, and the fourth field names the library. German still
    // comes from the payload alone.
    EXPECT_EQ(corpus.entries(AppLocale::en),
              (std::vector<IvuExplicitEntry>{{"", "flarn", "", "datalake"}, {"", "zonk", "mild", "datalake"}}));
    EXPECT_EQ(corpus.entries(AppLocale::de), (std::vector<IvuExplicitEntry>{{"x", "quatsch", "", ""}}));
    corpus.adopt(std::nullopt);
    // Once the payload is cleared, the fallback stops as well.
    EXPECT_TRUE(corpus.entries(AppLocale::en).empty());
}

}  // namespace
}  // namespace ivukit
