/*
 * Tests the wit gate, which vets joke clauses and thread clauses before they are spoken. Each
 * failure carries a rule id and a detail. Wit-clause rules come from one table that lists every
 * rule raised, in order, plus the first detail. Thread clauses take their limits from arguments.
 * `checkClauses` applies persona settings to a main clause and an optional joke. Broken patterns
 * fail closed, counting as a match. The remaining tests cover `jokeMayRide` and the sentence, word
 * and number helpers.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/gates/ivu_wit_gate.h"

namespace ivukit {
namespace {

using IvuWitGate::Context;
using Ids = std::vector<std::string>;

Ids witTestIds(const IvuWitGate::Verdict& verdict) {
    // Keeps rule ids in the order the rejections were raised.
    Ids ids;
    for (const auto& r : verdict.rejections) ids.push_back(r.ruleId);
    return ids;
}

TEST(IvuWitGate, EachWitRuleFromASmallTable) {
    struct Case {
        const char* wit;
        Ids rules;
        const char* firstDetail;
    };
    // Some texts raise several rules: "You" trips both second person and subject, and "2.5" trips
    // both digit and currency. "Everyone" is not a personal subject, and the ideographic full stop
    // ends a clause.
    const Case cases[] = {
        {"It shipped.", {}, nullptr},
        {"It shipped \U0001F680.", {"W-EMOJI"}, "emoji \"\U0001F680\""},
        {"It shipped!", {"W-EXCLAMATION"}, "exclamation mark"},
        {"You did it.", {"W-SECOND-PERSON", "W-SUBJECT"}, "second person \"You\""},
        {"It shipped 2.5 today.", {"W-DIGIT", "W-CURRENCY"}, "numeral(s) 2.5"},
        {"The user forgot.", {"W-SUBJECT"}, "personal subject \"the user\": \"The user forgot.\""},
        {"The.", {"W-SUBJECT"}, "determiner with no noun: \"The.\""},
        {"Nice one.", {}, nullptr},
        {"It is lowkey fine.", {"W-BANNED-PHRASE"}, "banned phrase \"lowkey\" (SOFT)"},
        {"It is a journey.", {"W-BANNED-PHRASE"}, "banned phrase \"journey\" (R5)"},
        {"That is lol.", {"W-REGISTER"}, "chat register \"lol\""},
        {"It. It. It. It.", {"W-SENTENCE-COUNT"}, "4 sentences (max 3)"},
        {"all good.", {"W-SENTENCE-FORM"}, "sentence does not open in upper case: \"all good.\""},
        {"All good", {"W-SENTENCE-FORM"}, "clause is not terminated: \"All good\""},
        {"All good\u3002", {}, nullptr},
        {"It is up?", {"W-INTERROGATIVE"}, "the wit clause asks a question"},
        {"It smells like the stock market.", {"W-REDLINE"}, "redline markets (\"stock\")"},
        {"Everyone knows the build broke.", {}, nullptr},
    };
    for (const Case& c : cases) {
        const auto verdict = IvuWitGate::checkWitClause(c.wit, Context{});
        EXPECT_EQ(witTestIds(verdict), c.rules) << c.wit;
        // The detail is checked only when a case gives one and there is a rejection.
        if (c.firstDetail && !verdict.rejections.empty()) {
            EXPECT_EQ(verdict.rejections[0].detail, c.firstDetail) << c.wit;
        }
    }
}

TEST(IvuWitGate, ThreadClausesKeepThePersonasCeilings) {
    // A whitespace-only clause raises only `W-EMPTY`.
    EXPECT_EQ(witTestIds(IvuWitGate::checkThreadClause("  ", 4, 30)), (Ids{"W-EMPTY"}));
    const auto questions = IvuWitGate::checkThreadClause("Is it up? Is it down?", 4, 30);
    // Two questions fail under these limits, while one question passes.
    ASSERT_EQ(witTestIds(questions), (Ids{"T-QUESTION-COUNT"}));
    EXPECT_EQ(questions.rejections[0].detail, "2 questions");
    EXPECT_TRUE(IvuWitGate::checkThreadClause("Is it up?", 4, 30).ok());
    // The third argument caps words per sentence: a six-word sentence fails with a cap of 5.
    const auto longOne = IvuWitGate::checkThreadClause("One two three four five six.", 4, 5);
    ASSERT_EQ(witTestIds(longOne), (Ids{"W-SENTENCE-LENGTH"}));
    EXPECT_EQ(longOne.rejections[0].detail, "6-word sentence (max 5): \"One two three four five six.\"");
    // The thread may say numbers and "you".
    EXPECT_TRUE(IvuWitGate::checkThreadClause("You have 3 findings.", 4, 30).ok());
}

TEST(IvuWitGate, PersonaRulesOnContractionsWitAndBannedPhrases) {
    IvuPersona strict = IvuPersona::withId("sentinel");
    strict.contractionsAllowed = false;
    // Straight and curly apostrophes both count as contractions.
    EXPECT_EQ(witTestIds(IvuWitGate::checkClauses("It don't stop.", std::nullopt, strict)), (Ids{"K-CONTRACTION"}));
    EXPECT_EQ(witTestIds(IvuWitGate::checkClauses("That\u2019s done.", std::nullopt, strict)), (Ids{"K-CONTRACTION"}));
    // A wit-free persona gets one rejection, whatever the wit says.
    EXPECT_EQ(witTestIds(IvuWitGate::checkClauses("Done.", std::string("you lol!"), strict)),
              (Ids{"K-WIT-NOT-ALLOWED"}));

    IvuPersona fresh = IvuPersona::withId("fresh");
    fresh.witAllowed = true;
    fresh.maxSentences = 4;
    fresh.extraBannedPhrases = {"no worries", "chill"};
    const auto verdict = IvuWitGate::checkClauses("No worries, chill.", std::string("It. It. It. It."), fresh);
    // Each extra banned phrase raises its own rejection. The joke stays capped at 3 sentences even
    // though this persona allows 4.
    EXPECT_EQ(witTestIds(verdict), (Ids{"W-BANNED-PHRASE", "W-BANNED-PHRASE", "W-SENTENCE-COUNT"}));
    EXPECT_EQ(verdict.rejections[2].detail, "4 sentences (max 3)");  // a joke keeps 3 whatever the persona
}

TEST(IvuWitGate, ABrokenPatternFailsClosed) {
    // A copy of the standard patterns with three invalid expressions.
    IvuWitGate::Patterns broken = IvuWitGate::Patterns::standard();
    broken.secondPerson = "(unclosed";
    broken.emoji = "[";
    broken.verbs = "(";
    const auto verdict = IvuWitGate::checkWitClause("Nice one.", Context{}, broken);
    // The broken second-person pattern counts as a match and raises both person rules, and the
    // broken emoji pattern raises its rule. The broken verbs pattern adds nothing to this text.
    ASSERT_EQ(witTestIds(verdict), (Ids{"W-SECOND-PERSON", "W-SUBJECT", "W-EMOJI"}));
    EXPECT_EQ(verdict.rejections[0].detail, "second person \"(pattern unavailable)\"");
    EXPECT_EQ(verdict.rejections[2].detail, "emoji pattern unavailable");
    // On an invalid pattern, `test` reports a match, `firstMatch` returns the unavailable marker
    // and `matches` returns nothing.
    EXPECT_TRUE(IvuWitGate::test("(", "anything", false));
    EXPECT_EQ(IvuWitGate::firstMatch("(", "anything", false), "(pattern unavailable)");
    EXPECT_TRUE(IvuWitGate::matches("(", "anything").empty());
}

TEST(IvuWitGate, AJokeRidesOnlyOnQuietFindings) {
    using K = IvuTemplateKind;
    // Counted findings let a joke ride only on a low-severity word after trimming; HIGH, empty and
    // missing severities are refused. Uncounted findings never allow one, and a clean review needs
    // no severity.
    EXPECT_TRUE(IvuWitGate::jokeMayRide(K::findingsCounted, std::string("medium")));
    EXPECT_TRUE(IvuWitGate::jokeMayRide(K::findingsCounted, std::string(" info ")));
    EXPECT_FALSE(IvuWitGate::jokeMayRide(K::findingsCounted, std::string("HIGH")));
    EXPECT_FALSE(IvuWitGate::jokeMayRide(K::findingsUncounted, std::string("")));
    EXPECT_FALSE(IvuWitGate::jokeMayRide(K::findingsCounted, std::nullopt));
    EXPECT_TRUE(IvuWitGate::jokeMayRide(K::completeClean, std::nullopt));
}

TEST(IvuWitGate, SentencesWordsAndNumbers) {
    // The splitter breaks at the decimal point, so "2.5" ends one sentence and starts the next.
    EXPECT_EQ(IvuWitGate::splitSentences("It shipped 2.5 today."), (Ids{"It shipped 2.", "5 today."}));
    EXPECT_EQ(IvuWitGate::words("it's a half-done job"), (Ids{"it's", "a", "half-done", "job"}));
    // Full-width digits come back as ASCII "12", and "3,5" stays one number.
    EXPECT_EQ(IvuWitGate::extractNumbers("\uFF11\uFF12 and 3,5"), (Ids{"12", "3,5"}));
}

}  // namespace
}  // namespace ivukit
