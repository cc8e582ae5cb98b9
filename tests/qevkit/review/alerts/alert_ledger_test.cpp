/*
 * Checks AlertLedger, which merges state rows (environment check, audit state, collisions) with
 * rows drafted from unread reviews into one published list, keeps the time each row was first
 * seen, remembers dismissals and records alerted ids in a set it is given. rebuild and
 * pushReviewRows run on the calling thread and report whether the published list changed. The
 * split paths take a snapshot here (basis or startRebuild), build rows from it with the static
 * prepare or rebuilt, and hand the result back to adopt or adoptRebuilt. Most tests run one
 * history through both paths and expect identical lists, times, build counts and alerted ids.
 */
#include <gtest/gtest.h>

#include <functional>

#include "qevkit/review/alerts/alert_ledger.h"

namespace {

using namespace std::chrono_literals;

// Times are a fixed base plus an offset in seconds, so tests compare first-seen times by offset
// alone.
qevkit::TimePoint at(int seconds) { return qevkit::TimePoint{std::chrono::seconds(1'800'000'000 + seconds)}; }

// Findings of one seat land in a single member, in the order given; panelComplete defaults to true
// so only the panel cases pass false.
qevkit::QevReview review(std::string id, std::vector<std::pair<std::string, std::string>> findings,
                         bool panelComplete = true) {
    qevkit::QevReview r;
    r.id = std::move(id);
    r.projectName = "Alpha";
    r.repoRoot = "/work/alpha";
    r.scope = "last-work";
    r.status = "unread";
    r.panelComplete = panelComplete;
    for (const auto& [seat, severity] : findings) {
        auto it = std::find_if(r.members.begin(), r.members.end(), [&](const auto& m) { return m.name == seat; });
        if (it == r.members.end()) {
            qevkit::QevMemberResult m;
            m.name = seat;
            m.ran = true;
            r.members.push_back(m);
            // Re-pointed at the new last member because push_back may reallocate and leave the old
            // iterator dangling.
            it = r.members.end() - 1;
        }
        qevkit::QevFindingItem item;
        item.severity = severity;
        item.title = "t";
        it->findings.push_back(item);
    }
    return r;
}

// Wraps a list in the shared const form the ledger takes; each call makes a separate list, even
// from equal reviews.
qevkit::AlertLedger::Reviews shared(std::vector<qevkit::QevReview> reviews) {
    return std::make_shared<const std::vector<qevkit::QevReview>>(std::move(reviews));
}

// Two sessions on one root; with the label app this gives the title 2 agents on app, and the id
// embeds the root so each root gives its own row.
qevkit::Collision collision(std::string root, qevkit::CollisionSeverity severity) {
    qevkit::Collision c;
    c.id = "collision.root." + root;
    c.gitRoot = root;
    c.projectLabel = "app";
    c.severity = severity;
    c.sessionCount = 2;
    c.sessionIds = {"a", "b"};
    return c;
}

// Collects row ids in published order, so order checks compare plain string lists.
std::vector<std::string> alertIds(const std::vector<qevkit::AlertItem>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
}

// alerted is declared before ledger so it is built first: the ledger is constructed with it, and
// tests read it to see which ids the ledger recorded.
struct Ledger {
    std::set<std::string> alerted;
    qevkit::AlertLedger ledger{alerted};
};

TEST(AlertLedgerTest, StateRowsComeInBuildOrderAndKeepTheirFirstSeenTime) {
    Ledger l;
    qevkit::AlertLedger::StateSources sources;
    sources.envCheck = qevkit::EnvCheckState::problem("node not found");
    sources.auditState = qevkit::LoadState::error("git failed");
    sources.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    // rebuild takes the state sources, whether review rows are pushed with them, the review list
    // (null here) and the time, and returns true when the published list changed.
    EXPECT_TRUE(l.ledger.rebuild(sources, false, nullptr, at(0)));
    // State rows come in a fixed order: environment, audit, then collisions; a hard collision is
    // critical.
    EXPECT_EQ(alertIds(l.ledger.published()),
              (std::vector<std::string>{"env.problem", "audit.error", "collision.root./r"}));
    EXPECT_EQ(l.ledger.published()[2].severity, qevkit::AlertSeverity::critical);
    EXPECT_EQ(l.ledger.published()[2].title, "2 agents on app");
    // Same rows again: nothing published.
    EXPECT_FALSE(l.ledger.rebuild(sources, false, nullptr, at(5)));
    // The collision goes and comes back: it keeps its first time.
    auto without = sources;
    without.collisions.clear();
    // Between these two rebuilds the collision row is absent; when it returns its createdAt is
    // still the first rebuild's time, not 20.
    l.ledger.rebuild(without, false, nullptr, at(10));
    l.ledger.rebuild(sources, false, nullptr, at(20));
    EXPECT_EQ(l.ledger.published().back().createdAt, at(0));
}

TEST(AlertLedgerTest, ADismissedRowStaysAwayInLaterRebuilds) {
    Ledger l;
    qevkit::AlertLedger::StateSources sources;
    sources.envCheck = qevkit::EnvCheckState::problem("x");
    l.ledger.rebuild(sources, false, nullptr, at(0));
    // dismiss returns true for a shown row and removes it at once.
    EXPECT_TRUE(l.ledger.dismiss("env.problem"));
    EXPECT_TRUE(l.ledger.published().empty());
    // The rebuild would bring back the environment row, but the dismissal holds.
    l.ledger.rebuild(sources, false, nullptr, at(1));
    EXPECT_TRUE(l.ledger.published().empty());
}

TEST(AlertLedgerTest, ReviewRowsCarryTheSeatsWhoFailedOrRaisedHighFindings) {
    Ledger l;
    // r1 mixes lower, title and upper case: high and High count as high findings and LOW does not,
    // so the detail names only Zizev and Duz, in member order.
    auto reviews = shared({review("r1", {{"zizev", "high"}, {"zen", "High"}, {"echo", "LOW"}}),
                           review("r2", {}, /*panelComplete=*/false)});
    l.ledger.pushReviewRows(reviews, at(0));
    auto rows = l.ledger.published();
    ASSERT_EQ(alertIds(rows), (std::vector<std::string>{"qev-high-r1", "qev-panel-r2"}));
    EXPECT_NE(rows[0].detail.find(" from Zizev, Duz"), std::string::npos) << rows[0].detail;
    EXPECT_NE(rows[1].detail.find("not every seat"), std::string::npos) << rows[1].detail;
    // The push writes the panel row's id into the shared alerted set.
    EXPECT_TRUE(l.alerted.contains("qev-panel-r2"));
}

TEST(AlertLedgerTest, ReadAndSeedReviewsGiveNoRows) {
    Ledger l;
    // A review marked read and one whose id is x_seed both give no row, even with a HIGH finding.
    auto read = review("r1", {{"zizev", "HIGH"}});
    read.status = "read";
    auto seed = review("x_seed", {{"zizev", "HIGH"}});
    l.ledger.pushReviewRows(shared({read, seed}), at(0));
    EXPECT_TRUE(l.ledger.published().empty());
}

TEST(AlertLedgerTest, TheSameReviewListIsTurnedIntoRowsOnce) {
    Ledger l;
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}})});
    // The first push builds rows; the same list again, or a separate list equal to it, builds
    // nothing and returns false.
    EXPECT_TRUE(l.ledger.pushReviewRows(reviews, at(0)));
    EXPECT_FALSE(l.ledger.pushReviewRows(reviews, at(1)));
    EXPECT_FALSE(l.ledger.pushReviewRows(shared({review("r1", {{"zizev", "HIGH"}})}), at(2)));
    // Counts how many times review rows were built from a list: one here.
    EXPECT_EQ(l.ledger.reviewBuilds(), 1);
}

