// What the record shows under its filters: the ledger, the filtered-empty
// state and what its button undoes, acknowledge targets, and the menu.
#include <gtest/gtest.h>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/console/console_record.h"
#include "qevkit/review/console/console_summaries.h"
#include "qevkit/review/console/tools_menu_model.h"
#include "qevkit/review/records/qev_watch_roots.h"

using namespace qevkit;

namespace {

// Home used both to expand "~" in project keys and in each record's inputs.
const std::string kHome = "/home/dev";

// Builds a finished review with all four seats run; each (seat, severity) pair in found adds one
// finding to that seat.
QevReview consoleReview(std::string id, std::string root, bool read,
                        std::vector<std::pair<std::string, std::string>> found) {
    QevReview r;
    r.id = std::move(id);
    r.repoRoot = root;
    // The project name is the last path component: "/home/dev/alpha" gives "alpha".
    r.projectName = root.substr(root.rfind('/') + 1);
    r.scope = "last-work";
    r.status = read ? "read" : "unread";
    // Every review gets the same creation time.
    r.createdAt = TimePoint{std::chrono::hours(500'000)};
    r.panelComplete = true;
    // Seat order fixes the member index: members[2] is "zen", which a later test relies on.
    for (const char* seat : {"echo", "obsidian", "zen", "zizev"}) {
        QevMemberResult member;
        member.name = seat;
        member.ran = true;
        member.summary = "looked";
        for (const auto& [who, severity] : found)
            if (who == seat) member.findings.push_back({.severity = severity, .title = "t-" + severity});
        r.members.push_back(member);
    }
    return r;
}

// Builds a seat board and a record from the same reviews, roots and filters, the way the console
// does.
struct Fixture {
    std::shared_ptr<const std::vector<QevReview>> reviews;
    std::vector<std::string> roots;
    ConsoleFilters filters;
    // The root cache expands "~" against kHome, so "~/alpha" becomes "/home/dev/alpha".
    QevService::CanonicalRootCache cache{kHome};

    // The board takes only the project key, search, show-read flag and severity from the filters;
    // the seat selection is not passed.
    std::shared_ptr<const SeatBoard> board() {
        SeatBoardInputs inputs;
        inputs.reviews = reviews;
        inputs.watchRoots = roots;
        inputs.projectKey = filters.projectFilter;
        inputs.search = filters.projectSearch;
        inputs.showRead = filters.showRead;
        inputs.severity = filters.severityFilter;
        return std::make_shared<SeatBoard>(SeatBoard::build(inputs, std::nullopt, cache));
    }
    RecordModel record() {
        auto b = board();
        // No seat verdicts in these records.
        static const std::vector<QevSeatVerdict> none;
        return makeRecord({*reviews, roots, none, filters, *b, kHome});
    }
};

}  // namespace

// An empty review list gives the first-run body even under a project filter and a seat that match
// nothing.
TEST(ConsoleRecord, NoReviewsGiveTheFirstRunWhateverTheFilters) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>();
    f.roots = {"/home/dev/a"};
    f.filters.projectFilter = "/nowhere";
    f.filters.seatSelectionRaw = "zen";
    EXPECT_EQ(f.record().body, RecordModel::Body::firstRun);
}

TEST(ConsoleRecord, ProjectFilterIsComparedInStandardForm) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(std::vector<QevReview>{
        consoleReview("a1", "/home/dev/alpha", false, {}), consoleReview("b1", "/home/dev/beta", false, {})});
    // Three spellings that all reduce to "/home/dev/alpha": a tilde with a trailing slash, a ".."
    // step, and a doubled slash.
    for (std::string key : {"~/alpha/", "/home/dev/beta/../alpha", "/home/dev//alpha"}) {
        f.filters.projectFilter = key;
        const auto record = f.record();
        ASSERT_EQ(record.body, RecordModel::Body::ledger) << key;
        ASSERT_EQ(record.entries->size(), 1u) << key;
        EXPECT_EQ((*record.entries)[0].id, "a1") << key;
        // No review has a finding, so the headline says nothing needs attention.
        EXPECT_EQ(record.headline, "NOTHING NEEDS YOU · THE RECORD, NEWEST FIRST");
    }
}

