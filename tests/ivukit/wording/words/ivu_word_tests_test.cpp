/*
 * Tests the honesty gate's word checks and the per-language lexicon. containsWord finds a phrase
 * as a whole word, with blanks and hyphens interchangeable and metacharacters taken literally.
 * claims adds negation: a negator before the word cancels the claim until a clause break or
 * joiner, and two negators cancel each other except where the language's own negators say
 * otherwise. containsModelName and pathOrAddress pick names and paths out of prose, and
 * IvuLocaleLexicon builds boundary patterns that follow each script.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/words/ivu_locale_lexicon.h"
#include "ivukit/wording/words/ivu_word_tests.h"

namespace ivukit {
namespace {

using IvuHonestyGate::claims;
using IvuHonestyGate::containsModelName;
using IvuHonestyGate::containsWord;
using IvuHonestyGate::pathOrAddress;

TEST(IvuWordTests, WholeWordsSpanHyphensAndBlanksButNotLongerWords) {
    struct Case {
        const char* text;
        const char* phrase;
        bool caseSensitive;
        bool found;
    };
    // A run of blanks and a hyphen match each other in both directions, and a longer word around
    // the phrase on either side blocks the match.
    const Case cases[] = {
        {"please clean-up now", "clean up", false, true},
        {"please clean   up now", "clean-up", false, true},
        {"cleaning the room", "clean", false, false},
        {"an unclean room", "clean", false, false},
        {"\u00E9clean", "clean", false, true},  // only ASCII letters bound a word
        {"It is CLEAN.", "clean", false, true},
        {"severity HIGH here", "HIGH", true, true},
        {"severity high here", "HIGH", true, false},
        {"a+b (c)", "a+b", false, true},  // metacharacters taken literally
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsWord(c.text, c.phrase, c.caseSensitive), c.found) << c.text << " / " << c.phrase;
}

TEST(IvuWordTests, ClaimsIgnoreNegatedOccurrences) {
    struct Case {
        const char* text;
        bool claimed;
    };
    const Case english[] = {
        {"The change is not verified.", false},
        {"The change is verified.", true},
        {"It is not not verified", true},  // two negators cancel
        {"It isn't verified", false},      // the contraction alone negates
        {"It isn\u2019t verified", false},
        {"Nothing failed, and it is verified.", true},  // a clause break ends a negation's reach
        {"Not now; it is verified.", true},
        {"Nothing failed and it is verified", true},  // so does a joiner
        {"verifiedness", false},
        {"No, verified.", true},  // "no" is not a negator
    };
    // A null locale is used for the English cases, with no negator list passed.
    for (const Case& c : english) EXPECT_EQ(claims(c.text, "verified", std::nullopt), c.claimed) << c.text;

    // byLocale has no English entry, so French and German are fetched by key and their negators
    // passed in.
    const IvuLocaleLexicon& french = IvuLocaleLexicon::byLocale().at(AppLocale::fr);
    // Negative concord: two negators still negate in French.
    EXPECT_FALSE(claims("Ce n'est pas jamais vérifié", "vérifié", AppLocale::fr, french.negators));
    EXPECT_TRUE(claims("C'est vérifié", "vérifié", AppLocale::fr, french.negators));
    const IvuLocaleLexicon& german = IvuLocaleLexicon::byLocale().at(AppLocale::de);
    // In German two negators cancel, unlike the French case above.
    EXPECT_FALSE(claims("Das ist nicht verifiziert", "verifiziert", AppLocale::de, german.negators));
    EXPECT_TRUE(claims("Das ist nicht nicht verifiziert", "verifiziert", AppLocale::de, german.negators));
}

TEST(IvuWordTests, ModelNamesWithVersionsAndOrdinaryWords) {
    struct Case {
        const char* text;
        const char* name;
        std::optional<AppLocale> locale;
        bool found;
    };
    // A name fused to version digits, written in capitals or joined by a hyphen still matches, and
    // a longer word that only starts with the name does not. In Spanish and Italian, a name that
    // is also a common word is ignored when lower-case and bare, but counts with a capital or a
    // following number.
    const Case cases[] = {
        {"runs on gpt4o", "gpt", std::nullopt, true},
        {"runs on GPT", "gpt", std::nullopt, true},
        {"Claude-3 said so", "claude", std::nullopt, true},
        {"an LLM wrote it", "llm", std::nullopt, true},
        {"the llama3.1 weights", "llama", std::nullopt, true},
        {"una llama en el campo", "llama", AppLocale::es, false},
        {"se llama Pedro", "llama", AppLocale::it, false},
        {"usa llama 3", "llama", AppLocale::es, true},
        {"usa Llama", "llama", AppLocale::es, true},
        {"a language-model answer", "language model", std::nullopt, true},
        {"claudette", "claude", std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(containsModelName(c.text, c.name, c.locale), c.found) << c.text;
}

TEST(IvuWordTests, PathsAndAddressesAreFoundAndTrimmed) {
    struct Case {
        const char* text;
        std::optional<std::string> found;
    };
    // Trailing punctuation and a surrounding bracket are trimmed from what is found. "and/or",
    // "24/7", a bare file name and the two slash pairs in the last case are not taken as paths.
    const Case cases[] = {
        {"see (docs/notes.md).", "docs/notes.md"},
        {"and/or", std::nullopt},
        {"open 24/7", std::nullopt},
        {"notes.md alone", std::nullopt},
        {"at https://example.com now", "https://example.com"},
        {"in ~/work", "~/work"},
        {"in a\\b", "a\\b"},
        {"the src/.env file", "src/.env"},
        {"mail jo@example.org.", "jo@example.org"},
        {"a/b/c here", "a/b/c"},
        {"TCP/IP and docs/178", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pathOrAddress(c.text), c.found) << c.text;
}

TEST(IvuLocaleLexicon, PatternsFollowEachLanguagesWordBoundaries) {
    EXPECT_EQ(IvuLocaleLexicon::byLocale().size(), 12u);
    EXPECT_FALSE(IvuLocaleLexicon::byLocale().contains(AppLocale::en));
    EXPECT_EQ(IvuLocaleLexicon::byLocale().at(AppLocale::de).calm.size(), 52u);

    // A blank run matches one blank, and a word inside a longer word is refused. A trailing * lets
    // the phrase start a longer word but not end one.
    EXPECT_TRUE(IvuLocaleLexicon::contains("Nicht  gemessen.", "nicht gemessen", AppLocale::de));
    EXPECT_FALSE(IvuLocaleLexicon::contains("ungesund", "gesund", AppLocale::de));
    EXPECT_TRUE(IvuLocaleLexicon::contains("Krankheit", "krank*", AppLocale::de));
    EXPECT_FALSE(IvuLocaleLexicon::contains("unkrank", "krank*", AppLocale::de));
    // A spaced hyphen in the text still matches the hyphen in the phrase.
    EXPECT_TRUE(IvuLocaleLexicon::contains("no to self - harm", "self-harm", AppLocale::fr));
    // Latin letters around a Latin word block it, but non-Latin characters beside it do not.
    EXPECT_FALSE(IvuLocaleLexicon::contains("BOOK", "OK", AppLocale::zhHans));
    EXPECT_TRUE(IvuLocaleLexicon::contains("\u6CA1\u95EE\u9898OK\u4E86", "OK", AppLocale::zhHans));
    // A digit before the phrase blocks it, so the ten-count does not contain the zero-count
    // phrase.
    EXPECT_TRUE(IvuLocaleLexicon::contains("0 \u4EF6", "0 \u4EF6", AppLocale::ja));
    EXPECT_FALSE(IvuLocaleLexicon::contains("10 \u4EF6", "0 \u4EF6", AppLocale::ja));

    // Empty and hyphen-only phrases give no pattern, and contains with an empty phrase is false.
    EXPECT_EQ(IvuLocaleLexicon::pattern("", AppLocale::de), std::nullopt);
    EXPECT_EQ(IvuLocaleLexicon::pattern("-", AppLocale::de), std::nullopt);
    EXPECT_FALSE(IvuLocaleLexicon::contains("anything", "", AppLocale::de));
    // A lone * is escaped as a literal rather than read as a suffix wildcard, inside the same
    // letter-or-digit lookarounds.
    EXPECT_EQ(IvuLocaleLexicon::pattern("*", AppLocale::de), "(?<![\\p{L}\\p{N}])\\*(?![\\p{L}\\p{N}])");
}

TEST(IvuLocaleLexicon, SaysHonoursNegationOnlyForCalmUnlessNegated) {
    const IvuLocaleLexicon& german = IvuLocaleLexicon::byLocale().at(AppLocale::de);
    // A negated "verifiziert" is not said, while a plain one is.
    EXPECT_FALSE(german.says("Das ist nicht verifiziert.", "verifiziert", AppLocale::de));
    EXPECT_TRUE(german.says("Das ist verifiziert.", "verifiziert", AppLocale::de));
    // Every other calm word counts negated or not.
    EXPECT_TRUE(german.says("Das ist nicht sauber.", "sauber", AppLocale::de));
}

}  // namespace
}  // namespace ivukit