TEST(AlertLedgerTest, ARebuildWithoutAutoPushDropsTheReviewRowsAndWithItKeepsThem) {
    Ledger l;
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}})});
    qevkit::AlertLedger::StateSources sources;
    sources.collisions = {collision("/r", qevkit::CollisionSeverity::soft)};
    // With auto-push on, the review rows follow the state rows in the list.
    l.ledger.rebuild(sources, true, reviews, at(0));
    EXPECT_EQ(alertIds(l.ledger.published()), (std::vector<std::string>{"collision.root./r", "qev-high-r1"}));
    l.ledger.rebuild(sources, false, reviews, at(1));
    // The review list is still passed, yet with auto-push off the review row is dropped.
    EXPECT_EQ(alertIds(l.ledger.published()), std::vector<std::string>{"collision.root./r"});
}

TEST(AlertLedgerTest, AnUnchangedRebuildPublishesNothingButAnyChangeOfItsSourcesDoes) {
    Ledger l;
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}})});
    qevkit::AlertLedger::StateSources sources;
    sources.collisions = {collision("/r", qevkit::CollisionSeverity::soft)};
    EXPECT_TRUE(l.ledger.rebuild(sources, true, reviews, at(0)));
    EXPECT_FALSE(l.ledger.rebuild(sources, true, reviews, at(1)));
    // The review rows were pushed away in between: the same rebuild brings them back.
    l.ledger.pushReviewRows(shared({}), at(2));
    EXPECT_EQ(alertIds(l.ledger.published()), std::vector<std::string>{"collision.root./r"});
    EXPECT_TRUE(l.ledger.rebuild(sources, true, reviews, at(3)));
    EXPECT_EQ(alertIds(l.ledger.published()), (std::vector<std::string>{"collision.root./r", "qev-high-r1"}));
    // Rows written from outside are replaced by the next rebuild.
    l.ledger.write({});
    EXPECT_TRUE(l.ledger.rebuild(sources, true, reviews, at(4)));
    EXPECT_EQ(l.ledger.published().size(), 2u);
    sources.collisions.clear();
    EXPECT_TRUE(l.ledger.rebuild(sources, true, reviews, at(5)));
    // Once collisions are cleared only the review row remains.
    EXPECT_EQ(alertIds(l.ledger.published()), std::vector<std::string>{"qev-high-r1"});
}

