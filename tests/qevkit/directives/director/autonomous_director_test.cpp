/*
 * Checks AutonomousDirector::direct, which keeps a record under .autonomous holding a "since"
 * stamp and the ids of reviews it has directed. On each run it issues, through DirectiveIssuer,
 * directives for reviews created at or after since that are not yet listed. The first run only
 * starts the record and skips older reviews. A record that cannot be read is set aside and
 * restarted, and a record path that is a folder or link is refused before anything is written.
 * When a run is refused midway, the previous list is left for the next run. The list keeps at most
 * 5000 ids. AutonomousAfterScan wraps a run, remembers its outcome, and finds the plain sidecar
 * beside a review record.
 */
#include "qevkit/directives/director/autonomous_director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/directives/directive_refusal_print.h"
#include "qevkit/directives/record/directive_identity.h"
#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A fixed instant, so every stamp and lane file name is the same on each run.
const TimePoint kStart{std::chrono::seconds{1'800'000'000}};

// One seat that ran, with one HIGH finding keyed "fp-" plus the id, so each review yields its own
// directive id under a given root.
QevReview reviewAt(std::string id, TimePoint createdAt, std::string root = "/work/app") {
    QevReview r;
    r.id = std::move(id);
    r.createdAt = createdAt;
    r.projectName = "app";
    r.repoRoot = std::move(root);
    r.panelComplete = true;
    QevMemberResult seat;
    seat.name = "zizev";
    seat.ran = true;
    QevFindingItem high;
    high.severity = "HIGH";
    high.title = "Null deref in " + r.id;
    high.issueFingerprint = "fp-" + r.id;
    seat.findings = {high};
    r.members = {seat};
    return r;
}

// issuer is built from root, so root must stay declared above it; members initialise in
// declaration order.
struct Home {
    std::string root = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    DirectiveIssuer issuer{root};
    std::string record() const { return AutonomousDirector::recordPath(root); }
    nlohmann::json recordJson() const { return nlohmann::json::parse(readFile(record())); }
    // A new director is built for every call, so whatever one run leaves for the next lives only
    // in files under root.
    AutonomousDirector::Outcome direct(const std::vector<QevReview>& reviews, TimePoint now) const {
        return AutonomousDirector(issuer).direct(reviews, {}, now);
    }
    // Sorted so comparisons do not depend on directory order; a missing folder gives an empty
    // list.
    std::vector<std::string> names(const std::string& folder) const {
        std::vector<std::string> out;
        if (!fs::is_directory(folder)) return out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string stamp(TimePoint t) { return InternetDateTime::utcSeconds(t); }

}  // namespace

// All forty reviews predate kStart. The first run counts them as skipped at start and writes a
// record with an empty list, keys in sorted order and a trailing newline.
TEST(AutonomousDirector, FirstRunStartsTheRecordAndSkipsEveryOlderReview) {
    Home home;
    std::vector<QevReview> reviews;
    for (int i = 0; i < 40; ++i)
        reviews.push_back(reviewAt("r" + std::to_string(i), kStart - std::chrono::minutes(i + 1)));
    const auto outcome = home.direct(reviews, kStart);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (AutonomousDirector::Report{40, {}, {}}));
    EXPECT_EQ(readFile(home.record()), "{\"reviews\":[],\"since\":\"" + stamp(kStart) + "\"}\n");
    EXPECT_TRUE(home.names(home.root + "/.autonomous/directives").empty());
}

// Three new reviews: one with HIGH and MED findings from a known session,
// one no seat read, one seed; then the same scan again.
TEST(AutonomousDirector, DirectsNewReviewsOnceWithEveryFileInPlace) {
    // The empty first run starts the record at kStart, so the reviews below are new.
    Home home;
    ASSERT_TRUE(home.direct({}, kStart));

    QevReview worked = reviewAt("r-worked", kStart + std::chrono::minutes(2));
    worked.triggerSessionId = "sess-9";
    worked.triggerSessionCwd = "/work/app";
    QevFindingItem med;
    med.severity = "medium";
    med.title = "Unbounded read";
    med.issueFingerprint = "fp-med";
    worked.members[0].findings.push_back(med);
    QevReview unread = reviewAt("r-unread", kStart + std::chrono::minutes(1), "/work/svc");
    unread.members[0].ran = false;
    unread.members[0].findings.clear();
    QevReview seed = reviewAt("r-seed", kStart + std::chrono::minutes(3), "/work/demo");
    seed.triggerSource = "seed";

    // The expected order of directed reviews follows creation time: unread at one minute, worked
    // at two, seed at three. The seed is listed as directed though it issues nothing. Issued ids
    // follow the same order, with worked's HIGH before its MED.
    const TimePoint now = kStart + std::chrono::minutes(5);
    const auto outcome = home.direct({worked, unread, seed}, now);
    ASSERT_TRUE(outcome) << outcome.error().description();
    const std::string highId = DirectiveIdentity::id("/work/app", "fp-r-worked");
    const std::string medId = DirectiveIdentity::id("/work/app", "fp-med");
    const std::string downId = DirectiveIdentity::id("/work/svc", "panel-down");
    EXPECT_EQ(outcome->skippedAtStart, std::nullopt);
    EXPECT_EQ(outcome->directedReviews, (std::vector<std::string>{"r-unread", "r-worked", "r-seed"}));
    EXPECT_EQ(outcome->issued, (std::vector<std::string>{downId, highId, medId}));

    const std::string autonomous = home.root + "/.autonomous";
    std::vector<std::string> files = {downId + ".md", highId + ".md", medId + ".md"};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(home.names(autonomous + "/directives"), files);
    EXPECT_EQ(home.names(autonomous + "/state").size(), 3u);
    // Each issued directive gets one state file, and the panel-down's state names its review.
    EXPECT_EQ(nlohmann::json::parse(readFile(autonomous + "/state/" + downId + ".json"))["review_id"], "r-unread");
    // Only the reviewed session's directives are open for it; the panel-down has no session.
    std::vector<std::string> open = {highId, medId};
    std::sort(open.begin(), open.end());
    EXPECT_EQ(home.names(autonomous + "/open"), std::vector<std::string>{"sess-9"});
    EXPECT_EQ(home.names(autonomous + "/open/sess-9"), open);
    // The lane file name is the lane stamp of the run time, "-qev-" and the id. No lane folder is
    // made for the seed's repo.
    const std::string lane = DirectiveTime::laneStamp(now);
    EXPECT_EQ(home.names(home.root + "/repo-svc"), std::vector<std::string>{lane + "-qev-" + downId + ".md"});
    EXPECT_EQ(home.names(home.root + "/repo-app").size(), 2u);
    EXPECT_FALSE(fs::exists(home.root + "/repo-demo"));
    EXPECT_EQ(home.recordJson(),
              (nlohmann::json{{"reviews", {"r-unread", "r-worked", "r-seed"}}, {"since", stamp(kStart)}}));

    // Same reviews a minute later: all are already recorded, and the record existed, so nothing is
    // skipped at start and nothing is issued.
    const auto second = home.direct({worked, unread, seed}, now + std::chrono::minutes(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (AutonomousDirector::Report{std::nullopt, {}, {}}));
    EXPECT_EQ(home.names(home.root + "/repo-app").size(), 2u);
}

// A review created exactly at since is directed, so the start bound is inclusive. Once recorded, a
// changed finding does not bring it back, because the record holds review ids.
TEST(AutonomousDirector, ReviewAtTheStartInstantIsDirectedAndDirectedOnesNotAgain) {
    Home home;
    ASSERT_TRUE(home.direct({}, kStart));
    QevReview exact = reviewAt("r-exact", kStart);
    auto outcome = home.direct({exact}, kStart + std::chrono::seconds(10));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->directedReviews, std::vector<std::string>{"r-exact"});
    exact.members[0].findings[0].title = "Reworded";
    outcome = home.direct({exact}, kStart + std::chrono::seconds(20));
    EXPECT_TRUE(outcome->directedReviews.empty());
}

// reviews is a number here, but since is a valid stamp, so the record is kept with its start. r1,
// thirty minutes before kStart but after since, is directed.
TEST(AutonomousDirector, LenientRecordKeepsItsStartAndAnUnreadableOneIsSetAside) {
    Home home;
    const std::string since = stamp(kStart - std::chrono::hours(1));
    writeFile(home.record(), R"({"since":")" + since + R"(","reviews":7})");
    auto outcome = home.direct({reviewAt("r1", kStart - std::chrono::minutes(30))}, kStart);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->skippedAtStart, std::nullopt);
    EXPECT_EQ(outcome->directedReviews, std::vector<std::string>{"r1"});
    EXPECT_EQ(home.recordJson()["since"], since);

    // A date without a time, a non-stamp and an array root each make the record unreadable. Each
    // run restarts it at kStart, with zero skipped because no reviews are passed.
    for (const std::string bad : {R"({"since":"2026-12-13","reviews":["keep-me"]})", R"({"since":"soon"})", "[]"}) {
        writeFile(home.record(), bad);
        outcome = home.direct({}, kStart);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->skippedAtStart, 0);
        EXPECT_EQ(home.recordJson()["since"], stamp(kStart));
        // The old record is kept beside the new one, not overwritten.
        bool keptAside = false;
        for (const auto& name : home.names(home.root + "/.autonomous")) {
            if (!name.starts_with("directed.json.unreadable-")) continue;
            keptAside = readFile(home.root + "/.autonomous/" + name) == bad;
            fs::remove(home.root + "/.autonomous/" + name);
        }
        EXPECT_TRUE(keptAside) << bad;
    }
}

