// The live board drawn offscreen from its model, found by object name.
#include <gtest/gtest.h>

#include <QLabel>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "support/test_clock.h"
#include "support/widget_render.h"
#include "vantorel/screens/live/live_view.h"

using qevkit::LiveBoardModel;
using qevkit::LiveLoadState;
using qevkit::LiveSession;
using vantorel::LiveRow;
using vantorel::LiveView;
using namespace std::chrono_literals;

namespace {

using testsupport::kNow;

LiveSession session(std::string id, std::string surface, bool active, bool unmeasured, std::int64_t touched,
                    std::string branch) {
    LiveSession s;
    s.id = id;
    s.surface = std::move(surface);
    s.project = "my app";
    s.cwd = "/home/dev/work/projects/clients/my app/src/parser";
    s.branch = std::move(branch);
    s.isActive = active;
    s.dirtyUnmeasured = unmeasured;
    s.filesTouched = touched;
    s.sessionShort = id.substr(0, 8);
    s.lastActivity = kNow - (active ? 90s : 3h);
    return s;
}

QString labelTextOf(QWidget* parent, const char* name) {
    auto* label = parent->findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
}

}  // namespace

// Three sessions, the first two active (the second with dirtiness unmeasured) and the third idle,
// plus one Cursor root that could not be read.
TEST(LiveView, DrawsItsModel) {
    const std::vector<LiveSession> sessions{
        session("5b7e2c41-8d3f", "Claude Code", true, false, 3, "feature/lexer"),
        session("0c1d2e3f4a5b", "Codex", true, true, 0, "main"),
        session("ses_6b1f0c2a", "OpenCode", false, true, 0, "-"),
    };
    const std::vector<qevkit::LiveScanReport::UnreadableRoot> unreadable{
        {"/home/dev/.cursor/projects", "Cursor", "Not a directory"}};
    LiveView board;
    // make takes the sessions, the unreadable roots, the load state and the time the ages are
    // measured from.
    board.setModel(LiveBoardModel::make(sessions, unreadable, LiveLoadState::ready, kNow));
    board.resize(420, 360);

    EXPECT_EQ(labelTextOf(&board, "live-active"), "at least 2 active");
    EXPECT_EQ(labelTextOf(&board, "live-models"), "2 models");
    EXPECT_EQ(labelTextOf(&board, "live-scope"), "partial view");
    auto* note = board.findChild<qevkitui::StatusNote*>("live-unreadable-note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->accessibleName(),
              "Could not read 1 location — Cursor. What runs there is unknown, so these counts are a floor.");
    EXPECT_EQ(note->iconView()->symbolName(), "eye.slash");
    EXPECT_TRUE(note->iconView()->hasGlyph());
    ASSERT_TRUE(board.findChild<QWidget*>("live-sessions"));
    EXPECT_FALSE(board.findChild<QWidget*>("live-empty"));

    // The loop pairs rows[i] with sessions[i], so it relies on rows being found in the order the
    // sessions were given.
    auto rows = board.findChildren<LiveRow*>("live-row");
    ASSERT_EQ(rows.size(), 3);
    struct Expected {
        QString branch, dirty, age;
    } expected[] = {
        {"feature/lexer", "3 dirty", "1m"}, {"main", "dirty: not measured", "1m"}, {"<none>", "<none>", "3h"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        LiveRow* row = rows[i];
        EXPECT_EQ(labelTextOf(row, "project"), "my app");
        EXPECT_EQ(labelTextOf(row, "branch"), expected[i].branch);
        EXPECT_EQ(labelTextOf(row, "age"), expected[i].age);
        auto* dirty = row->findChild<QWidget*>("dirty");
        EXPECT_EQ(dirty ? dirty->accessibleName() : QString("<none>"), expected[i].dirty);
        EXPECT_EQ(row->findChild<qevkitui::Badge*>("surface")->color(),
                  qevkit::Theme::surfaceColor(sessions[i].surface));
        EXPECT_EQ(row->findChild<QWidget*>("session-short")->accessibleName(),
                  QString::fromStdString(sessions[i].sessionShort));
        // Every symbol in a row must have a glyph; a failure names the symbol that lacks one.
        for (auto* symbol : row->findChildren<qevkitui::SymbolView*>())
            EXPECT_TRUE(symbol->hasGlyph()) << symbol->symbolName().toStdString();
    }
    // Colours of the dirty words: beacon for changes, the unverified colour when not measured.
    EXPECT_EQ(rows[0]->findChild<QWidget*>("dirty")->findChild<qevkitui::KitText*>("text")->textColor(),
              qevkitui::tokenColor(qevkit::Theme::beacon));
    EXPECT_EQ(rows[1]->findChild<QWidget*>("dirty")->findChild<qevkitui::KitText*>("text")->textColor(),
              qevkitui::tokenColor(qevkit::StateColor::unverified));

    // Only checks that rendering the board gives non-empty output.
    auto png = testsupport::renderToPng(board, "live_board");
    EXPECT_FALSE(png.empty());
}

// One board is reused for all three cases, so setModel must replace the previous placeholder: each
// case counts exactly one note, or two when a root was unreadable. Even in the error state,
// nothing found over one unreadable root yields the empty note with a hedged sentence.
TEST(LiveView, PlaceholdersBeforeAndWithoutSessions) {
    struct Case {
        LiveLoadState state;
        std::vector<qevkit::LiveScanReport::UnreadableRoot> unreadable;
        const char* shown;
        const char* icon;
        const char* text;
    } cases[] = {
        {LiveLoadState::loading, {}, "live-scanning", "hourglass", "Scanning local sessions…"},
        {LiveLoadState::ready, {}, "live-empty", "moon.zzz", "Quiet — no sessions in the active window."},
        {LiveLoadState::error,
         {{"/x", "Codex", "Not a directory"}},
         "live-empty",
         "questionmark.folder",
         "Nothing found in what we could read. That is not an all-clear."},
    };
    LiveView board;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        board.setModel(LiveBoardModel::make({}, c.unreadable, c.state, kNow));
        auto* note = board.findChild<qevkitui::StatusNote*>(c.shown);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->iconView()->symbolName(), c.icon);
        EXPECT_TRUE(note->iconView()->hasGlyph());
        EXPECT_EQ(note->accessibleName(), c.text);
        EXPECT_FALSE(board.findChild<QWidget*>("live-sessions"));
        EXPECT_EQ(labelTextOf(&board, "live-models"), "0 models");
        EXPECT_EQ(board.findChildren<qevkitui::StatusNote*>().size(), c.unreadable.empty() ? 1 : 2);
    }
}