TEST(AlertLedgerTest, NewerRowsComeFirst) {
    Ledger l;
    qevkit::AlertLedger::StateSources sources;
    sources.envCheck = qevkit::EnvCheckState::problem("x");
    l.ledger.rebuild(sources, true, shared({}), at(0));
    l.ledger.pushReviewRows(shared({review("r1", {{"zizev", "HIGH"}})}), at(30));
    // Rows are ordered newest first by first-seen time: the review row seen at 30 comes before the
    // state row seen at 0.
    EXPECT_EQ(alertIds(l.ledger.published()), (std::vector<std::string>{"qev-high-r1", "env.problem"}));
}

// State rows take their place among the review rows by the time each was
// first seen, a state row before a review row of the same time; a dismissed
// review row stays out.
TEST(AlertLedgerTest, StateRowsFallAmongReviewRowsByTimeAndLeadRowsOfTheirTime) {
    // Trace: r1 is first seen at 0, the environment row at 30, r2 and r3 at 60 by the push, the
    // collision at 60 by the rebuild. Newest first, with a state row ahead of review rows of its
    // time, gives collision, r3, environment, r1, with r2 dismissed.
    Ledger l;
    qevkit::AlertLedger::StateSources sources;
    const auto r1 = review("r1", {{"zizev", "HIGH"}});
    l.ledger.rebuild(sources, true, shared({r1}), at(0));
    sources.envCheck = qevkit::EnvCheckState::problem("x");
    l.ledger.rebuild(sources, true, shared({r1}), at(30));
    const auto reviews = shared({r1, review("r2", {{"zizev", "HIGH"}}), review("r3", {{"zizev", "HIGH"}})});
    l.ledger.pushReviewRows(reviews, at(60));
    sources.collisions = {collision("/work/app", qevkit::CollisionSeverity::hard)};
    l.ledger.rebuild(sources, true, reviews, at(60));
    l.ledger.dismiss("qev-high-r2");
    EXPECT_EQ(alertIds(l.ledger.published()),
              (std::vector<std::string>{"collision.root./work/app", "qev-high-r3", "env.problem", "qev-high-r1"}));
    // Rebuilt again with nothing changed, the order holds.
    l.ledger.rebuild(sources, true, reviews, at(90));
    EXPECT_EQ(alertIds(l.ledger.published()),
              (std::vector<std::string>{"collision.root./work/app", "qev-high-r3", "env.problem", "qev-high-r1"}));
}

