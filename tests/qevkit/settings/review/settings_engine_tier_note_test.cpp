/*
 * Checks the single line that sums up a tier write across the watched repositories. Each case
 * pairs a TierWriteResult and a root count with the exact expected note. The cases show that only
 * non-empty groups are named, in a fixed order, and each folder appears by its last path part.
 */
#include "qevkit/settings/review/settings_engine_tier_note.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"

namespace {

using qevkit::SettingsEngine::TierWriteResult;

TEST(SettingsEngineTierNote, EachOutcomeInOrderWithFolderNames) {
    // Each case carries a result built in field order: written, unchanged, keptCustom, noRouting,
    // refused.
    struct Case {
        const char* name;
        TierWriteResult result;
        std::size_t roots;
        std::string note;
    };
    const std::string linkReason = "it is a link, and links are never followed";
    const Case cases[] = {
        {"no roots", {}, 0, "No repo is watched yet — the choice is kept for the first one."},
        {"one of each but custom",
         {{"/w/alpha"}, {"/w/beta"}, {}, {"/w/gamma/"}, {}},
         3,
         "written to 1 repo · 1 already said so · 1 has no routing yet, so the next save writes the app’s: gamma"},
        {"none written, two custom, two refused",
         {{}, {}, {"/w/a", "/w/b"}, {}, {{"/w/c", linkReason}, {"/w/d", "it is not a JSON object"}}},
         4,
         "written to 0 repos · 2 keep their own routing: a, b · not written to c: " + linkReason +
             " · not written to d: it is not a JSON object"},
        {"many written, one custom",
         {{"/w/a", "/w/b"}, {"/w/c", "/w/d"}, {"/w/e"}, {"/w/f", "/w/g"}, {}},
         7,
         "written to 2 repos · 2 already said so · 1 keeps its own routing: e · 2 have no routing yet, so the next "
         "save writes the app’s: f, g"},
    };
    // The count reads "1 repo" or "N repos", and each refused root gets its own "not written to"
    // part carrying its reason.
    for (const auto& c : cases)
        EXPECT_EQ(qevkit::SettingsEngine::tierNote(c.result, c.roots, qevkit::L10n::shared()), c.note) << c.name;
}

}  // namespace
