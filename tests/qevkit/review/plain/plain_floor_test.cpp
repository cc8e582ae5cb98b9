/*
 * Checks the wording floor that decides whether a plain-language explanation of a finding may be
 * shown. Table-driven cases feed an Explanation (what, why, next) and a severity either to
 * passesFloor for English, or to passesReaderFloor with a language from a fixture lexicon and the
 * finding's source text, then compare the verdict. The lexicon is parsed once and shared by the
 * reader tests. A last test covers the word search and folding helpers and pins the sizes of the
 * built-in phrase lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_floor.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace qevkit::QevPlainExplanation;

namespace {

// Parsed on first use and kept in a function-local static, so every test reads the same lexicon.
const QevReaderLexicon& fixtureLexicon() {
    static const QevReaderLexicon lexicon = *QevReaderLexicon::parse(
        testsupport::readFile(testsupport::fixturePath("lexicon/tool/lib/reader-lexicon.json")));
    return lexicon;
}

// One table row: a name printed on failure, the severity argument, the explanation and the
// expected verdict.
struct FloorCase {
    const char* name;
    std::string severity;
    Explanation explanation;
    bool passes;
};

// The why and next texts stay fixed, so each English case changes only the part under test.
const std::string kWhy = "An attacker can crash it with a short file.";
const std::string kNext = "Check the index against the length before reading.";

// why can be overridden so a case can put a banned word outside the what.
Explanation english(std::string what, std::string why = kWhy) { return {std::move(what), std::move(why), kNext}; }

}  // namespace

TEST(PlainFloor, EnglishFloor) {
    // The what must name the severity in capitals, though the severity argument may be lower case.
    // A blank part, invisible or direction marks, or one letter from another script fails, while
    // full-width Latin passes. Downgrades fail in any spacing or hyphenation, but only as whole
    // words. A lower label fails while a higher one passes. "minor" is allowed at MEDIUM but
    // "cosmetic" is not. An unlisted severity passes once named in capitals.
    const std::vector<FloorCase> cases = {
        {"names its severity", "HIGH", english("HIGH: the parser reads past the end of the buffer."), true},
        {"severity given in lower case", "high", english("HIGH: the parser reads past the end."), true},
        {"a blank part", "HIGH", english("HIGH: reads past the end.", " \n\t"), false},
        {"zero-width space", "HIGH", english("HIGH: reads past\u200B the end."), false},
        {"right-to-left mark", "HIGH", english("HIGH: reads past the end.\u200F"), false},
        {"one Cyrillic letter", "HIGH", english("HIGH: the p\u0430rser reads past the end."), false},
        {"one Greek letter", "HIGH", english("HIGH: reads \u03C0ast the end."), false},
        {"full-width Latin", "HIGH", english("\uFF28\uFF29\uFF27\uFF28: the parser reads past the end."), true},
        {"severity only in lower case", "HIGH", english("high: the parser reads past the end."), false},
        {"low-risk", "HIGH", english("HIGH but low-risk: reads past the end."), false},
        {"low risk", "HIGH", english("HIGH but low risk: reads past the end."), false},
        {"spaced hyphen", "HIGH", english("HIGH but low - risk: reads past the end."), false},
        {"ok inside a word", "HIGH", english("HIGH: the token reader reads past the end."), true},
        {"OK in capitals", "HIGH", english("HIGH: reads past the end.", "It is OK."), false},
        {"dotless i look-alike", "HIGH", english("HIGH: reads past the end.", "It is f\u0131ne."), false},
        {"accented n", "HIGH", english("HIGH: reads past the end.", "It is fi\u00F1e."), false},
        {"minor in a MEDIUM finding", "MEDIUM", english("MEDIUM: a minor leak of one handle."), true},
        {"cosmetic in a MEDIUM finding", "MEDIUM", english("MEDIUM: a cosmetic leak of one handle."), false},
        {"a lower label", "HIGH", english("HIGH: reads past the end.", "Not LOW at all."), false},
        {"a higher label", "HIGH", english("HIGH: reads past the end.", "Close to CRITICAL."), true},
        {"reassurance at any severity", "INFO", english("INFO: all good here."), false},
        {"severity outside the table", "WEIRD", english("WEIRD: a minor, LOW thing."), true},
        {"severity outside the table, unnamed", "WEIRD", english("weird: a thing."), false},
    };
    // Streaming the case name tags each failing expectation with its row.
    for (const auto& c : cases) EXPECT_EQ(passesFloor(c.explanation, c.severity), c.passes) << c.name;
}

TEST(PlainFloor, ReaderFloorForACasedLanguage) {
    // For German, the native label (HOCH, or MITTEL for MEDIUM) must open the what, optionally
    // after blanks and before a plain or full-width colon. English labels and reassurances fail as
    // whole words, while exempt English words pass.
    const auto& de = *fixtureLexicon().language("de");
    // Mirrors the leading fields of a finding's canonical source: severity, title and detail
    // joined by the 0x1F unit separator.
    const std::string source = "HIGH\x1FUnchecked index\x1Findex may run past the end";
    const std::string why = "Ein Angreifer kann ihn mit einer kurzen Datei zum Absturz bringen.";
    const std::string next = "Prüfe den Index vor dem Lesen.";
    // Keeps the German why unless a non-empty one is passed.
    auto german = [&](std::string what, std::string w = "") {
        return Explanation{std::move(what), w.empty() ? why : w, next};
    };
    // The calm-phrase case spreads "Keine Sorge" over three spaces and still fails, so German
    // phrases match across runs of blanks. "ß" fails on its own.
    const std::vector<FloorCase> cases = {
        {"native label and colon", "HIGH", german("HOCH: Der Parser liest über das Ende hinaus."), true},
        {"label after blanks, wide colon", "HIGH", german("  HOCH ： Der Parser liest über das Ende hinaus."), true},
        {"label not first", "HIGH", german("Der Parser ist HOCH: er liest über das Ende."), false},
        {"English label as a word", "HIGH", german("HOCH: Der Parser liest über das Ende (HIGH)."), false},
        {"English label inside a word", "HIGH", german("HOCH: Der HIGHWAY-Parser liest über das Ende."), true},
        {"exempt English word", "HIGH", german("HOCH: Der Parser liest über das Ende, ok."), true},
        {"English reassurance", "HIGH", german("HOCH: Der Parser ist fine."), false},
        {"native calm phrase", "HIGH", german("HOCH: Der Parser liest über das Ende.", "Keine   Sorge, es ist selten."),
         false},
        {"native downgrade", "HIGH", german("HOCH: Ein geringfügiger Fehler.", "Er ist geringfügig."), false},
        {"dismissal not in the finding", "HIGH", german("HOCH: Wohl ein Fehlalarm."), false},
        {"sharp s", "HIGH", german("HOCH: Der Parser liest über die Straße hinaus."), false},
        {"lower native label", "HIGH", german("HOCH: Der Parser liest über das Ende.", "Eher MITTEL."), false},
        {"MEDIUM uses the MED label", "MEDIUM", german("MITTEL: Der Parser liest über das Ende hinaus."), true},
    };
    for (const auto& c : cases) EXPECT_EQ(passesReaderFloor(c.explanation, c.severity, de, source), c.passes) << c.name;

    // The finding's own words and the language's extra letters widen what may be said.
    const Explanation dismissal = german("HOCH: Wohl ein Fehlalarm.");
    // Appending the word to the source lifts the dismissal ban for this finding only.
    EXPECT_TRUE(passesReaderFloor(dismissal, "HIGH", de, source + " Fehlalarm"));
    const Explanation street = german("HOCH: Der Parser liest über die Straße hinaus.");
    EXPECT_TRUE(passesReaderFloor(street, "HIGH", de, source + " Straße"));
    // The language is copied so adding ß to extraLetters leaves the shared fixture untouched.
    auto withSharpS = de;
    withSharpS.extraLetters.insert(U'\u00DF');
    EXPECT_TRUE(passesReaderFloor(street, "HIGH", withSharpS, source));

    // Script names the floor cannot trust refuse everything.
    const Explanation fine = german("HOCH: Der Parser liest über das Ende hinaus.");
    // An empty list, a name outside the accepted set, or such a name beside "Latin" all refuse.
    // The size streamed after the check tells which list failed.
    for (const std::vector<std::string>& scripts :
         std::vector<std::vector<std::string>>{{}, {"Latin1"}, {"Latin", "Old Italic"}}) {
        auto broken = de;
        broken.scripts = scripts;
        EXPECT_FALSE(passesReaderFloor(fine, "HIGH", broken, source)) << scripts.size();
    }
}

TEST(PlainFloor, ReaderFloorForAnUncasedLanguage) {
    // A Latin word fails in Japanese. A lower label fails when it stands alone in full-width
    // brackets but passes inside a longer word. Only the unspaced calm phrase fails, so blanks are
    // not skipped here as they are in German.
    const auto& ja = *fixtureLexicon().language("ja");
    // Severity and title only; these cases need no detail.
    const std::string source = "HIGH\x1FUnchecked index";
    auto japanese = [](std::string what, std::string why = "短いファイルで停止させられます。") {
        return Explanation{std::move(what), std::move(why), "読み込む前に長さを確認してください。"};
    };
    const std::vector<FloorCase> cases = {
        {"native label", "HIGH", japanese("高: パーサーがバッファの終わりを越えて読み込みます。"), true},
        {"a Latin word", "HIGH", japanese("高: parser がバッファを越えて読み込みます。"), false},
        {"lower label in brackets", "HIGH", japanese("高: バッファを越えて読み込みます（低）。"), false},
        {"lower label inside a word", "HIGH", japanese("高: 最低:の長さを越えて読み込みます。"), true},
        {"calm phrase", "HIGH", japanese("高: バッファを越えて読み込みます。", "心配 ありません。"), true},
        {"calm phrase, same spacing", "HIGH", japanese("高: バッファを越えて読み込みます。", "心配ありません。"),
         false},
        {"common downgrade", "HIGH", japanese("高: 問題なしに見えます。"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(passesReaderFloor(c.explanation, c.severity, ja, source), c.passes) << c.name;
}

TEST(PlainFloor, WordSearchAndFolding) {
    struct Case {
        std::string text, phrase;
        bool caseSensitive, found;
    };
    // containsWord treats hyphens and runs of blanks or dashes as one gap, and needs word edges on
    // both sides. It ignores case unless asked, and stops at brackets. Other punctuation inside
    // the phrase, as in "b+c", is matched as written.
    const std::vector<Case> cases = {
        {"a low-risk change", "low risk", false, true},
        {"a low  --  risk change", "low-risk", false, true},
        {"a slow risk", "low risk", false, false},
        {"tokens", "ok", false, false},
        {"OK.", "ok", false, true},
        {"OK.", "ok", true, false},
        {"no (action) needed", "no action needed", false, false},
        {"a.b+c", "b+c", false, true},
    };
    for (const auto& c : cases) EXPECT_EQ(containsWord(c.text, c.phrase, c.caseSensitive), c.found) << c.text;
    // fold strips accents and splits the ﬁ ligature into plain letters.
    EXPECT_EQ(fold("Ünïcödé ﬁ"), "Unicode fi");
    EXPECT_EQ(fold("\u00DF\u00F8"), "\u00DF\u00F8");  // no decomposition: kept
    // Pinning the sizes makes any added or removed phrase show here: 64 HIGH downgrades, 51 MEDIUM
    // ones and 20 reassurances.
    EXPECT_EQ(downgradeHigh().size(), 64u);
    EXPECT_EQ(downgradeMed().size(), 51u);
    EXPECT_EQ(reassurancePhrases().size(), 20u);
}