// Rows built on a worker from a basis and adopted whole are what a push on
// the GUI thread gives: the same list, first-seen times and alerted ids.
TEST(AlertLedgerTest, RowsPreparedFromABasisMatchAPushInEveryCase) {
    auto older = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false)});
    auto newer = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false),
                         review("r3", {{"zen", "CRITICAL"}}), review("r4", {}, false)});
    // before runs on both ledgers, the basis is then taken from adopted only, and during runs on
    // both before the push and the adoption.
    struct Case {
        const char* name;
        std::function<void(Ledger&)> before;  // what happened before the basis
        std::function<void(Ledger&)> during;  // between the basis and the adoption
        // Expected false where the ledger changed after its basis in a way that stops adopt
        // swapping the prepared list in whole; adopt must still reach the pushed ledger's state.
        bool swapped = true;                  // adopted without a push on the GUI thread
    };
    qevkit::AlertLedger::StateSources env;
    env.envCheck = qevkit::EnvCheckState::problem("x");
    qevkit::AlertLedger::StateSources collided = env;
    collided.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    const std::vector<Case> cases = {
        {"empty ledger", [](Ledger&) {}, [](Ledger&) {}},
        {"older rows and a state row", [&](Ledger& l) { l.ledger.rebuild(env, true, older, at(0)); }, [](Ledger&) {}},
        {"a dismissed review row",
         [&](Ledger& l) {
             l.ledger.pushReviewRows(older, at(0));
             l.ledger.dismiss("qev-high-r1");
         },
         [](Ledger&) {}},
        {"state rows change meanwhile", [&](Ledger& l) { l.ledger.rebuild(env, true, older, at(0)); },
         [&](Ledger& l) { l.ledger.rebuild(collided, true, older, at(7)); }},
        {"a state row goes meanwhile", [&](Ledger& l) { l.ledger.rebuild(collided, true, older, at(0)); },
         [&](Ledger& l) { l.ledger.rebuild(env, true, older, at(7)); }},
        {"a dismissal meanwhile", [&](Ledger& l) { l.ledger.pushReviewRows(older, at(0)); },
         [&](Ledger& l) { l.ledger.dismiss("qev-panel-r2"); }, false},
        {"another push meanwhile", [&](Ledger& l) { l.ledger.pushReviewRows(older, at(0)); },
         [&](Ledger& l) {
             l.ledger.pushReviewRows(shared({review("r9", {{"zizev", "HIGH"}})}), at(8));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two ledgers per case: pushed follows the one-thread path, adopted the split one.
        Ledger pushed, adopted;
        c.before(pushed);
        c.before(adopted);
        auto basis = adopted.ledger.basis();
        c.during(pushed);
        c.during(adopted);
        // The reference result: the newer list pushed on this thread at the same time as the
        // adoption.
        const bool pushChanged = pushed.ledger.pushReviewRows(newer, at(10));
        // prepare is static and works only from the basis, the list and its drafted rows, so it
        // can run away from the ledger.
        auto prepared = qevkit::AlertLedger::prepare(basis, newer, qevkit::ReviewAlertRows::draft(*newer), at(10));
        qevkit::AlertLedger::Rows released;
        EXPECT_TRUE(pushChanged);
        // adopt returns true in every case here.
        EXPECT_TRUE(adopted.ledger.adopt(std::move(prepared), at(10), &released));
        // released is non-null exactly when the case expects the prepared list to be swapped in.
        EXPECT_EQ(released != nullptr, c.swapped);
        EXPECT_EQ(adopted.ledger.published(), pushed.ledger.published());
        // firstSeen, stateFirstSeen, reviewBuilds and alerted must match too, or later calls on
        // the two ledgers would part ways.
        EXPECT_EQ(adopted.ledger.firstSeen(), pushed.ledger.firstSeen());
        EXPECT_EQ(adopted.ledger.stateFirstSeen(), pushed.ledger.stateFirstSeen());
        EXPECT_EQ(adopted.ledger.reviewBuilds(), pushed.ledger.reviewBuilds());
        EXPECT_EQ(adopted.alerted, pushed.alerted);
        // The same list again is known: no second build.
        EXPECT_FALSE(adopted.ledger.pushReviewRows(newer, at(11)));
    }
}

TEST(AlertLedgerTest, ABasisKeepsItsFirstSeenTimesWhileTheLedgerMovesOn) {
    Ledger l;
    l.ledger.pushReviewRows(shared({review("r1", {{"zizev", "HIGH"}})}), at(0));
    auto basis = l.ledger.basis();
    // A copy of the basis's first-seen times, taken before the ledger moves on.
    const auto seen = *basis.firstSeen;
    qevkit::AlertLedger::StateSources sources;
    sources.collisions = {collision("/r", qevkit::CollisionSeverity::soft)};
    l.ledger.rebuild(sources, false, nullptr, at(3));
    l.ledger.pushReviewRows(shared({review("r2", {{"zizev", "HIGH"}})}), at(4));
    // The basis keeps its snapshot although the ledger has since seen r2, which adds exactly one
    // first-seen entry.
    EXPECT_EQ(*basis.firstSeen, seen);
    EXPECT_EQ(l.ledger.firstSeen().size(), seen.size() + 1);
}

TEST(AlertLedgerTest, AnAdoptedListIsThePreparedOneAndTheReplacedOneIsHandedBack) {
    Ledger l;
    l.ledger.pushReviewRows(shared({review("r1", {{"zizev", "HIGH"}})}), at(0));
    const auto* before = &l.ledger.published();
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {{"zizev", "HIGH"}})});
    auto prepared =
        qevkit::AlertLedger::prepare(l.ledger.basis(), reviews, qevkit::ReviewAlertRows::draft(*reviews), at(5));
    // Address of the prepared list, to check that adopt publishes that very object rather than a
    // copy.
    const auto* built = prepared.rows.get();
    qevkit::AlertLedger::Rows released;
    EXPECT_TRUE(l.ledger.adopt(std::move(prepared), at(5), &released));
    EXPECT_EQ(&l.ledger.published(), built);
    // The replaced list comes back through released, so the caller chooses where it is let go of.
    EXPECT_EQ(released.get(), before);
}

