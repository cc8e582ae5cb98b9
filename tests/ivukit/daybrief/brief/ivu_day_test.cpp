/*
 * Tests the day brief built from a daily note in a vault and a directive board read from a lane
 * bus. It covers how the note is read up to a byte cap, which index lines it yields, and how the
 * note, directives and radar sections, the ask and the closing line are worded. Hand-built rows
 * and days exercise the wording, while DayFolders writes real files under the test environment and
 * reads them at the fixed test time in UTC.
 */
#include "ivukit/daybrief/brief/ivu_day.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

namespace Board = qevkit::DirectiveBoard;
using ivukit::IvuDay;
using testsupport::writeFile;

// Shared localization used for every wording check; the expected texts are English.
const qevkit::L10n& dayWords() { return qevkit::L10n::shared(); }

// Builds a row with kind fix and stage issued by default; a loud mark is attached only when one is
// given, with empty details.
Board::Row dayRow(std::string id, std::string title, std::string lane, std::string kind = "fix",
                  std::optional<Board::Loud::Kind> loud = std::nullopt, Board::Stage stage = Board::Stage::issued) {
    Board::Row row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.lane = std::move(lane);
    row.kind = std::move(kind);
    row.stage = stage;
    if (loud) row.loud = Board::Loud{*loud, {}};
    return row;
}

// Builds a day straight from a note and an optional board reading, touching no files.
IvuDay dayOf(IvuDay::Note note, std::optional<Board::Reading> board) {
    return IvuDay{"2026-12-14", std::move(note), std::move(board)};
}

// A successfully read note with one index line, unless other lines are given.
IvuDay::Note readNote(std::vector<std::string> lines = {"Shipped the parser"}) {
    return {IvuDay::Note::Kind::read, std::move(lines)};
}

std::vector<std::string> dayIds(const std::vector<IvuDay::Line>& lines) {
    std::vector<std::string> ids;
    for (const auto& l : lines) ids.push_back(l.id);
    return ids;
}

// The vault lives under the test root and the lane bus under the test home; read() uses the fixed
// test time in UTC.
struct DayFolders {
    std::string vault = testsupport::TestEnv::current().root + "/vault";
    std::string bus = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    qevkit::TimePoint now = testsupport::kNow;
    IvuDay read() const { return IvuDay::read(now, "UTC", vault, bus); }
    // Calls read() to learn the day, so the note's file name follows the same date the day uses.
    std::string notePath() const { return vault + "/daily/" + read().day + ".md"; }
    // Writes the directive as JSON front matter between dashed lines followed by a body, stamping
    // the schema field onto whatever front matter is given.
    void directive(const std::string& id, nlohmann::json front) const {
        front["schema"] = "vl.directive/1";
        writeFile(bus + "/.autonomous/directives/" + id + ".md", "---\n" + front.dump() + "\n---\nbody\n");
    }
};

}  // namespace

TEST(IvuDay, TheNoteIsReadUpToItsCap) {
    DayFolders folders;
    // With no files the day string is ten characters, the note is not written, the board reads as
    // nothing issued, and the closing is the unread one, marked unmeasured.
    const IvuDay none = folders.read();
    EXPECT_EQ(none.day.size(), 10u);
    EXPECT_EQ(none.note.kind, IvuDay::Note::Kind::notWritten);
    EXPECT_EQ(none.board, std::optional<Board::Reading>(Board::NothingIssued{}));
    EXPECT_EQ(dayIds(none.noteSection(dayWords()).lines), std::vector<std::string>{"note.notWritten"});
    EXPECT_EQ(none.closing(dayWords()).id, "close.unread");
    EXPECT_TRUE(none.closing(dayWords()).unmeasured);

    const std::string head = "## Index\n- Reviewed alpha\n";
    // Padding fills the file to exactly noteMaxBytes, which still reads; one more byte makes the
    // note unreadable.
    std::string exact = head + std::string(IvuDay::noteMaxBytes - head.size(), 'x');
    writeFile(folders.notePath(), exact);
    const IvuDay full = folders.read();
    EXPECT_EQ(full.note, (IvuDay::Note{IvuDay::Note::Kind::read, {"Reviewed alpha"}}));
    EXPECT_EQ(full.closing(dayWords()).id, "close.calm");

    writeFile(folders.notePath(), exact + "x");
    EXPECT_EQ(folders.read().note.kind, IvuDay::Note::Kind::unreadable);
    // A byte that is invalid in UTF-8 also makes the note unreadable.
    writeFile(folders.notePath(), head + "\xFF\n");
    EXPECT_EQ(folders.read().note.kind, IvuDay::Note::Kind::unreadable);
    std::filesystem::remove(folders.notePath());
    writeFile(folders.vault + "/elsewhere.md", head);
    // A symlink at the note's path is unreadable even though its target is a valid note.
    std::filesystem::create_symlink(folders.vault + "/elsewhere.md", folders.notePath());
    const IvuDay linked = folders.read();
    EXPECT_EQ(linked.note.kind, IvuDay::Note::Kind::unreadable);
    EXPECT_EQ(dayIds(linked.noteSection(dayWords()).lines), std::vector<std::string>{"note.unreadable"});
}

