// The live board's words and the model the board view draws.
#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/live/board/live_board_model.h"
#include "qevkit/live/board/live_scan_narration.h"
#include "support/live/livescan_test_support.h"

using livescantest::kNow;
using qevkit::LiveBoardModel;
using qevkit::LiveLoadState;
using qevkit::LiveSession;
using qevkit::Theme;
namespace N = qevkit::LiveScanNarration;
using Roots = N::UnreadableRoots;
using namespace std::chrono_literals;

namespace {

// Builds one unreadable root per surface name, with paths /r0, /r1 and so on in input order and
// the same reason for each. A repeated surface name stays a separate entry, so counts include it.
Roots roots(std::initializer_list<const char*> surfaces) {
    Roots out;
    int i = 0;
    for (const char* s : surfaces) out.push_back({"/r" + std::to_string(i++), s, "Not a directory"});
    return out;
}

// Makes a session in project "app" at /work/app whose id joins the surface with -on or -off, so
// two sessions with the same surface and activity share an id. The last activity is 90 s before
// kNow, which the row test expects to read as "1m".
LiveSession surfaceSession(std::string surface, bool active, bool unmeasured = false, std::int64_t touched = 0,
                           std::string branch = "main") {
    LiveSession s;
    s.id = surface + (active ? "-on" : "-off");
    s.surface = std::move(surface);
    s.project = "app";
    s.cwd = "/work/app";
    s.branch = std::move(branch);
    s.isActive = active;
    s.dirtyUnmeasured = unmeasured;
    s.filesTouched = touched;
    s.sessionShort = "5b7e2c41";
    s.lastActivity = kNow - 90s;
    return s;
}

}  // namespace

// The note counts every unreadable root but lists each surface once, in first-seen order: Codex,
// Cursor, Codex gives "3 locations — Codex, Cursor". An empty list gives no note and the quiet
// board. Any unreadable root turns the active count into a floor, "at least 2 active".
TEST(LiveScanNarration, SentencesOverUnreadableStores) {
    EXPECT_EQ(N::unreadableNote({}), std::nullopt);
    EXPECT_EQ(N::unreadableNote(roots({"Cursor"})),
              "Could not read 1 location — Cursor. What runs there is unknown, so these counts are a floor.");
    EXPECT_EQ(N::unreadableNote(roots({"Codex", "Cursor", "Codex"})),
              "Could not read 3 locations — Codex, Cursor. What runs there is unknown, so these counts are a floor.");
    EXPECT_EQ(N::emptyBoard({}), (N::EmptyBoard{"moon.zzz", "Quiet — no sessions in the active window."}));
    EXPECT_EQ(N::emptyBoard(roots({"Codex"})),
              (N::EmptyBoard{"questionmark.folder", "Nothing found in what we could read. That is not an all-clear."}));
    EXPECT_EQ(N::activeCount(2, {}), "2 active");
    EXPECT_EQ(N::activeCount(2, roots({"Codex"})), "at least 2 active");

    // Each row gives the active, alert and collision counts, the unreadable roots and the expected
    // help text. A negative alert count reads like zero, and the singular or plural follows each
    // count. Unreadable roots add "at least" before the active count and a count of unreadable
    // locations.
    struct Help {
        std::int64_t active, alerts, collisions;
        Roots unreadable;
        const char* text;
    } helps[] = {
        {0, 0, 0, {}, "Vantorel — quiet"},
        {0, -1, 0, {}, "Vantorel — quiet"},
        {2, 3, 1, {}, "Vantorel · 2 active · 1 collision · 3 alerts"},
        {1, 1, 2, {}, "Vantorel · 1 active · 2 collisions · 1 alert"},
        {1, 0, 0, roots({"A", "B"}), "Vantorel · at least 1 active · 2 locations unreadable"},
        {0, 0, 0, roots({"A"}), "Vantorel · 1 location unreadable"},
    };
    // The expected text is streamed on failure so the failing row is named.
    for (const auto& h : helps)
        EXPECT_EQ(N::statusItemHelp(h.active, h.alerts, h.collisions, h.unreadable), h.text) << h.text;
}