TEST(AlertLedgerTest, AnAdoptedLedgerGoesOnAsAPushedOneThroughStateChangesDismissalsAndAutoPush) {
    auto older = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false)});
    auto newer = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false),
                         review("r3", {{"zen", "CRITICAL"}}), review("r4", {}, false)});
    qevkit::AlertLedger::StateSources env;
    env.envCheck = qevkit::EnvCheckState::problem("x");
    qevkit::AlertLedger::StateSources collided = env;
    collided.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    Ledger pushed, adopted;
    // Both ledgers start from the same history: an environment row, the older reviews, and a
    // dismissed panel row for r2.
    for (auto* l : {&pushed, &adopted}) {
        l->ledger.rebuild(env, true, older, at(0));
        l->ledger.dismiss("qev-panel-r2");
    }
    pushed.ledger.pushReviewRows(newer, at(10));
    auto prepared =
        qevkit::AlertLedger::prepare(adopted.ledger.basis(), newer, qevkit::ReviewAlertRows::draft(*newer), at(10));
    // adopted takes the newer list through prepare and adopt, pushed through pushReviewRows; from
    // here both must stay equal.
    ASSERT_TRUE(adopted.ledger.adopt(std::move(prepared), at(10)));
    ASSERT_EQ(adopted.ledger.published(), pushed.ledger.published());

    const std::vector<std::pair<const char*, std::function<bool(Ledger&)>>> steps = {
        {"a state row comes", [&](Ledger& l) { return l.ledger.rebuild(collided, true, newer, at(12)); }},
        {"a review row is dismissed", [&](Ledger& l) { return l.ledger.dismiss("qev-high-r3"); }},
        {"the state row goes", [&](Ledger& l) { return l.ledger.rebuild(env, true, newer, at(13)); }},
        {"the same list pushed again", [&](Ledger& l) { return l.ledger.pushReviewRows(newer, at(14)); }},
        {"auto-push off", [&](Ledger& l) { return l.ledger.rebuild(env, false, newer, at(15)); }},
        {"auto-push on again", [&](Ledger& l) { return l.ledger.rebuild(env, true, newer, at(16)); }},
        {"a state row with auto-push on", [&](Ledger& l) { return l.ledger.rebuild(collided, true, newer, at(17)); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // The two calls go to separate ledgers, so the unspecified order in which the macro's
        // arguments are evaluated does not matter.
        EXPECT_EQ(step(adopted), step(pushed));
        EXPECT_EQ(adopted.ledger.published(), pushed.ledger.published());
        EXPECT_EQ(adopted.alerted, pushed.alerted);
        EXPECT_EQ(adopted.ledger.reviewBuilds(), pushed.ledger.reviewBuilds());
    }
    // Trace: the collision is first seen at 12 and keeps that time when it returns at 17; r3 and
    // r4 arrive at 10 but r3 is dismissed; the environment row and r1 share time 0, the state row
    // first; r2 was dismissed before.
    EXPECT_EQ(alertIds(adopted.ledger.published()),
              (std::vector<std::string>{"collision.root./r", "qev-panel-r4", "env.problem", "qev-high-r1"}));
}

}  // namespace

