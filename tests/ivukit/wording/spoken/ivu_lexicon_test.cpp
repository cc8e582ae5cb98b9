/*
 * Tests IvuLexicon, which respells brand words and the assistant's name into spoken forms, and
 * IvuSaid, which carries a shown text with its English form, a locale and an optional plain form.
 * The lexicon cases fix how respellings follow case and when the assistant's name is replaced. The
 * IvuSaid cases check when the locale and plain form collapse because forms coincide, and how
 * catalogue lines take tone variants and slot values from an EnglishFloor table.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/said/ivu_said.h"
#include "ivukit/wording/spoken/ivu_lexicon.h"

namespace ivukit {
namespace {

TEST(IvuLexicon, BrandWordsAndTheAssistantsSpokenName) {
    IvuLexicon lexicon;
    EXPECT_EQ(lexicon.spoken(""), "");
    // The respelling follows the source's case: lower case stays lower, an upper-case word gets a
    // capitalised respelling, and the hyphen in Ox-Trel becomes a space.
    EXPECT_EQ(lexicon.spoken("by zephraai"), "by zeff rah a i");
    EXPECT_EQ(lexicon.spoken("by ZEPHRAAI and Ox-Trel"), "by Zeff rah A I and Ox Trell");
    EXPECT_EQ(lexicon.spoken("Ask Ivu."), "Ask Ivu.");
    // The said form is trimmed before use. It replaces only the exact-case whole word, so "ivu"
    // and "Ivuna" stay, and a line that already holds the said form is left wholly unchanged.
    lexicon.setAssistantSaid("Ivu", std::string("  Eevoo "));
    EXPECT_EQ(lexicon.spoken("Ask Ivu."), "Ask Eevoo.");
    EXPECT_EQ(lexicon.spoken("ask ivu"), "ask ivu");
    EXPECT_EQ(lexicon.spoken("Ivuna"), "Ivuna");
    EXPECT_EQ(lexicon.spoken("Eevoo or Ivu"), "Eevoo or Ivu");
    // A blank said form clears the respelling.
    lexicon.setAssistantSaid("Ivu", std::string("   "));
    EXPECT_EQ(lexicon.spoken("Ask Ivu."), "Ask Ivu.");
    lexicon.setAssistantSaid("Ivu", std::string("Ivu"));
    EXPECT_EQ(lexicon.respellingTheAssistant("Ask Ivu."), "Ask Ivu.");
}

TEST(IvuSaid, TwoFormsAndTheirLanguage) {
    // Shown and English text are the same, so the requested locale drops to English and the value
    // counts as untranslated.
    const IvuSaid hola("Hola", "Hola", AppLocale::es);
    EXPECT_EQ(hola.locale(), AppLocale::en);
    EXPECT_FALSE(hola.isTranslated());
    // A plain form equal to the main pair is dropped; one that differs is kept.
    EXPECT_EQ(IvuSaid("a", "b", AppLocale::es, IvuSaid::Plain{"a", "b"}).plain(), std::nullopt);
    EXPECT_TRUE(IvuSaid("a", "b", AppLocale::es, IvuSaid::Plain{"a", "c"}).plain().has_value());
    EXPECT_EQ(IvuSaid("a", "b", AppLocale::es, IvuSaid::Plain{"p", "p"}).plainFallback()->locale(), AppLocale::en);
    // joined takes the translated part's locale; joining nothing gives empty English.
    EXPECT_EQ(IvuSaid::joined({IvuSaid("x"), IvuSaid("y", "z", AppLocale::es)}, " ").locale(), AppLocale::es);
    const IvuSaid empty = IvuSaid::joined({}, " ");
    EXPECT_EQ(empty.shown(), "");
    EXPECT_EQ(empty.locale(), AppLocale::en);
}

TEST(IvuSaid, CatalogueLinesCarryTheirEnglishAndPlainForms) {
    // The ~vibe key is k.line's variant for the vibe tone.
    qevkit::EnglishFloor::Table floor{
        {"k.line", "Hello {{name}}"}, {"k.line~vibe", "Yo {{name}}"}, {"k.slot", "{{x}}!"}};
    qevkit::L10n l10n(std::nullopt, floor, AppLocale::en);
    EXPECT_EQ(IvuSaid::catalogue("k.line", {{"name", "Ada"}}, {}, l10n, floor), IvuSaid("Hello Ada"));
    l10n.setTone(qevkit::Tone::vibe);
    const IvuSaid vibe = IvuSaid::catalogue("k.line", {{"name", "Ada"}}, {}, l10n, floor);
    EXPECT_EQ(vibe.shown(), "Yo Ada");
    EXPECT_EQ(vibe.english(), "Yo Ada");
    // Under vibe tone the plain form holds the base line, in both its shown and English fields.
    EXPECT_EQ(vibe.plain(), (IvuSaid::Plain{"Hello Ada", "Hello Ada"}));
    // A key the floor lacks: both forms alike, English.
    const IvuSaid missing = IvuSaid::catalogue("k.none", {}, {}, l10n, floor);
    EXPECT_EQ(missing.shown(), missing.english());
    EXPECT_EQ(missing.locale(), AppLocale::en);
    // A slot line's plain part flows into the plain form.
    l10n.setTone(qevkit::Tone::plain);
    // The slot value is an IvuSaid: its shown text fills the shown form and its plain part fills
    // the plain form.
    const IvuSaid slotted = IvuSaid::catalogue("k.slot", {}, {{"x", vibe}}, l10n, floor);
    EXPECT_EQ(slotted.shown(), "Yo Ada!");
    EXPECT_EQ(slotted.plain(), (IvuSaid::Plain{"Hello Ada!", "Hello Ada!"}));
}

}  // namespace
}  // namespace ivukit