// A folder at the record path is refused with that path, and a symlink to a file is refused too.
// The target file stays untouched, and no directives folder appears, so the check runs before any
// issuing.
TEST(AutonomousDirector, RecordPathThatIsNoFileIsRefusedAndNothingWritten) {
    Home home;
    fs::create_directories(home.record());
    EXPECT_EQ(home.direct({reviewAt("r1", kStart)}, kStart).error(),
              (DirectiveRefusal{DirectiveRefusal::Kind::linkOrNotARegularFile, home.record()}));
    fs::remove(home.record());
    const std::string elsewhere = testsupport::TestEnv::current().root + "/record";
    writeFile(elsewhere, "{}");
    fs::create_symlink(elsewhere, home.record());
    EXPECT_EQ(home.direct({reviewAt("r1", kStart)}, kStart).error().kind,
              DirectiveRefusal::Kind::linkOrNotARegularFile);
    EXPECT_EQ(readFile(elsewhere), "{}");
    EXPECT_FALSE(fs::exists(home.root + "/.autonomous/directives"));
}

// A plain file where repo-p2's lane folder should be stops the third review. The record's list
// stays empty, though the first two were already issued, because the list is written only when the
// whole run succeeds.
TEST(AutonomousDirector, ARefusalMidwayKeepsThePreviousListForTheNextRun) {
    Home home;
    ASSERT_TRUE(home.direct({}, kStart));
    std::vector<QevReview> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(
            reviewAt("r" + std::to_string(i), kStart + std::chrono::minutes(i + 1), "/work/p" + std::to_string(i)));
    writeFile(home.root + "/repo-p2", "a file where the third lane's folder goes");
    const auto refused = home.direct(five, kStart + std::chrono::hours(1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DirectiveRefusal{DirectiveRefusal::Kind::linkOrNotAFolder, home.root + "/repo-p2"}));
    EXPECT_EQ(home.recordJson()["reviews"], nlohmann::json::array());

    fs::remove(home.root + "/repo-p2");
    const auto again = home.direct(five, kStart + std::chrono::hours(2));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->directedReviews.size(), 5u);
    // The first two were issued before; now they are re-issued, not new.
    EXPECT_EQ(again->issued.size(), 5u);
}