namespace {

// An adoption records only the ids its basis's rows had not alerted on,
// worked out with the rows: the GUI thread's part grows with what changed,
// not with the list; the ids recorded are those of a push all the same.
TEST(AlertLedgerTest, AnAdoptionRecordsOnlyTheIdsNewSinceItsBasis) {
    Ledger l;
    auto first = shared({review("r1", {}, false), review("r2", {}, false), review("r3", {{"zizev", "HIGH"}})});
    auto prepared =
        qevkit::AlertLedger::prepare(l.ledger.basis(), first, qevkit::ReviewAlertRows::draft(*first), at(1));
    // prepared.alerted lists only ids not yet alerted in the basis: from an empty ledger the two
    // panel rows, while r3's high row is not among them.
    EXPECT_EQ(prepared.alerted, (std::vector<std::string>{"qev-panel-r1", "qev-panel-r2"}));
    ASSERT_TRUE(l.ledger.adopt(std::move(prepared), at(1)));

    auto second = shared({review("r1", {}, false), review("r2", {}, false), review("r4", {}, false)});
    prepared = qevkit::AlertLedger::prepare(l.ledger.basis(), second, qevkit::ReviewAlertRows::draft(*second), at(2));
    // Against the adopted basis only r4's panel row is new, though r1 and r2 still have rows.
    EXPECT_EQ(prepared.alerted, std::vector<std::string>{"qev-panel-r4"});
    // takesWhole reports that this prepared result can be swapped in whole.
    ASSERT_TRUE(l.ledger.takesWhole(prepared));
    ASSERT_TRUE(l.ledger.adopt(std::move(prepared), at(2)));
    EXPECT_EQ(l.alerted, (std::set<std::string>{"qev-panel-r1", "qev-panel-r2", "qev-panel-r4"}));

    // After a push on the GUI thread the next basis carries that push's ids.
    Ledger pushed;
    pushed.ledger.pushReviewRows(first, at(1));
    prepared =
        qevkit::AlertLedger::prepare(pushed.ledger.basis(), second, qevkit::ReviewAlertRows::draft(*second), at(2));
    // A basis taken after a push on this thread gives the same new ids, so both ledgers end with
    // equal alerted sets.
    EXPECT_EQ(prepared.alerted, std::vector<std::string>{"qev-panel-r4"});
    ASSERT_TRUE(pushed.ledger.adopt(std::move(prepared), at(2)));
    EXPECT_EQ(pushed.alerted, l.alerted);
}

}  // namespace

