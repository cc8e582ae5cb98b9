/*
 * Checks DirectiveNotifier against directive files written under the test home's lane-bus folder.
 * Each directive is a markdown file whose front matter is one JSON line, and it may have a state
 * JSON file beside it. postDue reads that board at a given time, passes each notice through the
 * route callback and posts the ones the route allows. The recorder keeps both calls, so tests can
 * see which notices went out, in what order, and that each notice, keyed by directive and
 * condition, is offered only once.
 */
#include "qevkit/notifications/directives/directive_notifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_clock.h"
#include "support/test_env.h"

using namespace qevkit;
using nlohmann::json;

namespace {

using testsupport::kNow;

struct Bus {
    std::string root = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    // Adds the schema to the front matter, writes it between --- fences, and writes the state file
    // only when one is given.
    void directive(const std::string& id, json front, std::optional<json> state = std::nullopt) const {
        front["schema"] = "vl.directive/1";
        testsupport::writeFile(root + "/.autonomous/directives/" + id + ".md", "---\n" + front.dump() + "\n---\n");
        if (state) testsupport::writeFile(root + "/.autonomous/state/" + id + ".json", state->dump());
    }
};

// Formats n as sixteen hex digits after the vld- prefix, so each test directive gets a distinct
// fixed-width id.
std::string idOf(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "vld-%016x", n);
    return buffer;
}

// Records every event handed to the route callback and every posted notice with its sound flag,
// and answers each route call with answer, which a test may change between passes.
struct NoticeRecorder {
    std::vector<NotificationEvent> routed;
    std::vector<std::pair<DirectiveNotice, bool>> posted;
    NotificationRoute answer = NotificationRoute::post(true, false, "x");
    DirectiveNotifier::Collaborators collaborators() {
        return {[this](const NotificationEvent& e, TimePoint) {
                    routed.push_back(e);
                    return answer;
                },
                [this](const DirectiveNotice& n, bool sound) { posted.emplace_back(n, sound); }, &L10n::shared()};
    }
};

}  // namespace

TEST(DirectiveNotifier, AnnouncesEachLoudDirectiveOncePerCondition) {
    Bus bus;
    // Issued three hours before kNow. Directives 1 and 2 carry this time and are reported as
    // reaching nobody. Directive 4 has no state file and posts nothing.
    const std::string old = InternetDateTime::utcSeconds(kNow - std::chrono::hours(3));
    bus.directive(idOf(1), {{"lane", "repo-app"}, {"title", "Null deref"}}, json{{"issued_at", old}});
    bus.directive(idOf(2), {{"lane", "repo-app"}, {"title", "Other"}}, json{{"issued_at", old}});
    bus.directive(idOf(3), {{"lane", "repo-svc"}, {"kind", "panel-down"}});
    bus.directive(idOf(4), {{"lane", "repo-app"}, {"title", "Quiet"}});
    NoticeRecorder recorder;
    DirectiveNotifier notifier(recorder.collaborators());
    notifier.postDue(bus.root, kNow);
    // Three posts: the panel-down notice first, then directive 1, then directive 2.
    ASSERT_EQ(recorder.posted.size(), 3u);
    EXPECT_EQ(recorder.posted[0].first, (DirectiveNotice{idOf(3) + "#not-reviewing", idOf(3),
                                                         "QEV is not reviewing repo-svc — nothing is being directed",
                                                         "The Review panel isn't running"}));
    EXPECT_EQ(recorder.posted[1].first.key, idOf(1) + "#nobody");
    EXPECT_EQ(recorder.posted[1].first.title, "A QEV directive has reached nobody for 2 hours — repo-app");
    EXPECT_EQ(recorder.posted[2].first.key, idOf(2) + "#nobody");
    EXPECT_TRUE(recorder.posted[0].second);
    EXPECT_EQ(recorder.routed.at(0).kind, NotificationKind::laneBus);

    // A minute later the same conditions still hold and each was already announced, so nothing new
    // posts.
    notifier.postDue(bus.root, kNow + std::chrono::minutes(1));
    EXPECT_EQ(recorder.posted.size(), 3u);

    // The same directive later stopped with a HIGH open: a second notice, for that condition.
    bus.directive(idOf(1), {{"lane", "repo-app"}, {"title", "Null deref"}},
                  json{{"issued_at", old}, {"status", "stopped-with-open-high"}});
    // The new status on directive 1 is a separate condition keyed #stopped, so it posts even
    // though #nobody was already told.
    notifier.postDue(bus.root, kNow + std::chrono::minutes(2));
    ASSERT_EQ(recorder.posted.size(), 4u);
    EXPECT_EQ(recorder.posted[3].first.key, idOf(1) + "#stopped");
}

TEST(DirectiveNotifier, HeldOrDroppedNoticesAreNotOfferedAgain) {
    Bus bus;
    bus.directive(idOf(1), {{"kind", "panel-down"}});
    NoticeRecorder recorder;
    // The first pass holds the notice for the digest. The second pass must not route it again,
    // even though posting is now allowed.
    recorder.answer = NotificationRoute::holdForDigest();
    DirectiveNotifier notifier(recorder.collaborators());
    notifier.postDue(bus.root, kNow);
    recorder.answer = NotificationRoute::post(false, false, "x");
    notifier.postDue(bus.root, kNow);
    EXPECT_EQ(recorder.routed.size(), 1u);
    EXPECT_TRUE(recorder.posted.empty());
}

TEST(DirectiveNotifier, UnreadableOrEmptyBoardsAnnounceNothing) {
    Bus bus;
    NoticeRecorder recorder;
    DirectiveNotifier notifier(recorder.collaborators());
    notifier.postDue(bus.root, kNow);
    // A file where the directives folder should be: the board can't be listed, and nothing is
    // announced.
    testsupport::writeFile(bus.root + "/.autonomous/directives", "a file, not a folder");
    notifier.postDue(bus.root, kNow);
    EXPECT_TRUE(recorder.routed.empty());
    EXPECT_TRUE(notifier.posted().empty());
    // A board with nothing issued yields no alerts.
    EXPECT_TRUE(DirectiveNotifier::alerts(DirectiveBoard::NothingIssued{}, {}, L10n::shared()).empty());
}
