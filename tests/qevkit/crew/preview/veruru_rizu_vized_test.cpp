/*
 * Tests VeruruRizuVized, the crew preview. face turns a store reading, an optional company line, a
 * size and a reroll count into one of three faces: needsCompany, a drafted face flagged when it
 * comes from the file, or unreadable. toSave says whether that face should be written. It also
 * checks the initials shown for a name and the counts line built from localized labels.
 */
#include "qevkit/crew/preview/veruru_rizu_vized.h"

#include <gtest/gtest.h>

#include <limits>

namespace qevkit::crew {
namespace {

using Kind = VeruruRizuVized::Face::Kind;

const CrewCompanyLine kPreviewCompany{"Acme", "tools"};

// An unreadable reading also gets the notACrew reason, so the expected face can carry it.
CrewStore::Reading previewReading(CrewStore::Reading::Kind kind, Crew crew = {}) {
    CrewStore::Reading r;
    r.kind = kind;
    r.crew = std::move(crew);
    if (kind == CrewStore::Reading::Kind::unreadable)
        r.reason = CrewStore::Unreadable::of(CrewStore::Unreadable::Kind::notACrew);
    return r;
}

// A stored crew at the asked size with no rerolls is shown as is. Another size resizes it. Rerolls
// draft afresh with the stored reroll plus the count, wrapping at 32 bits: 7 + 1 gives 8, and 3 +
// the maximum gives 2.
TEST(VeruruRizuVizedTest, TheFaceOfEachReading) {
    using R = CrewStore::Reading::Kind;
    const auto& bank = CrewNameBank::standard();
    const Crew twenty = RivuveRizare::draft(kPreviewCompany, CrewSize::twenty, 7, bank).crew;
    const CrewStore::Reading onDisk = previewReading(R::read, twenty);
    const CrewStore::Reading absent = previewReading(R::absent);
    const CrewStore::Reading unreadable = previewReading(R::unreadable);
    const auto none = std::optional<CrewCompanyLine>();
    const std::uint32_t maxRerolls = std::numeric_limits<std::uint32_t>::max();
    Crew wrapped = twenty;
    wrapped.reroll = 3;

    struct Case {
        const char* name;
        CrewStore::Reading reading;
        std::optional<CrewCompanyLine> company;
        CrewSize size;
        std::uint32_t rerolls;
        VeruruRizuVized::Face face;
        bool saves;
    };
    // A face that differs from the file needs saving. No company with an absent file, a resize
    // without a company, or an unreadable file gives no draft.
    const Case cases[] = {
        {"nothing yet", absent, none, CrewSize::ten, 0, VeruruRizuVized::Face::needsCompany(), false},
        {"a fresh draft", absent, kPreviewCompany, CrewSize::ten, 0,
         VeruruRizuVized::Face::drafted(RivuveRizare::draft(kPreviewCompany, CrewSize::ten, 0, bank), false), true},
        {"the file as it is, no company needed", onDisk, none, CrewSize::twenty, 0,
         VeruruRizuVized::Face::drafted({twenty, {0, 20, 0, 0}, {}}, true), false},
        {"resized from the file", onDisk, kPreviewCompany, CrewSize::ten, 0,
         VeruruRizuVized::Face::drafted(RivuveRizare::resize(twenty, CrewSize::ten, kPreviewCompany, bank), true),
         true},
        {"resize needs the company", onDisk, none, CrewSize::ten, 0, VeruruRizuVized::Face::needsCompany(), false},
        {"a reroll drafts afresh", onDisk, kPreviewCompany, CrewSize::twenty, 1,
         VeruruRizuVized::Face::drafted(RivuveRizare::draft(kPreviewCompany, CrewSize::twenty, 8, bank), false), true},
        {"the reroll number wraps", previewReading(R::read, wrapped), kPreviewCompany, CrewSize::twenty, maxRerolls,
         VeruruRizuVized::Face::drafted(RivuveRizare::draft(kPreviewCompany, CrewSize::twenty, 2, bank), false), true},
        {"never over an unreadable file", unreadable, kPreviewCompany, CrewSize::ten, 3,
         VeruruRizuVized::Face::unreadable(unreadable.reason), false},
    };
    for (const Case& c : cases) {
        const VeruruRizuVized::Face face = VeruruRizuVized::face(c.reading, c.company, c.size, c.rerolls);
        EXPECT_EQ(face, c.face) << c.name;
        EXPECT_EQ(VeruruRizuVized::toSave(face, c.reading).has_value(), c.saves) << c.name;
    }
    // Resizing the stored twenty down to ten keeps ten and removes ten.
    EXPECT_EQ(VeruruRizuVized::face(onDisk, kPreviewCompany, CrewSize::ten, 0).draft.counts,
              (RivuveRizare::Counts{0, 10, 10, 0}));
}

// Initials take the first character of the first and last words and skip blanks. A base letter
// with its combining mark counts as one character. The full upper-case mapping turns the sharp s
// into two letters.
TEST(VeruruRizuVizedTest, Initials) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ada Lovelace", "AL"},
        {"ada de la cruz", "AC"},
        {"  Ada  ", "A"},
        {"   ", ""},
        {"", ""},
        {"\u00e9mile zola", "\u00c9Z"},    // a precomposed accent
        {"e\u0301mile zola", "E\u0301Z"},  // a base letter and a combining accent: one character
        {"\u00dfen x", "SSX"},             // full upper-case mapping
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(VeruruRizuVized::initials(name), expected) << name;
}

// Only nonzero counts appear, kept first, joined by a middle dot, with thousands grouped by the
// shared localization; all zeros give an empty line.
TEST(VeruruRizuVizedTest, CountsLineShowsOnlyWhatHappened) {
    const L10n& l10n = L10n::shared();
    EXPECT_EQ(VeruruRizuVized::counts(l10n, {10, 0, 0, 0}), "New: 10");
    EXPECT_EQ(VeruruRizuVized::counts(l10n, {0, 10, 10, 0}), "Kept: 10 \u00b7 Removed: 10");
    EXPECT_EQ(VeruruRizuVized::counts(l10n, {1200, 1, 0, 2}), "Kept: 1 \u00b7 New: 1,200 \u00b7 Not named: 2");
    EXPECT_EQ(VeruruRizuVized::counts(l10n, {}), "");
}

}  // namespace
}  // namespace qevkit::crew
