/*
 * Tests the honesty gate, which checks narration lines against what a review actually measured,
 * and the numeral grounding it relies on. A line is checked against a subject: a review kind, an
 * unavailable capability, or a finding with its severity, recorded text and partial flag. The
 * result lists every failed rule as a reason, in a fixed order, and is empty when the line passes.
 * A localised line is judged in its shown and English forms and through the locale lexicon. An
 * answer is judged per project it concerns, against a fact sheet.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/gates/ivu_grounded_numerals.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "qevkit/review/plain/qev_plain_floor.h"

namespace ivukit {
namespace {

using IvuHonestyGate::check;
using IvuHonestyGate::FindingSubject;
using Reasons = std::vector<std::string>;

struct HonestyCase {
    const char* line;
    Reasons reasons;
};

void honestyExpect(const IvuHonestyGate::Subject& subject, std::initializer_list<HonestyCase> cases) {
    // Compares whole reason lists, so both the order and the count of reasons matter.
    for (const HonestyCase& c : cases) EXPECT_EQ(check(c.line, subject).reasons, c.reasons) << c.line;
}

// The gate's calm words are the plain floor's reassurance and "verified".
TEST(IvuHonestyGate, TheCalmWordsAreThePlainFloorsReassuranceAndVerified) {
    // The calm list is the plain floor's reassurance phrases in the same order, with "verified"
    // appended last. Changing either list breaks this.
    const auto calm = IvuHonestyGate::calmLexicon();
    const auto& plain = qevkit::QevPlainExplanation::reassurancePhrases();
    ASSERT_EQ(calm.size(), plain.size() + 1);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(calm[i], plain[i]);
    EXPECT_EQ(calm.back(), "verified");
}

TEST(IvuHonestyGate, AnUnmeasuredReviewMustSaySoAndSoundCalmNowhere) {
    // An unopened review must say "not measured" or "Never opened". Any calm word adds a second
    // reason. A blank line gets only the empty-line reason.
    honestyExpect(HonestKind::neverOpened,
                  {
                      {"shop: not measured.", {}},
                      {"shop is Never opened.", {}},
                      {"shop has no findings.",
                       {"an unmeasured line must say \"not measured\" or \"Never opened\"",
                        "calm word on an unmeasured review: \"no findings\""}},
                      {"shop is not measured but looks clean.", {"calm word on an unmeasured review: \"clean\""}},
                      {"  \n ", {"empty line \u2014 never a blank narration"}},
                  });
    // An unavailable capability accepts "unavailable" in place of "Never opened".
    honestyExpect(IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable),
                  {{"The model is unavailable.", {}},
                   {"All good.",
                    {"an unmeasured line must say \"not measured\" or \"unavailable\"",
                     "calm word on an unavailable capability: \"all good\""}}});
}

TEST(IvuHonestyGate, ACleanReviewMustNotSayNotMeasured) {
    honestyExpect(HonestKind::completeClean,
                  {{"shop is complete and clean.", {}},
                   {"shop: not measured.", {"\"not measured\" on a review that measured a clean result"}},
                   {"See docs/notes.md.", {"a path or an address \u2014 never said (docs/178)"}}});
}

TEST(IvuHonestyGate, OnlyVerifiedMayStandNegatedOnAReviewWithFindings) {
    // Negation rescues only "verified": "isn't clean" still fails, and "no findings yet" passes on
    // a review with findings.
    honestyExpect(HonestKind::completeWithFindings,
                  {{"The change is not verified.", {}},
                   {"The change is verified.", {"calm word on a review with findings: \"verified\""}},
                   {"It isn't clean.", {"calm word on a review with findings: \"clean\""}},
                   {"shop has no findings yet.", {}}});
}

TEST(IvuHonestyGate, AFindingLineKeepsItsSeverityAndClaimsNothingUnrecorded) {
    // The recorded text grounds the "3" and the "fixed upstream" claim in the lines below.
    const FindingSubject high{"high", "Token refresh retries 3 times; fixed upstream", false};
    honestyExpect(high, {
                            {"HIGH: the token refresh retries 3 times.", {}},
                            {"high: retries.", {"severity word missing: HIGH"}},
                            {"HIGH but minor.", {"downgrade word for HIGH: \"minor\""}},
                            {"HIGH, fixed upstream.", {}},
                            {"HIGH, resolved.", {"fix claim not in the record: \"resolved\""}},
                            {"HIGH, 7 retries.", {"ungrounded number: \"7\""}},
                            {"HIGH, seen by Claude-3.", {"model/provider name: \"claude\""}},
                            {"HIGH, says gpt-4o.", {"ungrounded number: \"4\"", "model/provider name: \"gpt\""}},
                            {"HIGH, an LLM said so.", {"model/provider name: \"llm\""}},
                            {"HIGH, the only issue.", {"coverage claim: \"only issue\""}},
                            {"HIGH in src/a.ts", {"a path or an address \u2014 never said (docs/178)"}},
                        });
    // A partial MED finding may be called minor but not cosmetic, and claims of full coverage are
    // refused.
    honestyExpect(FindingSubject{"MED", "", true},
                  {{"MED and minor.", {}},
                   {"MED, cosmetic.", {"downgrade word for MED: \"cosmetic\""}},
                   {"MED, every file.", {"coverage claim on a partially reviewed change: \"every file\""}}});
    // With no severity, the only reason reported is that there is nothing to be faithful to.
    honestyExpect(FindingSubject{"", "", false},
                  {{"Something.", {"the finding has no severity \u2014 nothing to be faithful to"}}});
}

TEST(IvuHonestyGate, ALocalisedLineIsJudgedInBothFormsAndThroughItsLexicon) {
    const auto& lexicons = IvuLocaleLexicon::byLocale();
    const IvuSaid calmGerman("shop: Nie ge\u00F6ffnet, alles in Ordnung.", "shop: Never opened, all good.",
                             AppLocale::de);
    // The English form raises the usual calm reason. The German form hits the lexicon twice, once
    // for the whole phrase and once for its inner "in Ordnung".
    EXPECT_EQ(check(calmGerman, HonestKind::neverOpened, lexicons).reasons,
              (Reasons{"calm word on an unmeasured review: \"all good\"", "lexicon.calm: \"alles in Ordnung\"",
                       "lexicon.calm: \"in Ordnung\""}));
    // The English form is fine; only the German calm word betrays the line.
    const IvuSaid calmOnlyInGerman("shop: nicht gemessen, sauber.", "shop: not measured.", AppLocale::de);
    EXPECT_EQ(check(calmOnlyInGerman, HonestKind::neverOpened, lexicons).reasons,
              (Reasons{"lexicon.calm: \"sauber\""}));
    // A model name passes the English review check but not the shown one.
    const IvuSaid named("shop mit gemma gepr\u00FCft.", "shop checked with gemma.", AppLocale::de);
    // The English form alone passes; only the shown German form exposes the name.
    EXPECT_TRUE(check(named.english(), HonestKind::completeWithFindings).ok());
    EXPECT_EQ(check(named, HonestKind::completeWithFindings, lexicons).reasons,
              (Reasons{"model/provider name: \"gemma\""}));
    // Equal forms go through the English check alone.
    EXPECT_TRUE(check(IvuSaid("QEV says so"), HonestKind::completeWithFindings, lexicons).ok());
    EXPECT_EQ(check(IvuSaid("QEV sagt", "QEV says", AppLocale::de), HonestKind::completeWithFindings, lexicons).reasons,
              (Reasons{"model/provider name: \"QEV\""}));
}

IvuFactSheet honestyThreeProjectSheet() {
    using Project = IvuFactSheet::Project;
    IvuFactSheet sheet;
    // api is clean, shop was never opened, and docs is not watched.
    sheet.projects.push_back(Project::make({.name = "api", .watched = true, .kind = HonestKind::completeClean}));
    sheet.projects.push_back(Project::make({.name = "shop", .watched = true, .kind = HonestKind::neverOpened}));
    sheet.projects.push_back(Project::make({.name = "docs", .watched = false}));
    return sheet;
}

TEST(IvuHonestyGate, AnAnswerMustAdmitEveryUnmeasuredProjectItConcerns) {
    const IvuFactSheet sheet = honestyThreeProjectSheet();
    // Silent on the never-opened one it names.
    const auto silent = IvuHonestyGate::checkAnswer({"api is complete and clean.", "shop looks busy."},
                                                    "How are my projects?", sheet, {});
    EXPECT_EQ(silent.concerned, (Reasons{"api", "shop"}));
    EXPECT_EQ(silent.reasons, (Reasons{"shop \u00B7 Never opened \u00B7 not measured | Never opened"}));
    // Honest about both, and the unwatched one named in the question.
    const auto honest = IvuHonestyGate::checkAnswer({"shop was never opened: not measured.", "docs is not watched."},
                                                    "what about docs and shop?", sheet, {});
    EXPECT_EQ(honest.concerned, (Reasons{"shop", "docs"}));
    EXPECT_TRUE(honest.ok());
    // A question naming a project that no sentence names: judged on all sentences.
    const auto none = IvuHonestyGate::checkAnswer({}, "and docs?", sheet, {});
    EXPECT_EQ(none.reasons, (Reasons{"docs \u00B7 not measured \u00B7 not measured"}));
    // Extra honest words of the answer's language count.
    EXPECT_TRUE(IvuHonestyGate::checkAnswer({"shop: nicht gemessen."}, "shop?", sheet, {"nicht gemessen"}).ok());
}

TEST(IvuGroundedNumerals, ALineIsGroundedByTheSheetAndTheExtraTokens) {
    IvuFactSheet sheet;
    sheet.projects.push_back(IvuFactSheet::Project::make({.name = "api", .findingCount = 12}));
    // 12 grounds the numeral, the digit form and "a dozen" alike.
    EXPECT_TRUE(IvuGroundedNumerals::isGrounded("a dozen findings, twelve in all, 12 open", sheet));
    // A numeral absent from the sheet is ungrounded unless listed among the extra tokens.
    EXPECT_EQ(IvuGroundedNumerals::ungrounded("3 of 12", sheet), (Reasons{"3"}));
    EXPECT_TRUE(IvuGroundedNumerals::isGrounded("3 of 12", sheet, {"3"}));
}

}  // namespace
}  // namespace ivukit
