/*
 * Checks how SeatBoard turns review records, watch roots, filters and seat verdicts into per-seat
 * tallies, finding lists, posture scores and project rows, and how SeatBoardCache reuses a board.
 * The fixture makes two watched roots, web and api, each with a findings folder. It builds
 * QevReview records whose files sit in that folder and wraps them in SeatBoardInputs that hold a
 * shared const list. Every board is built against the same CanonicalRootCache, so cached and
 * direct builds can be compared for equality.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/seatboard/seat_board_cache.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using Kind = QevSeatVerdictKind;

// Only severity and title are set, and the severity is kept verbatim, so tests can pass blank or
// unknown words.
QevFindingItem boardFinding(std::string severity, std::string title) {
    QevFindingItem f;
    f.severity = std::move(severity);
    f.title = std::move(title);
    return f;
}

// A seat result keyed by member name; ran false marks a seat that did not run, which may still
// carry findings.
QevMemberResult boardMember(std::string name, bool ran, std::vector<QevFindingItem> findings = {}) {
    QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.findings = std::move(findings);
    return m;
}

class SeatBoardTest : public ::testing::Test {
protected:
    std::string web = testsupport::TestEnv::current().root + "/web";
    std::string api = testsupport::TestEnv::current().root + "/api";
    // Shared by every direct build here and by the SeatBoardCache test, so both resolve roots
    // alike.
    QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};

    // Both roots must exist on disk, along with the findings folder that each record's path points
    // into.
    void SetUp() override {
        std::filesystem::create_directories(web + "/.qev/findings");
        std::filesystem::create_directories(api + "/.qev/findings");
    }

    QevReview review(std::string id, const std::string& root, std::vector<QevMemberResult> members,
                     std::string status = "unread") {
        QevReview r;
        r.id = id;
        // The project id and name are the root's last path component, e.g. .../web gives "web".
        r.projectId = std::filesystem::path(root).filename().string();
        r.projectName = r.projectId;
        r.repoRoot = root;
        r.scope = "last-commit";
        r.panelComplete = true;
        // Record files follow the root/.qev/findings/qev_<id>.json layout; one record in the
        // project-row test moves its file out of it.
        r.path = root + "/.qev/findings/qev_" + id + ".json";
        r.status = std::move(status);
        r.members = std::move(members);
        return r;
    }

    SeatBoardInputs inputs(std::vector<QevReview> reviews) {
        SeatBoardInputs in;
        in.reviews = std::make_shared<const std::vector<QevReview>>(std::move(reviews));
        in.watchRoots = {web, api};
        return in;
    }

    SeatBoard build(const SeatBoardInputs& in) { return SeatBoard::build(in, std::nullopt, roots); }
};

TEST_F(SeatBoardTest, AnEmptyBoardStillHoldsEverySeat) {
    const SeatBoard board = build(inputs({}));
    for (auto seat : kAllReviewSeats) {
        EXPECT_EQ(board.tally(seat), SeatTally{});
        EXPECT_TRUE(board.findings(seat).empty());
    }
    EXPECT_EQ(board.count(std::nullopt), 0);
    EXPECT_EQ(board.postureScore(), std::nullopt);
    EXPECT_EQ(board.postureMeasured(), 0);
    EXPECT_EQ(board.posturePopulation(), 0);
    EXPECT_FALSE(board.obsidianHasRun());
    EXPECT_EQ(board.projects().size(), 2u);  // the watch roots are offered anyway
    // Default inputs carry no review list at all, yet they still build and count zero project
    // records.
    EXPECT_EQ(build(SeatBoardInputs{}).projectReviewCount(), 0);
}

TEST_F(SeatBoardTest, HidesReadRecordsButStillCountsThem) {
    QevReview deep = review("r3", web, {boardMember("obsidian", true)}, "read");
    auto in =
        inputs({review("r1", web, {boardMember("zen", false)}), review("r2", web, {boardMember("zen", true)}, "read"),
                deep, review("r4", api, {boardMember("zen", true)})});
    // The trailing slash still selects web: r1, r2 and r3 count toward the project, while r4 in
    // api does not.
    in.projectKey = web + "/";
    in.showRead = false;
    const SeatBoard hidden = build(in);
    EXPECT_EQ(hidden.projectReviewCount(), 3);
    // r2 and r3 are read, so with showRead off they are hidden but still counted above, leaving
    // only r1 shown.
    EXPECT_EQ(hidden.hiddenReadCount(), 2);
    ASSERT_EQ(hidden.shownReviews().size(), 1u);
    EXPECT_EQ(hidden.shownReviews()[0]->id, "r1");
    EXPECT_TRUE(hidden.obsidianHasRun());  // read, yet the deep seat is in the project
    // The one shown record was read by no seat: no score, but it is counted.
    EXPECT_EQ(hidden.postureScore(), std::nullopt);
    EXPECT_EQ(hidden.posturePopulation(), 1);
    EXPECT_EQ(hidden.postureMeasured(), 0);

    in.showRead = true;
    const SeatBoard all = build(in);
    EXPECT_EQ(all.hiddenReadCount(), 0);
    EXPECT_EQ(all.shownReviews().size(), 3u);
    // With read records shown, r2 and r3 each had a seat that ran and raised nothing, so two
    // measured records score 100; r1's seat never ran.
    EXPECT_EQ(all.postureScore(), 100);
    EXPECT_EQ(all.postureMeasured(), 2);

    // A search that misses the deep seat's record still leaves it counted.
    in.search = " R1-nothing";
    EXPECT_TRUE(build(in).obsidianHasRun());
    // A name: key selects api, whose only record r4 was read by zen alone, so the deep seat has
    // not run there.
    in.projectKey = "name:api";
    in.search = "";
    EXPECT_FALSE(build(in).obsidianHasRun());

    const auto rows = all.projects();
    ASSERT_EQ(rows.size(), 2u);
    // Here the first and third fields are both the root path, the name is its folder, and the
    // count is the project's records: three in web, one in api.
    EXPECT_EQ(rows[0], (SeatBoardProject{web, "web", web, 3}));
    EXPECT_EQ(rows[1], (SeatBoardProject{api, "api", api, 1}));
}

TEST_F(SeatBoardTest, FiltersRecordsByHeadlineButFindingsByWord) {
    auto in = inputs({
        review("high", web, {boardMember("zen", true, {boardFinding("HIGH", "h"), boardFinding("low", "l")})}),
        review("crit", web, {boardMember("zen", true, {boardFinding("HIGH", "h2"), boardFinding("CRITICAL", "c")})}),
    });
    // Blanks around the word are trimmed; "crit" is dropped because its CRITICAL finding, not its
    // HIGH one, heads it.
    in.severity = " HIGH\t";
    const SeatBoard board = build(in);
    ASSERT_EQ(board.visibleReviews().size(), 1u);
    EXPECT_EQ(board.visibleReviews()[0]->id, "high");
    EXPECT_EQ(board.tally(ReviewSeat::zen).ran, 2);  // tallies come from every shown record
    EXPECT_EQ(board.count(ReviewSeat::zen), 2);      // only the HIGH findings are listed
    EXPECT_EQ(board.postureScore(), 84);             // scoring the visible record only

    in.severity = "high";
    const SeatBoard lower = build(in);
    // Lowercase matches neither record's headline, yet the finding filter still keeps both HIGH
    // findings and the score is 100.
    EXPECT_TRUE(lower.visibleReviews().empty());
    EXPECT_EQ(lower.count(ReviewSeat::zen), 2);
    EXPECT_EQ(lower.postureScore(), 100);
}

TEST_F(SeatBoardTest, ListsEachSeatsFindingsWorstFirstAndJoinsThemInSeatOrder) {
    // A seat that did not run and left an error still contributes its finding to the list and to
    // the tallies.
    QevMemberResult failedEcho = boardMember("echo", false, {boardFinding("MED", "still listed")});
    failedEcho.error = "timed out";
    auto in = inputs({
        review("r1", web,
               {boardMember("zen", true,
                            {boardFinding("CRITICAL", "c"), boardFinding(" ", "blank"), boardFinding("LOW", "l"),
                             boardFinding("severe", "off ladder")}),
                failedEcho}),
        review("r2", web, {boardMember("zizev", true, {boardFinding("INFO", "i")})}),
        review("r1", api, {boardMember("obsidian", true)}),  // a second record with the same id
    });
    auto verdicts = std::make_shared<std::vector<QevSeatVerdict>>();
    // The verdict lands on r1's zen finding l, which is index 2 in the sorted list.
    verdicts->push_back(QevSeatVerdict{"r1", "ZEN", "LOW-l--0", Kind::refuted, {}, std::nullopt});
    in.verdicts = verdicts;
    const SeatBoard board = build(in);

    std::vector<std::string> zen;
    for (const auto& f : board.findings(ReviewSeat::zen)) zen.push_back(f.id() + " " + f.item->title);
    // Within a seat the order is worst first: CRITICAL, then the off-ladder "severe", then LOW,
    // then the blank severity. Ids read record#seat#index, where the index is the finding's place
    // in the member, not in the sorted list.
    EXPECT_EQ(zen, (std::vector<std::string>{"r1#zen#0 c", "r1#zen#3 off ladder", "r1#zen#2 l", "r1#zen#1 blank"}));

    std::vector<ReviewSeat> seats;
    for (const auto& f : board.findings(std::nullopt)) seats.push_back(f.seat);
    // Seats join in seat order, zizev, echo, zen, whatever the record order; obsidian found
    // nothing, so it adds no entries.
    EXPECT_EQ(seats, (std::vector<ReviewSeat>{ReviewSeat::zizev, ReviewSeat::echo, ReviewSeat::zen, ReviewSeat::zen,
                                              ReviewSeat::zen, ReviewSeat::zen}));
    EXPECT_EQ(board.count(std::nullopt), 6);

    const SeatTally& echo = board.tally(ReviewSeat::echo);
    // echo did not run and left an error, so it counts one failure, keeps the error text and still
    // tallies its finding.
    EXPECT_EQ(echo.failed, 1);
    EXPECT_EQ(echo.latestFailure, "timed out");
    EXPECT_EQ(echo.findings, 1);

    const auto zenFindings = board.findings(ReviewSeat::zen);
    EXPECT_EQ(board.verdict(zenFindings[2]), Kind::refuted);  // recorded with the seat in capitals
    EXPECT_EQ(board.verdict(zenFindings[0]), std::nullopt);
    ASSERT_NE(board.review("r1"), nullptr);
    EXPECT_EQ(board.review("r1")->repoRoot, web);  // the first record of an id
    EXPECT_EQ(board.review("nope"), nullptr);

    ASSERT_EQ(board.seatScores().size(), 3u);  // obsidian raised nothing
    EXPECT_EQ(board.seatScores()[1], (QevSeatScore{"zen", 4, 0, 1, 0, 0}));

    // A finding keeps its record alive beyond the board.
    SeatFinding kept = [&] { return build(in).findings(ReviewSeat::zen)[0]; }();
    // With the inputs' list dropped as well, the finding copied out of the discarded board still
    // reads its item and record id.
    in.reviews.reset();
    EXPECT_EQ(kept.item->title, "c");
    EXPECT_EQ(kept.reviewID(), "r1");
}

TEST_F(SeatBoardTest, CacheRebuildsExactlyWhenAnInputChanges) {
    SeatBoardCache cache(roots);
    auto in = inputs({review("r1", web, {boardMember("zen", true, {boardFinding("HIGH", "h")})}),
                      review("r2", api, {boardMember("echo", true)})});
    // board() hands back a pointer, so comparing two results checks that they are the same board.
    const auto first = cache.board(in);
    EXPECT_EQ(cache.board(in), first);  // the same board, not a copy
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.projectBuilds(), 1);

    // Equal records under another list: still the same board.
    SeatBoardInputs copy = in;
    copy.reviews = std::make_shared<const std::vector<QevReview>>(*in.reviews);
    EXPECT_EQ(cache.board(copy), first);
    EXPECT_EQ(cache.builds(), 1);

    // Counts are cumulative, because each step's change stays in the inputs and later steps build
    // on all earlier ones.
    struct Step {
        const char* change;
        std::function<void(SeatBoardInputs&)> apply;
        std::int64_t builds;
        std::int64_t projectBuilds;
    };
    const Step steps[] = {
        {"search", [](SeatBoardInputs& i) { i.search = "web"; }, 2, 1},
        {"project", [&](SeatBoardInputs& i) { i.projectKey = api; }, 3, 1},
        {"show read", [](SeatBoardInputs& i) { i.showRead = false; }, 4, 1},
        {"severity", [](SeatBoardInputs& i) { i.severity = "HIGH"; }, 5, 1},
        {"verdicts",
         [](SeatBoardInputs& i) {
             i.verdicts = std::make_shared<const std::vector<QevSeatVerdict>>(
                 std::vector<QevSeatVerdict>{QevSeatVerdict::make("r1", "zen", "HIGH-h--0", Kind::confirmed, {})});
         },
         6, 1},
        {"a record turns read",
         [](SeatBoardInputs& i) {
             auto changed = *i.reviews;
             changed[0].status = "read";
             i.reviews = std::make_shared<const std::vector<QevReview>>(std::move(changed));
         },
         7, 2},
        {"watch roots", [](SeatBoardInputs& i) { i.watchRoots.pop_back(); }, 8, 3},
    };
    // Project rows are rebuilt only when the record list or the watch roots change; the search,
    // project, show-read, severity and verdict steps leave projectBuilds at 1.
    for (const auto& step : steps) {
        step.apply(in);
        const auto before = cache.board(in);
        EXPECT_EQ(cache.builds(), step.builds) << step.change;
        EXPECT_EQ(cache.projectBuilds(), step.projectBuilds) << step.change;
        EXPECT_EQ(cache.board(in), before) << step.change << ": unchanged inputs keep the board";
        EXPECT_EQ(cache.builds(), step.builds) << step.change;
        // A cached board must equal a fresh, uncached build from the same inputs.
        EXPECT_EQ(*before, SeatBoard::build(in, std::nullopt, roots)) << step.change;
    }
}

TEST_F(SeatBoardTest, EachProjectRowCountsWhatItsFilterKeeps) {
    // Records read through a link to a watched root, from a root nobody
    // watches, from a file outside the records' layout, and two projects
    // sharing a name: one pass counts them as the filter judges each alone.
    const std::string alias = testsupport::TestEnv::current().root + "/web-link";
    std::filesystem::create_directory_symlink(web, alias);
    const std::string stray = testsupport::TestEnv::current().root + "/stray";
    std::vector<QevReview> records{review("w1", web, {}), review("w2", alias, {}), review("a1", api, {}),
                                   review("s1", stray, {}), review("s2", stray, {})};
    QevReview loose = review("l1", web, {});
    // l1 keeps web as its root, but its file lies outside the findings layout and its project id
    // claims api.
    loose.path = web + "/elsewhere/qev_l1.json";
    loose.projectId = "api";
    records.push_back(loose);
    const auto in = inputs(records);
    const auto rows = SeatBoard::projectEntries(*in.reviews, in.watchRoots, roots);
    ASSERT_GE(rows.size(), 3u);
    // Each row's count must match what filterReviews keeps when run alone for that row's id with
    // no search.
    for (const auto& row : rows)
        EXPECT_EQ(row.reviewCount,
                  static_cast<std::int64_t>(QevService::filterReviews(*in.reviews, row.id, "", roots).size()))
            << row.id;
    // Of w1, w2 through the link, and l1, exactly two count toward web, just as the filter keeps
    // them.
    EXPECT_EQ(rows[0], (SeatBoardProject{web, "web", web, 2}));
}

}  // namespace
}  // namespace qevkit
