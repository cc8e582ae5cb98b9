/*
 * Checks single sentences against a small fact sheet of four projects, one per honest review
 * state, and a persona. passes applies the English rules and passesEverywhere the rules that hold
 * in any language. passesAnswer and the IvuSaid overload of passes run a localized answer through
 * both sets, masking the ordinary words of its language first. The tables pin down which numbers
 * count as grounded and which calm words need a complete, clean review. They also cover how
 * punctuation, emoji, paths, model names and banned phrases are refused, and the helpers
 * floorInputs, calmContext and maskOrdinary are checked directly on the inputs they see.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {
namespace {

using ChecksProject = IvuFactSheet::Project;

// Builds a watched project whose state word and review setup follow from the kind alone: only a
// never-opened project has no review set up. The findings argument is the count the checks may
// treat as grounded, or empty where none is known.
ChecksProject checksProject(std::string name, HonestKind kind, std::optional<int> findings) {
    return ChecksProject::make({.name = std::move(name),
                                .watched = true,
                                .hasReviewSetUp = kind != HonestKind::neverOpened,
                                .stateWord = qevkit::word(kind),
                                .findingCount = findings,
                                .kind = kind});
}

// One project per state: harbor is complete with 7 findings, lumen is complete and clean with 0,
// orchard is partly reviewed and attic was never opened, the last two with no count. Every case
// below is judged against these facts.
IvuFactSheet checksSheet() {
    IvuFactSheet sheet;
    sheet.projects.push_back(checksProject("harbor", HonestKind::completeWithFindings, 7));
    sheet.projects.push_back(checksProject("lumen", HonestKind::completeClean, 0));
    sheet.projects.push_back(checksProject("orchard", HonestKind::partiallyReviewed, std::nullopt));
    sheet.projects.push_back(checksProject("attic", HonestKind::neverOpened, std::nullopt));
    return sheet;
}

// One row of a table: the sentence, and whether the check under test should accept it.
struct SentenceCase {
    const char* sentence;
    bool passes;
};

TEST(IvuSentenceChecks, EnglishSentencesAsOneTable) {
    const IvuFactSheet sheet = checksSheet();
    const IvuPersona persona = IvuPersona::withId("plain");
    // Only 7 is grounded for harbor, so the same sentence with 9 fails. "clean" passes for lumen,
    // the one complete clean review, but not for orchard. A 0 said about never-opened attic fails
    // even though lumen's count is also 0.
    const SentenceCase cases[] = {
        {"Harbor has 7 findings.", true},
        {"Harbor has 9 findings.", false},                            // ungrounded number
        {"Harbor was checked by Claude.", false},                     // model name
        {"QEV reviewed harbor.", false},                              // the pipeline's name
        {"The finding is in src/auth/refresh.ts in harbor.", false},  // a path
        {"Harbor has 7 findings!", false},                            // exclamation
        {"Harbor has 7 findings \U0001F600.", false},                 // emoji
        {"Is it harbor? Or lumen?", false},                           // two questions
        {"Everything is fine.", false},                               // calm word, no project named
        {"Lumen is clean.", true},                                    // complete and clean
        {"Orchard looks clean.", false},                              // calm word about a partial review
        {"Attic has 0 findings.", false},                             // zero about a never-opened project
        {"The fix in harbor is verified.", false},                    // claimed
        {"The fix in harbor is not verified.", true},                 // negated
        {"No one has looked at attic yet.", true},                    // "no one" is no number
    };
    // Each sentence is streamed into the failure message, so a failing row names itself.
    for (const SentenceCase& c : cases)
        EXPECT_EQ(IvuLocalBrain::passes(c.sentence, sheet, persona), c.passes) << c.sentence;
}

// These checks take no persona. One question is allowed but two are not, whether the second mark
// is ASCII or fullwidth, and exclamation marks are refused in either form. An emoji with a
// skin-tone modifier, a blank sentence and a number not on the sheet (12) all fail.
TEST(IvuSentenceChecks, TheRulesThatHoldInEveryLanguage) {
    const IvuFactSheet sheet = checksSheet();
    const SentenceCase cases[] = {
        {"Wie steht es um harbor?", true},
        {"Wie? Warum?", false},
        {"Wie\uFF1F Warum?", false},
        {"Achtung!", false},
        {"Achtung\uFF01", false},
        {"Gut \U0001F44D\U0001F3FD", false},
        {"   ", false},
        {"Harbor hat 12 Befunde.", false},
    };
    for (const SentenceCase& c : cases)
        EXPECT_EQ(IvuLocalBrain::passesEverywhere(c.sentence, sheet), c.passes) << c.sentence;
}

TEST(IvuSentenceChecks, AGermanAnswerRunsTheEnglishFloorAfterMasking) {
    const IvuFactSheet sheet = checksSheet();
    const IvuPersona persona = IvuPersona::withId("plain");
    const std::string sentence = "Harbor hat 7 Befunde, die offen sind.";
    // With the German locale, the English floor sees the sentence after German ordinary words are
    // masked, so it does not refuse. The locale argument decides the masking, not the sentence
    // itself.
    EXPECT_FALSE(IvuLocalBrain::englishSafetyFloorRefuses(sentence, sheet, persona, AppLocale::de));
    // Unmasked, the article reads as the English red-line word.
    EXPECT_TRUE(IvuLocalBrain::englishSafetyFloorRefuses(sentence, sheet, persona, AppLocale::en));
    // passesAnswer runs both rule sets with the lexicon of the answer's locale: 7 is grounded for
    // harbor and passes, while 9 fails even in German.
    EXPECT_TRUE(IvuLocalBrain::passesAnswer(sentence, AppLocale::de, sheet, persona, IvuLocaleLexicon::byLocale()));
    EXPECT_FALSE(IvuLocalBrain::passesAnswer("Harbor hat 9 Befunde.", AppLocale::de, sheet, persona,
                                             IvuLocaleLexicon::byLocale()));
}

TEST(IvuSentenceChecks, FineCountsInItalianOnlyAsAnEnglishClaim) {
    // The word list {"fine"} spares "fine" inside an Italian phrase, but "looks fine" about a
    // named project is refused with or without that list.
    EXPECT_FALSE(IvuLocalBrain::englishCalmRefuses("Alla fine della revisione.", false, {"fine"}));
    EXPECT_TRUE(IvuLocalBrain::englishCalmRefuses("Harbor looks fine.", false, {"fine"}));
    EXPECT_TRUE(IvuLocalBrain::englishCalmRefuses("Harbor looks fine.", false, {}));
}

TEST(IvuSentenceChecks, ABannedPhraseGluedToKanaIsCaughtAtTheScriptBoundary) {
    IvuPersona persona = IvuPersona::withId("plain");
    persona.extraBannedPhrases = {"rockstar"};
    // Latin letters and kana are written with no space between them, so a word match on the raw
    // sentence would not isolate "rockstar".
    const std::string sentence = "harborはrockstarです。";
    // floorInputs puts a space at each change between Latin letters and kana, which gives the
    // banned phrase word boundaries on both sides.
    EXPECT_EQ(IvuLocalBrain::floorInputs(sentence), std::vector<std::string>{"harbor は rockstar です。"});
    // Only the persona with the extra banned phrase refuses the sentence; the plain persona
    // accepts the same text.
    EXPECT_FALSE(IvuLocalBrain::passes(sentence, checksSheet(), persona));
    EXPECT_TRUE(IvuLocalBrain::passes(sentence, checksSheet(), IvuPersona::withId("plain")));
}

TEST(IvuSentenceChecks, TheCalmContextFollowsTheProjectsNamed) {
    const IvuFactSheet sheet = checksSheet();
    using C = IvuLocalBrain::CalmContext;
    // calmContext reads the projects a sentence names. Naming only lumen, the complete clean one,
    // gives both flags false, and harbor with findings sets only the first. Adding the partly
    // reviewed orchard sets both, and "All projects" counts every project on the sheet.
    EXPECT_EQ(IvuLocalBrain::calmContext("All projects.", sheet), (C{true, true}));
    EXPECT_EQ(IvuLocalBrain::calmContext("Lumen.", sheet), (C{false, false}));
    EXPECT_EQ(IvuLocalBrain::calmContext("Harbor.", sheet), (C{true, false}));
    EXPECT_EQ(IvuLocalBrain::calmContext("Lumen and orchard.", sheet), (C{true, true}));
    // Each listed word, matched regardless of case, becomes one space, and the space between them
    // stays, so "Die Diagnostik" becomes three spaces.
    EXPECT_EQ(IvuLocalBrain::maskOrdinary("Die Diagnostik", {"die", "diagnostik"}), "   ");
}

TEST(IvuSentenceChecks, ASaidLineIsCheckedInBothForms) {
    const IvuFactSheet sheet = checksSheet();
    const IvuPersona persona = IvuPersona::withId("plain");
    const auto& lexicons = IvuLocaleLexicon::byLocale();
    // The German line and its English form are checked separately, and here both pass.
    EXPECT_TRUE(IvuLocalBrain::passes(IvuSaid("Harbor hat 7 Befunde.", "Harbor has 7 findings.", AppLocale::de), sheet,
                                      persona, lexicons));
    // An exclamation in the German form fails even though the English form is calm.
    EXPECT_FALSE(IvuLocalBrain::passes(IvuSaid("Harbor hat 7 Befunde!", "Harbor has 7 findings.", AppLocale::de), sheet,
                                       persona, lexicons));
    // A count of 8 in the English form is ungrounded and fails, even though the German form says
    // 7.
    EXPECT_FALSE(IvuLocalBrain::passes(IvuSaid("Harbor hat 7 Befunde.", "Harbor has 8 findings.", AppLocale::de), sheet,
                                       persona, lexicons));
}

}  // namespace
}  // namespace ivukit