// With a memo, unchanged inputs hand back the same shared entries list, and a narrowed filter
// builds its own list without touching the memo's.
TEST(ConsoleRecord, AnUnfilteredRecordShowsTheMemosListAndANarrowedOneItsOwn) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(std::vector<QevReview>{
        consoleReview("a1", "/home/dev/alpha", false, {}), consoleReview("b1", "/home/dev/beta", false, {})});
    LedgerMemo memo;
    static const std::vector<QevSeatVerdict> noVerdicts;
    auto withMemo = [&] {
        auto b = f.board();
        return makeRecord({.reviews = *f.reviews,
                           .watchRoots = f.roots,
                           .verdicts = noVerdicts,
                           .filters = f.filters,
                           .board = *b,
                           .home = kHome,
                           .memo = &memo});
    };
    const RecordModel first = withMemo();
    const RecordModel again = withMemo();
    ASSERT_EQ(first.entries->size(), 2u);
    // Same pointer, not just equal contents: the second call reused the memo's list.
    EXPECT_EQ(again.entries.get(), first.entries.get());
    f.filters.projectFilter = "~/beta";
    const RecordModel narrowed = withMemo();
    ASSERT_EQ(narrowed.entries->size(), 1u);
    EXPECT_EQ((*narrowed.entries)[0].id, "b1");
    // The earlier record still holds both entries after the narrowed one was built.
    EXPECT_EQ(first.entries->size(), 2u);
    f.filters.projectFilter.clear();
    // Back to unfiltered, the memo returns the very first list again.
    EXPECT_EQ(withMemo().entries.get(), first.entries.get());
}

TEST(ConsoleRecord, FilteredEmptyStateSaysWhyAndUndoesExactlyThat) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(std::vector<QevReview>{
        consoleReview("r1", "/home/dev/alpha", true, {}), consoleReview("r2", "/home/dev/alpha", true, {}),
        consoleReview("r3", "/home/dev/alpha", true, {}), consoleReview("u1", "/home/dev/beta", false, {})});

    // A project without records leaves the ledger empty.
    f.filters.projectFilter = "/home/dev/gamma";
    auto record = f.record();
    ASSERT_EQ(record.body, RecordModel::Body::filteredEmpty);
    EXPECT_EQ(record.empty->body,
              "No unread matches for this project — try Show read, clear severity, or Run oxtrel/VL.");
    EXPECT_EQ(record.empty->cta, "Clear filters");
    EXPECT_EQ(record.empty->action, FilteredEmptyCopy::Action::clearFilters);

    // A name-only key matches no ledger line.
    f.filters.projectFilter = "name:alpha";
    EXPECT_EQ(f.record().body, RecordModel::Body::filteredEmpty);

    // Read reviews hidden under the filters: the button only shows them.
    f.filters.projectFilter.clear();
    // Called directly on the board: with read reviews hidden, the copy offers Show read with their
    // count instead of clearing filters.
    auto b = f.board();
    ASSERT_EQ(b->hiddenReadCount(), 3);
    const auto copy = filteredEmptyCopy(*b, f.filters);
    EXPECT_EQ(copy.body, "3 read review(s) for this filter — turn on Show read, or Run this project.");
    EXPECT_EQ(copy.cta, "Show read (3)");
    EXPECT_EQ(copy.action, FilteredEmptyCopy::Action::showRead);

    ConsoleFilters cleared = f.filters;
    cleared.severityFilter = "HIGH";
    cleared.seatSelectionRaw = "zen";
    // clear() empties every text filter and turns Show read on, as the fifth field shows.
    cleared.clear();
    EXPECT_EQ(cleared, (ConsoleFilters{"", "", "", "", true}));
}