namespace {

// A rebuild split between this thread and a worker publishes what the
// rebuild done in one go publishes, whatever came before it; one whose
// ledger moved on meanwhile is not taken.
TEST(AlertLedgerTest, ASplitRebuildPublishesTheRowsOfARebuildInOneGo) {
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false)});
    qevkit::AlertLedger::StateSources none;
    qevkit::AlertLedger::StateSources env;
    env.envCheck = qevkit::EnvCheckState::problem("x");
    qevkit::AlertLedger::StateSources collided = env;
    collided.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    // merged tells whether startRebuild hands back a basis for the review rows to be merged on a
    // worker; when false, startRebuild finished the rebuild itself.
    struct SplitCase {
        const char* name;
        std::function<void(Ledger&)> before;
        qevkit::AlertLedger::StateSources sources;
        bool merged;  // merged on the worker, not done here
    };
    // A basis is expected whenever review rows already exist and the state sources changed;
    // unchanged sources, or a ledger with no review rows yet, are finished here.
    const std::vector<SplitCase> cases = {
        {"a collision arrives", [&](Ledger& l) { l.ledger.rebuild(env, true, reviews, at(0)); }, collided, true},
        {"a collision goes", [&](Ledger& l) { l.ledger.rebuild(collided, true, reviews, at(0)); }, env, true},
        {"after a push only", [&](Ledger& l) { l.ledger.pushReviewRows(reviews, at(0)); }, env, true},
        {"a dismissed review row",
         [&](Ledger& l) {
             l.ledger.rebuild(none, true, reviews, at(0));
             l.ledger.dismiss("qev-high-r1");
         },
         collided, true},
        {"after a scan's rows were adopted, held only in the list shown",
         [&](Ledger& l) {
             l.ledger.rebuild(env, true, shared({}), at(0));
             l.ledger.adopt(qevkit::AlertLedger::prepare(l.ledger.basis(), reviews,
                                                         qevkit::ReviewAlertRows::draft(*reviews), at(0)),
                            at(0));
         },
         collided, true},
        {"unchanged sources", [&](Ledger& l) { l.ledger.rebuild(env, true, reviews, at(0)); }, env, false},
        {"no review rows yet", [](Ledger&) {}, collided, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger whole, split;
        c.before(whole);
        c.before(split);
        const bool wholeChanged = whole.ledger.rebuild(c.sources, true, reviews, at(5));
        // startRebuild returns changed for the cases done here, and a basis when the merge is left
        // to rebuilt.
        auto start = split.ledger.startRebuild(c.sources, true, reviews, at(5));
        ASSERT_EQ(start.basis.has_value(), c.merged);
        bool splitChanged = start.changed;
        if (start.basis) {
            // rebuilt is static and builds the merged list from the basis alone; adoptRebuilt then
            // returns the change flag, or nullopt when the ledger moved on.
            auto rebuilt = qevkit::AlertLedger::rebuilt(std::move(*start.basis));
            auto taken = split.ledger.adoptRebuilt(std::move(rebuilt));
            ASSERT_TRUE(taken.has_value());
            splitChanged = *taken;
        }
        // The change flag and the published list must match the rebuild done in one go.
        EXPECT_EQ(splitChanged, wholeChanged);
        EXPECT_EQ(split.ledger.published(), whole.ledger.published());
        EXPECT_EQ(split.ledger.stateFirstSeen(), whole.ledger.stateFirstSeen());
        // Both ledgers take the same sources again as unchanged.
        EXPECT_FALSE(split.ledger.rebuild(c.sources, true, reviews, at(6)));
        EXPECT_FALSE(whole.ledger.rebuild(c.sources, true, reviews, at(6)));
    }
}

TEST(AlertLedgerTest, ARebuiltListIsNotTakenOnceTheLedgerMovedOn) {
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false)});
    qevkit::AlertLedger::StateSources collided;
    collided.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    // Each of these changes the ledger after startRebuild, which must make adoptRebuilt refuse the
    // rebuilt list.
    const std::vector<std::pair<const char*, std::function<void(Ledger&)>>> meanwhile = {
        {"a dismissal", [](Ledger& l) { l.ledger.dismiss("qev-panel-r2"); }},
        {"another list pushed",
         [](Ledger& l) {
             l.ledger.pushReviewRows(shared({review("r9", {{"zizev", "HIGH"}})}), at(3));
         }},
        {"rows written", [](Ledger& l) { l.ledger.write({}); }},
    };
    for (const auto& [name, change] : meanwhile) {
        SCOPED_TRACE(name);
        Ledger l;
        l.ledger.rebuild({}, true, reviews, at(0));
        auto start = l.ledger.startRebuild(collided, true, reviews, at(1));
        ASSERT_TRUE(start.basis.has_value());
        auto rebuilt = qevkit::AlertLedger::rebuilt(std::move(*start.basis));
        change(l);
        // A copy of the list shown, since published() returns a reference that would follow any
        // change.
        const auto shown = l.ledger.published();
        // A refused list gives nullopt and leaves the published list as it was.
        EXPECT_FALSE(l.ledger.adoptRebuilt(std::move(rebuilt)).has_value());
        EXPECT_EQ(l.ledger.published(), shown);
    }
}

}  // namespace