TEST(IvuDay, IndexLinesAreTheFirstSectionsItems) {
    // Only items under the first level-two Index heading count, ending at the next heading. A dash
    // followed by a tab, prose and blank items are skipped, and text from an em dash on is cut. A
    // wiki link keeps what follows its first bar, an empty label keeps the inner text, and an
    // unclosed link stays raw.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"no heading\n- item", {}},
        {"- before\n## Index", {}},
        {"### Deeper\n- not counted\n", {}},
        {"## Index\n- Fixed the cache \u2014 [[#Cache]]\n-  \n- [[notes/alpha|Alpha]] shipped\n## Next\n- after",
         {"Fixed the cache", "Alpha shipped"}},
        {"## Index\nprose\n-\ttab\n- [[alpha]] and [[a|b|c]]\n", {"alpha and b|c"}},
        {"## Index\n- open [[link without end\n", {"open [[link without end"}},
        {"## Index\n- [[|]] empty\n- [[||]]\n", {"| empty", "|"}},
    };
    for (const auto& c : cases) EXPECT_EQ(IvuDay::indexLines(c.text), c.lines) << c.text;
    EXPECT_EQ(IvuDay::plainLinks("[[a]] then [[b|B]]"), "a then B");
}

TEST(IvuDay, DirectivesAndRadarSections) {
    using Loud = Board::Loud::Kind;
    std::vector<Board::Row> five;
    for (int i = 1; i <= 5; ++i) five.push_back(dayRow("d" + std::to_string(i), "Fix " + std::to_string(i), "alpha"));
    // Five open fix rows plus one loud row already fixed; only the five count as open.
    five.push_back(dayRow("done", "Closed", "alpha", "fix", Loud::notReviewing, Board::Stage::fixed));
    const IvuDay busy = dayOf(readNote(), Board::Rows{five});
    const auto directives = busy.directivesSection(dayWords());
    // After the count at most three rows are listed and the rest fold into a more line: 5 open, 3
    // listed, 2 more.
    EXPECT_EQ(dayIds(directives.lines),
              (std::vector<std::string>{"dir.count", "dir.d1", "dir.d2", "dir.d3", "dir.more"}));
    EXPECT_EQ(directives.lines[0].text, "Open: 5");
    EXPECT_EQ(directives.lines[1].text, "Fix 1 \u00B7 alpha");
    EXPECT_EQ(directives.lines[4].text, "and 2 more");
    // A closed loud row is never the ask.
    EXPECT_FALSE(busy.ask(dayWords()));
    EXPECT_EQ(busy.closing(dayWords()).id, "close.calm");

    // Cut to three rows: a missing title leaves just the lane, with no lane either the text is
    // empty, and three rows need no more line.
    five.resize(3);
    five[1].title.clear();
    five[2].title.clear();
    five[2].lane.clear();
    const auto three = dayOf(readNote(), Board::Rows{five}).directivesSection(dayWords());
    EXPECT_EQ(dayIds(three.lines), (std::vector<std::string>{"dir.count", "dir.d1", "dir.d2", "dir.d3"}));
    EXPECT_EQ(three.lines[2].text, "alpha");
    EXPECT_EQ(three.lines[3].text, "");

    // Radar rows never count as open directives. A known title key and its English wording both
    // turn into a sentence that names the lane, and radar rows past the third fold into a more
    // line.
    std::vector<Board::Row> radar;
    for (int i = 0; i < 4; ++i)
        radar.push_back(dayRow("r" + std::to_string(i), "radar.title.stuck", "lane" + std::to_string(i), "radar"));
    radar[1].title = "Radar: the same call keeps failing the same way";
    const IvuDay radarOnly = dayOf(readNote(), Board::Rows{radar});
    EXPECT_EQ(dayIds(radarOnly.directivesSection(dayWords()).lines), std::vector<std::string>{"dir.noneOpen"});
    const auto seen = radarOnly.radarSection(dayWords());
    EXPECT_EQ(dayIds(seen.lines), (std::vector<std::string>{"radar.0", "radar.1", "radar.2", "radar.more"}));
    EXPECT_EQ(seen.lines[0].text,
              "lane0 has made no progress for a while. Its agent has the directive; I'm telling you so you know.");
    EXPECT_EQ(seen.lines[1].text,
              "lane1 keeps repeating the same step. Its agent has the directive; I'm telling you so you know.");
    EXPECT_EQ(seen.lines[3].text, "and 1 more");

    const IvuDay quiet = dayOf(readNote(), Board::NothingIssued{});
    EXPECT_EQ(dayIds(quiet.directivesSection(dayWords()).lines), std::vector<std::string>{"dir.none"});
    EXPECT_EQ(dayIds(quiet.radarSection(dayWords()).lines), std::vector<std::string>{"radar.none"});
    EXPECT_EQ(quiet.closing(dayWords()).id, "close.calm");

    // A board that is unreadable and one that is missing both give three sections, with unreadable
    // directive and radar lines and an unread closing.
    for (const IvuDay& unread : {dayOf(readNote(), Board::Unreadable{"/x"}), dayOf(readNote(), std::nullopt)}) {
        const auto sections = unread.sections(dayWords());
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(dayIds(sections[1].lines), std::vector<std::string>{"dir.unreadable"});
        EXPECT_EQ(dayIds(sections[2].lines), std::vector<std::string>{"radar.unreadable"});
        EXPECT_TRUE(sections[1].lines[0].unmeasured);
        EXPECT_EQ(unread.closing(dayWords()).id, "close.unread");
    }
    // A read note with no index lines still counts as read.
    const IvuDay emptyNote = dayOf(readNote({}), Board::NothingIssued{});
    EXPECT_EQ(dayIds(emptyNote.noteSection(dayWords()).lines), std::vector<std::string>{"note.empty"});
    EXPECT_EQ(emptyNote.closing(dayWords()).id, "close.calm");
}