// 4999 old ids plus three new ones make 5002, so the two oldest are dropped: old-2 leads and new-2
// ends the list.
TEST(AutonomousDirector, RecordKeepsTheNewestFiveThousandIds) {
    Home home;
    nlohmann::json ids = nlohmann::json::array();
    for (int i = 0; i < 4999; ++i) ids.push_back("old-" + std::to_string(i));
    writeFile(home.record(), nlohmann::json{{"since", stamp(kStart)}, {"reviews", ids}}.dump());
    std::vector<QevReview> reviews;
    for (int i = 0; i < 3; ++i) {
        reviews.push_back(reviewAt("new-" + std::to_string(i), kStart + std::chrono::minutes(i)));
        reviews.back().triggerSource = "seed";  // directed, though nothing is issued
    }
    const auto outcome = home.direct(reviews, kStart + std::chrono::hours(1));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->issued.empty());
    const auto list = home.recordJson()["reviews"];
    ASSERT_EQ(list.size(), 5000u);
    EXPECT_EQ(list.front(), "old-2");
    EXPECT_EQ(list.back(), "new-2");
}

// No outcome before the first run; afterwards the kept outcome equals what run returned.
TEST(AutonomousAfterScan, KeepsTheLastOutcome) {
    Home home;
    AutonomousAfterScan afterScan;
    EXPECT_FALSE(afterScan.lastOutcome().has_value());
    const auto outcome = afterScan.run({}, {}, kStart, home.issuer);
    EXPECT_EQ(afterScan.lastOutcome(), outcome);
}

TEST(AutonomousAfterScan, PlainSidecarComesFromTheRecordsRoot) {
    const std::string root = testsupport::TestEnv::current().root + "/repo";
    QevReview r = reviewAt("r1", kStart, root);
    r.path = root + "/.qev/findings/x/.qev/findings/r1.json";
    writeFile(root + "/.qev/findings/x/.qev/plain/r1.plain.json",
              R"({"schema":"ivu.plain/1","status":"complete","findings":[]})");
    const auto discovery = ProjectDiscovery::live();
    const auto loaded = AutonomousAfterScan::plainFromRecordPath(r, discovery);
    EXPECT_EQ(loaded.state, QevPlainExplanation::Loaded::State{QevPlainExplanation::Loaded::Read{}});
    // A path without ".qev/findings" gives the default Loaded, so nothing is read.
    r.path = root + "/elsewhere/r1.json";
    EXPECT_EQ(AutonomousAfterScan::plainFromRecordPath(r, discovery), QevPlainExplanation::Loaded{});
}