namespace {

// Each review row is held once: when the list shown holds the review rows,
// the rows kept apart go back with the list it replaced (let go of where the
// caller chooses), and the ledger goes on as one that pushed on this thread.
TEST(AlertLedgerTest, ReviewRowsHeldByTheListShownAreNotKeptApartAsWell) {
    auto reviews = shared({review("r1", {{"zizev", "HIGH"}}), review("r2", {}, false)});
    // The same reviews found again by a later scan: equal rows, another list.
    auto again = shared(*reviews);
    qevkit::AlertLedger::StateSources env;
    env.envCheck = qevkit::EnvCheckState::problem("x");
    qevkit::AlertLedger::StateSources collided = env;
    collided.collisions = {collision("/r", qevkit::CollisionSeverity::hard)};
    struct Case {
        const char* name;
        // Hands over the rows kept apart and what the ledger released.
        std::function<void(Ledger&, std::weak_ptr<const std::vector<qevkit::AlertItem>>&, qevkit::AlertLedger::Rows&)>
            run;
        std::function<void(Ledger&)> reference;  // the same done in one go on this thread
    };
    const std::vector<Case> cases = {
        {"a rebuild merged on a worker",
         [&](Ledger& l, auto& apart, auto& released) {
             l.ledger.rebuild(env, true, reviews, at(0));
             auto start = l.ledger.startRebuild(collided, true, reviews, at(5));
             // The basis must carry its own review rows; apart watches them without keeping them
             // alive.
             ASSERT_TRUE(start.basis && start.basis->reviewRows);
             apart = start.basis->reviewRows;
             auto taken = l.ledger.adoptRebuilt(qevkit::AlertLedger::rebuilt(std::move(*start.basis)), &released);
             ASSERT_EQ(taken, std::optional<bool>(true));
         },
         [&](Ledger& l) {
             l.ledger.rebuild(env, true, reviews, at(0));
             l.ledger.rebuild(collided, true, reviews, at(5));
         }},
        {"a scan that found the list shown already",
         [&](Ledger& l, auto& apart, auto& released) {
             l.ledger.pushReviewRows(reviews, at(0));
             auto prepared =
                 qevkit::AlertLedger::prepare(l.ledger.basis(), again, qevkit::ReviewAlertRows::draft(*again), at(5));
             // The prepared rows equal those already shown, so prepare leaves rows empty and keeps
             // only its review rows; adopt then reports no change but still hands back what it
             // releases.
             ASSERT_TRUE(prepared.reviewRows && !prepared.rows);
             apart = prepared.reviewRows;
             EXPECT_FALSE(l.ledger.adopt(std::move(prepared), at(5), &released));
         },
         [&](Ledger& l) {
             l.ledger.pushReviewRows(reviews, at(0));
             l.ledger.pushReviewRows(again, at(5));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // split goes through the split path, whole through rebuild or push alone.
        Ledger split, whole;
        std::weak_ptr<const std::vector<qevkit::AlertItem>> apart;
        qevkit::AlertLedger::Rows released;
        c.run(split, apart, released);
        c.reference(whole);
        // While released is held the rows kept apart are still alive; once it is reset they
        // expire, so nothing left in the ledger holds them.
        ASSERT_FALSE(apart.expired());
        ASSERT_TRUE(released);
        released.reset();
        EXPECT_TRUE(apart.expired());
        EXPECT_EQ(split.ledger.published(), whole.ledger.published());
        // Later changes give what they give the ledger that pushed here.
        const std::vector<std::pair<const char*, std::function<bool(Ledger&)>>> steps = {
            {"a review row is dismissed", [](Ledger& l) { return l.ledger.dismiss("qev-high-r1"); }},
            {"the state row goes", [&](Ledger& l) { return l.ledger.rebuild(env, true, again, at(7)); }},
            {"the same list pushed again", [&](Ledger& l) { return l.ledger.pushReviewRows(again, at(8)); }},
            {"a new list pushed",
             [&](Ledger& l) {
                 return l.ledger.pushReviewRows(shared({review("r2", {}, false), review("r3", {{"zen", "HIGH"}})}),
                                                at(9));
             }},
        };
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            EXPECT_EQ(step(split), step(whole));
            EXPECT_EQ(split.ledger.published(), whole.ledger.published());
            EXPECT_EQ(split.alerted, whole.alerted);
        }
    }
}

}  // namespace
