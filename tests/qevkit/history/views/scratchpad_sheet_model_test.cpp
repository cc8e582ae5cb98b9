/*
 * Checks ScratchpadSheetModel::of, which turns the scratchpad text, the loading and saving flags,
 * an optional status line and a tone into display flags, a character-count label and status
 * styling. The first test runs a table of states through of and compares each flag. The second
 * checks the count label, and the status id and icon chosen by tone.
 */
#include <gtest/gtest.h>

#include "qevkit/history/views/scratchpad_sheet_model.h"

namespace {

using qevkit::history::ScratchpadSheetModel;
using qevkit::history::ScratchpadTone;

// Each row reads: text, loading, saving, status, then the five expected flags. Loading hides the
// status and empty state and disables editing. A status of only spaces and a newline counts as
// absent, so "Saved" is the only status expected to show. Whitespace-only or empty text shows the
// empty state and disables actions. Saving disables both the editor and the actions.
TEST(ScratchpadSheetModel, SectionsAndControlsFollowTheState) {
    struct Case {
        std::string text;
        bool loading, saving;
        std::optional<std::string> status;
        bool loadingShown, statusShown, emptyShown, editorEnabled, actions;
    };
    const Case cases[] = {
        {"note", true, false, std::string("x"), true, false, false, false, false},
        {"note", false, false, std::nullopt, false, false, false, true, true},
        {"note", false, false, std::string("Saved"), false, true, false, true, true},
        {"   \n", false, false, std::nullopt, false, false, true, true, false},
        {"", false, false, std::string("  \n"), false, false, true, true, false},
        {"note", false, true, std::nullopt, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto m = ScratchpadSheetModel::of(c.text, c.loading, c.saving, c.status, ScratchpadTone::neutral);
        EXPECT_EQ(m.showsLoading, c.loadingShown) << c.text;
        EXPECT_EQ(m.showsStatus, c.statusShown) << c.text;
        EXPECT_EQ(m.showsEmptyState, c.emptyShown) << c.text;
        EXPECT_EQ(m.editorEnabled, c.editorEnabled) << c.text;
        EXPECT_EQ(m.actionsEnabled, c.actions) << c.text;
        // Auto-copy is expected to follow the loading flag alone, whatever the other inputs are.
        EXPECT_EQ(m.autoCopyEnabled, !c.loading);
    }
}

// Counts are of visible characters, not bytes or code points: the two-byte é and a thumbs-up with
// a skin-tone modifier each count as one, and spaces count too. Zero and three take the plural
// label.
TEST(ScratchpadSheetModel, CountsEveryCharacterAndTonesTheStatus) {
    EXPECT_EQ(ScratchpadSheetModel::of("   ", false, false, {}, ScratchpadTone::neutral).characterCount,
              "3 characters");
    EXPECT_EQ(ScratchpadSheetModel::of("é", false, false, {}, ScratchpadTone::neutral).characterCount, "1 character");
    EXPECT_EQ(ScratchpadSheetModel::of("", false, false, {}, ScratchpadTone::neutral).characterCount, "0 characters");
    EXPECT_EQ(ScratchpadSheetModel::of("👍🏽", false, false, {}, ScratchpadTone::neutral).characterCount,
              "1 character");
    // No status text is passed, so the id and icon come from the tone alone, and error and success
    // give different ids.
    EXPECT_EQ(ScratchpadSheetModel::of("x", false, false, {}, ScratchpadTone::error).statusId,
              "kestrune-scratchpad-error");
    EXPECT_EQ(ScratchpadSheetModel::of("x", false, false, {}, ScratchpadTone::success).statusId,
              "kestrune-scratchpad-status");
    EXPECT_EQ(ScratchpadSheetModel::of("x", false, false, {}, ScratchpadTone::success).statusIcon, "checkmark.circle");
}

}  // namespace