TEST(ConsoleRecord, SearchSeverityAndShowReadNarrowTheLedgerLines) {
    Fixture f;
    auto found = consoleReview("found", "/home/dev/tidewater", false, {{"zen", "HIGH"}});
    // The zen member's HIGH finding gets a file, so the search can match on "token.ts".
    found.members[2].findings[0].file = "src/auth/token.ts";
    f.reviews = std::make_shared<const std::vector<QevReview>>(
        std::vector<QevReview>{found, consoleReview("clean", "/home/dev/quillpress", false, {}),
                               consoleReview("acked", "/home/dev/quillpress", true, {{"echo", "LOW"}})});
    // Harbor has no reviews and shows up only as a bare "root:" entry.
    f.roots = {"/home/dev/tidewater", "/home/dev/quillpress", "/home/dev/harbor"};
    auto ids = [&] {
        std::vector<std::string> out;
        const RecordModel record = f.record();
        for (const auto& entry : *record.entries) out.push_back(entry.id);
        return out;
    };
    using Ids = std::vector<std::string>;
    // Read reviews stay off the ledger until Show read.
    EXPECT_EQ(ids(), (Ids{"root:/home/dev/harbor", "found", "clean"}));
    f.filters.showRead = true;
    EXPECT_EQ(ids(), (Ids{"root:/home/dev/harbor", "acked", "found", "clean"}));
    // A severity keeps the reviews whose worst finding it is, and no bare root.
    f.filters.severityFilter = "HIGH";
    // Only "found" has HIGH as its worst finding; the clean review, the LOW one and the bare root
    // all drop out.
    EXPECT_EQ(ids(), (Ids{"found"}));
    f.filters.severityFilter.clear();
    // The search finds repos, finding titles and files; nothing found is the
    // filtered empty state.
    struct Case {
        const char* search;
        Ids ids;
    } cases[] = {{"tidewater", {"found"}},
                 {"harbor", {"root:/home/dev/harbor"}},
                 {"token.ts", {"found"}},
                 {"t-low", {"acked"}},
                 {"zzzzqq", {}}};
    for (const auto& c : cases) {
        f.filters.projectSearch = c.search;
        EXPECT_EQ(ids(), c.ids) << c.search;
    }
    // The last search, which matches nothing, is still set, so the body is filtered-empty.
    EXPECT_EQ(f.record().body, RecordModel::Body::filteredEmpty);
}

TEST(ConsoleRecord, HiddenReadCountsAreGroupedInTheBannerOnly) {
    std::vector<QevReview> many;
    for (int i = 0; i < 1234; ++i) many.push_back(consoleReview("r" + std::to_string(i), "/home/dev/alpha", true, {}));
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(std::move(many));
    auto b = f.board();
    // The banner groups thousands with commas, while the button count below is written plainly.
    EXPECT_EQ(readHiddenText(*b, f.filters), "Read reviews hidden: 1,234.");
    EXPECT_EQ(filteredEmptyCopy(*b, f.filters).cta, "Show read (1234)");
    f.filters.showRead = true;
    // With Show read on, nothing is hidden and there is no banner text.
    EXPECT_FALSE(readHiddenText(*f.board(), f.filters));
}

// "c" is read and has no findings, so it never appears as a target.
TEST(ConsoleRecord, AckTargetsFollowTheSeat) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(std::vector<QevReview>{
        consoleReview("a", "/home/dev/alpha", false, {{"zen", "HIGH"}, {"zen", "LOW"}, {"echo", "MED"}}),
        consoleReview("b", "/home/dev/alpha", false, {{"echo", "LOW"}}),
        consoleReview("c", "/home/dev/alpha", true, {})});
    auto b = f.board();
    // With no seat, the targets are the unread reviews with any finding: "a" and "b".
    EXPECT_EQ(ackTargets(*b, std::nullopt), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ackTargets(*b, ReviewSeat::zen), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ackTargets(*b, ReviewSeat::echo), (std::vector<std::string>{"a", "b"}));
    // Obsidian found nothing on any review, so there is nothing to acknowledge.
    EXPECT_TRUE(ackTargets(*b, ReviewSeat::obsidian).empty());
}

TEST(ConsoleRecord, AnOddSeatNameReadsAsEverySeat) {
    ConsoleFilters filters;
    filters.seatSelectionRaw = "Zen ";
    // Seat names must match exactly; "Zen " with a capital and a space reads as no seat, meaning
    // every seat.
    EXPECT_FALSE(filters.selectedSeat());
    filters.seatSelectionRaw = "obsidian";
    EXPECT_EQ(filters.selectedSeat(), ReviewSeat::obsidian);
}

TEST(ConsoleFilters, KeptFiltersRoundTripThroughTheDefaults) {
    InMemoryDefaults defaults;
    ConsoleFilters filters;
    filters.projectFilter = "/home/dev/alpha";
    filters.seatSelectionRaw = "zen";
    filters.showRead = true;
    filters.projectSearch = "not kept";
    filters.severityFilter = "HIGH";
    filters.store(defaults);
    // Only the project key, seat and Show read are stored; search and severity come back empty.
    EXPECT_EQ(ConsoleFilters::load(defaults), (ConsoleFilters{"/home/dev/alpha", "", "", "zen", true}));
}