TEST(IvuDay, TheAskIsTheFirstOpenLoudRow) {
    using Loud = Board::Loud::Kind;
    // The acknowledged row is closed and the quiet row has no loud mark, so the delivered radar
    // row is the first open loud row, and its title is used as given.
    const std::vector<Board::Row> rows = {
        dayRow("closed", "Closed", "alpha", "fix", Loud::notReviewing, Board::Stage::acknowledged),
        dayRow("quiet", "Quiet", "alpha"),
        dayRow("radar1", "radar.title.looping", "beta", "radar", Loud::stoppedWithOpenHigh, Board::Stage::delivered),
        dayRow("late", "", "gamma", "fix", Loud::deliveredToNobody),
    };
    const IvuDay day = dayOf({IvuDay::Note::Kind::notWritten, {}}, Board::Rows{rows});
    const auto ask = day.ask(dayWords());
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->id, "ask.radar1");
    EXPECT_EQ(ask->text,
              "radar.title.looping — its agent stopped with a serious finding still open. Decide who takes it.");
    EXPECT_EQ(day.closing(dayWords()), *ask);  // the ask closes even an unread note

    // With an empty title the ask names the lane instead.
    const IvuDay lateOnly = dayOf(readNote(), Board::Rows{{rows[3]}});
    EXPECT_EQ(lateOnly.ask(dayWords())->text, "gamma — issued, and no agent has picked it up. Decide who takes it.");
}

// Directives written as real files under the lane bus: five fix rows and one radar row read back
// as five open directives and one radar condition.
TEST(IvuDay, ARealBoardWithFiveOpenDirectivesAndARadarCondition) {
    DayFolders folders;
    for (int i = 1; i <= 5; ++i)
        folders.directive("vld-000000000000000" + std::to_string(i),
                          {{"title", "Fix " + std::to_string(i)}, {"lane", "alpha"}, {"kind", "fix"}});
    folders.directive("vld-0000000000000009", {{"title", "radar.title.stuck"}, {"lane", "beta"}, {"kind", "radar"}});
    const IvuDay day = folders.read();
    ASSERT_TRUE(day.board && std::holds_alternative<Board::Rows>(*day.board));
    EXPECT_EQ(day.openDirectives().size(), 5u);
    EXPECT_EQ(day.radarConditions().size(), 1u);
    EXPECT_EQ(day.directivesSection(dayWords()).lines[0].text, "Open: 5");
    EXPECT_EQ(dayIds(day.radarSection(dayWords()).lines), std::vector<std::string>{"radar.0"});
}

TEST(IvuDay, LargeCountsAreGrouped) {
    std::vector<Board::Row> many;
    // 1,003 open rows: the count is grouped with commas, and after three listed rows 1,000 remain.
    for (int i = 0; i < 1003; ++i) many.push_back(dayRow("d" + std::to_string(i), "t", "l"));
    const auto lines = dayOf(readNote(), Board::Rows{many}).directivesSection(dayWords()).lines;
    EXPECT_EQ(lines.front().text, "Open: 1,003");
    EXPECT_EQ(lines.back().text, "and 1,000 more");
}