// Loading with no sessions shows the hourglass placeholder, while loading with sessions already
// listed shows the sessions. Ready and idle with nothing show the quiet placeholder. Unreadable
// roots switch the scope to "partial view" and the icon to the folder, even in the error state.
// Models count distinct surfaces among active sessions only: two active Codex sessions and one
// inactive Cursor session give "1 model".
TEST(LiveBoardModel, SummaryAndContent) {
    struct Case {
        const char* name;
        std::vector<LiveSession> sessions;
        Roots unreadable;
        LiveLoadState state;
        std::string summary;  // active phrase | models | scope
        LiveBoardModel::Content content;
        std::string placeholderIcon;
    } cases[] = {
        {"before the first scan",
         {},
         {},
         LiveLoadState::loading,
         "0 active|0 models|local surfaces",
         LiveBoardModel::Content::scanning,
         "hourglass"},
        {"a later scan keeps the list",
         {surfaceSession("Codex", true)},
         {},
         LiveLoadState::loading,
         "1 active|1 model|local surfaces",
         LiveBoardModel::Content::sessions,
         ""},
        {"quiet",
         {},
         {},
         LiveLoadState::ready,
         "0 active|0 models|local surfaces",
         LiveBoardModel::Content::empty,
         "moon.zzz"},
        {"idle",
         {},
         {},
         LiveLoadState::idle,
         "0 active|0 models|local surfaces",
         LiveBoardModel::Content::empty,
         "moon.zzz"},
        {"partial",
         {},
         roots({"Codex"}),
         LiveLoadState::error,
         "at least 0 active|0 models|partial view",
         LiveBoardModel::Content::empty,
         "questionmark.folder"},
        {"models are distinct surfaces of active sessions",
         {surfaceSession("Codex", true), surfaceSession("Codex", true), surfaceSession("Cursor", false)},
         {},
         LiveLoadState::ready,
         "2 active|1 model|local surfaces",
         LiveBoardModel::Content::sessions,
         ""},
        {"two models",
         {surfaceSession("Codex", true), surfaceSession("Gemini", true)},
         {},
         LiveLoadState::ready,
         "2 active|2 models|local surfaces",
         LiveBoardModel::Content::sessions,
         ""},
    };
    for (const auto& c : cases) {
        auto m = LiveBoardModel::make(c.sessions, c.unreadable, c.state, kNow);
        // Joined with "|" so one comparison covers the active phrase, the models text and the
        // scope word.
        EXPECT_EQ(m.activePhrase + "|" + m.modelsText + "|" + m.scopeWord, c.summary) << c.name;
        EXPECT_EQ(m.content, c.content) << c.name;
        // An absent placeholder compares as an empty icon, which the cases that list sessions
        // expect.
        EXPECT_EQ(m.placeholder ? m.placeholder->icon : "", c.placeholderIcon) << c.name;
        EXPECT_EQ(m.rows.size(), c.sessions.size()) << c.name;
        // An unreadable note must exist exactly when some root was unreadable, whatever the load
        // state.
        EXPECT_EQ(m.unreadableNote.has_value(), !c.unreadable.empty()) << c.name;
    }
    // The placeholder's text and the unreadable note's icon and tint are checked once, outside the
    // table.
    auto scanning = LiveBoardModel::make({}, {}, LiveLoadState::loading, kNow);
    EXPECT_EQ(scanning.placeholder->text, "Scanning local sessions…");
    auto partial = LiveBoardModel::make({}, roots({"Cursor"}), LiveLoadState::ready, kNow);
    EXPECT_EQ(partial.unreadableNote->icon, "eye.slash");
    EXPECT_EQ(partial.unreadableNote->tint, Theme::beacon);
}

// A branch of "-" or "" shows no branch. An inactive session shows no dirty word or colour even
// when unmeasured. An active session says "dirty: not measured" when unmeasured, and otherwise "N
// dirty", tinted beacon only for a nonzero count: 3 is beacon, 0 is the secondary label colour.
TEST(LiveBoardModel, Rows) {
    struct Case {
        LiveSession session;
        std::optional<std::string> branch, dirtyWord;
        std::optional<qevkit::ColorToken> dirtyColor;
    } cases[] = {
        {surfaceSession("Codex", true, true), "main", "dirty: not measured", qevkit::StateColor::unverified},
        {surfaceSession("Codex", true, false, 0), "main", "0 dirty", qevkit::SystemColor::secondaryLabel},
        {surfaceSession("Codex", true, false, 3, "-"), std::nullopt, "3 dirty", Theme::beacon},
        {surfaceSession("Codex", false, true, 0, ""), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = LiveBoardModel::row(c.session, kNow);
        EXPECT_EQ(r.branch, c.branch);
        EXPECT_EQ(r.dirtyWord, c.dirtyWord);
        EXPECT_EQ(r.dirtyColor, c.dirtyColor);
        // Every session was last active 90 s before kNow, which reads as "1m"; the age is primary
        // only for active sessions.
        EXPECT_EQ(r.age, "1m");
        EXPECT_EQ(r.agePrimary, c.session.isActive);
        // An active dot uses the signal colour; an inactive one uses the same half-transparent
        // gray for both colour variants.
        EXPECT_EQ(r.dotColor, c.session.isActive ? Theme::signal
                                                 : (qevkit::ColorToken{qevkit::Rgba::fromHex(0x8E8E93, 0.5),
                                                                       qevkit::Rgba::fromHex(0x8E8E93, 0.5)}));
        EXPECT_EQ(r.sessionShort, "5b7e2c41");
        EXPECT_EQ(r.cwd, "/work/app");
        EXPECT_EQ(r.surfaceColor, Theme::surfaceColor("Codex"));
    }
}