// Only a path key gets a "Run <project name>" entry; the empty key and a "name:" key get none.
TEST(ToolsMenuModel, OffersTheProjectRunOnlyForARootKey) {
    Fixture f;
    f.reviews = std::make_shared<const std::vector<QevReview>>(
        std::vector<QevReview>{consoleReview("a", "/home/dev/alpha", false, {{"zen", "HIGH"}})});
    struct Case {
        std::string key;
        std::optional<std::string> title;
    } cases[] = {{"", std::nullopt}, {"name:alpha", std::nullopt}, {"/home/dev/alpha", "Run alpha"}};
    for (const auto& c : cases) {
        f.filters.projectFilter = c.key;
        const auto model = ToolsMenuModel::make(*f.board(), f.filters, false, std::nullopt);
        EXPECT_EQ(model.projectRunTitle, c.title) << c.key;
    }
    f.filters.seatSelectionRaw = "zen";
    // With the third argument true and an empty list, running is off, and with a seat chosen the
    // ack entry covers every review shown, including other seats' findings.
    const auto seat = ToolsMenuModel::make(*f.board(), f.filters, true, std::vector<std::string>{});
    EXPECT_FALSE(seat.runEnabled);
    EXPECT_EQ(seat.ackTitle, "Ack all reviews shown");
    EXPECT_EQ(seat.ackHelp,
              "Acknowledges every review behind Duz's findings — including what every seat found on those reviews.");
    // Four pane items, from the guide first to the LLM pane last.
    ASSERT_EQ(seat.paneItems.size(), 4u);
    EXPECT_EQ(seat.paneItems[0], ConsolePane::guide);
    EXPECT_EQ(seat.paneItems[3], ConsolePane::llm);
}

// Counts in summaries are grouped with commas, but the show-all button text is not; empty inputs
// get their own wording.
TEST(ConsoleSummaries, CountsAreGroupedAndEmptyRowsSaySo) {
    EXPECT_EQ(alertsSummary({}), "none waiting");
    std::vector<AlertItem> alerts(1234);
    alerts[0].title = "Newest";
    EXPECT_EQ(alertsSummary(alerts), "1,234 waiting · the newest: Newest");
    EXPECT_EQ(showAllAlertsText(1234, false), "Show all 1234 alerts");
    EXPECT_EQ(showAllAlertsText(4, true), "Show fewer alerts");
    EXPECT_EQ(laneBusSummary({}, true), "nothing unread when last read");
    EXPECT_EQ(laneBusSummary({{"m", "repo-a", "lead", "s", {}, "/p"}}, true),
              "1 unread · the newest from lead to repo-a");
    EXPECT_EQ(thisMacSummary(std::nullopt, 3), "not looked at yet — the harness check has not run");
    // Zero harnesses counts the same as no check at all.
    EXPECT_EQ(thisMacSummary(HarnessCounts{0, 0}, 3), "not looked at yet — the harness check has not run");
    // The second argument is the watched-repo count, printed even when it is zero.
    EXPECT_EQ(thisMacSummary(HarnessCounts{2, 7}, 0), "2 of 7 harnesses detected · 0 repos watched");
}

// Posture on with the tool present gives the signal dot and the ON badge; a run in flight replaces
// both with RUN, and its status line becomes the help text.
TEST(StatusChip, RunInFlightWinsOverThePosture) {
    QevStatusSnapshot status;
    status.posture = QevPipelinePosture::on;
    status.toolPresent = true;
    auto chip = statusChip(status, false, std::nullopt);
    EXPECT_TRUE(chip.signalDot);
    EXPECT_EQ(chip.badge, "ON");
    EXPECT_EQ(chip.help, "Read from .qev/config.json on the first watch root: the pipeline is on.");

    status.toolPresent = false;
    // Without the tool, the dot goes out even though the posture is on.
    EXPECT_FALSE(statusChip(status, false, std::nullopt).signalDot);

    status.toolPresent = true;
    chip = statusChip(status, true, std::string());
    EXPECT_FALSE(chip.signalDot);
    EXPECT_EQ(chip.badge, "RUN");
    // An empty run status while in flight gives no run-status text at all.
    EXPECT_FALSE(chip.runStatus);
    chip = statusChip(status, true, std::string("2 roots"));
    EXPECT_EQ(chip.runStatus, "2 roots");
    EXPECT_EQ(chip.help, "2 roots");

    // A last error takes over the help text.
    status.lastError = "config.json unreadable";
    EXPECT_EQ(statusChip(status, false, std::nullopt).help, "config.json unreadable");
}
