// The assistant's console bound to the real state hub in the test's home:
// lane messages reach its switchboard, and its intents open main-window routes.
#include "vantorel/shell/app/ivu_console_wiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ivukit/brain/router/ivu_intent_router.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

// Records each drop key and each lane sender. It calls done at once, so the host never waits on
// this target.
struct WiringHeard final : ivukit::IvuHostTarget {
    std::vector<std::string> senders;
    std::vector<std::string> drops;
    void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
        drops.push_back(drop.key);
        done();
    }
    void laneMessage(const std::string& sender, std::function<void()> done) override {
        senders.push_back(sender);
        done();
    }
};

// One finding row, written into the zizev seat of a review record.
struct WiringFinding {
    std::string severity;
    std::string title;
    std::string file;
    int line = 0;
};

// <root>/.qev/findings/<id>.json as the review worker writes it, one seat
// holding the findings.
void wiringRecord(const std::string& root, const std::string& id, const std::vector<WiringFinding>& findings) {
    // Every one of the four seats ran with verdict PASS. Only zizev carries findings, and the
    // panel reports complete with four expected.
    nlohmann::json list = nlohmann::json::array();
    for (const WiringFinding& f : findings)
        list.push_back({{"severity", f.severity}, {"title", f.title}, {"file", f.file}, {"line", f.line}});
    nlohmann::json members = nlohmann::json::object();
    for (const char* seat : {"zizev", "echo", "zen", "obsidian"})
        members[seat] = {{"ran", true}, {"verdict", "PASS"}, {"summary", ""}, {"findings", nlohmann::json::array()}};
    members["zizev"]["findings"] = list;
    nlohmann::json json = {{"id", id},
                           {"created_at", "2025-03-01T10:00:00Z"},
                           {"project", {{"id", "Parser"}, {"display_name", "Parser"}, {"repo_root", root}}},
                           {"scope", "last-work"},
                           {"headline", "QEV · review"},
                           {"panel",
                            {{"complete", true},
                             {"expected", 4},
                             {"failReasons", nlohmann::json::array()},
                             {"ran", {"echo", "obsidian", "zen", "zizev"}},
                             {"failed", nlohmann::json::array()}}},
                           {"members", members}};
    // Written where the review worker writes it: root/.qev/findings/id.json.
    testsupport::writeFile(root + "/.qev/findings/" + id + ".json", json.dump(2));
}

// refreshQev finishes asynchronously. The completion flag is polled until the refresh is done or
// waitUntil gives up.
void wiringRefresh(vantorel::AppState& state) {
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
}

void wiringReadLanes(vantorel::AppState& state) {
    bool done = false;
    state.refreshLaneBus([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
}

TEST(IvuConsoleWiring, ANewLaneMessageReachesTheAssistantAsItsSender) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    hubtest::Hub hub;
    vantorel::IvuHost host(std::make_shared<vantorel::QtScheduler>());
    auto heard = std::make_shared<WiringHeard>();
    host.install(heard);
    const std::string root = qevkit::laneBusRoot(hub.home());
    // Written before the hub is made, so it belongs to the baseline and must never be reported.
    testsupport::writeFile(root + "/repo-app/20260101-0900-agent1-old.md", "body");
    vantorel::AppState& state =
        hub.make([&](vantorel::HubContext& context) { vantorel::tellIvuHostOfLaneMessages(context.neighbours, host); });
    wiringReadLanes(state);  // the baseline: nothing is told
    testsupport::writeFile(root + "/repo-app/20260102-0900-agent3-a.md", "body");
    // The second read sees only the newly written file. One sender, "agent3", is expected; the
    // older file is not reported.
    wiringReadLanes(state);
    ASSERT_TRUE(hubtest::waitUntil([&] { return heard->senders.size() == 1; }));
    EXPECT_EQ(heard->senders, (std::vector<std::string>{"agent3"}));
    // The review drain's hand-over is a drop with the item's identifier.
    qevkit::QevNotifyQueue::Item item;
    item.id = "r7";
    // ivuDropHandOver returns a callable that takes a notify-queue item. The item's id becomes the
    // drop's key.
    vantorel::ivuDropHandOver(host)(item);
    ASSERT_TRUE(hubtest::waitUntil([&] { return heard->drops.size() == 1; }));
    EXPECT_EQ(heard->drops, (std::vector<std::string>{"r7"}));
}

TEST(IvuConsoleWiring, AnIntentForDecisionsSelectsThatRoute) {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    auto scheduler = std::make_shared<vantorel::QtScheduler>();
    // The worker runs each task inline, and the response length is fixed at medium. The effect of
    // ask() can therefore be checked on the very next line.
    ivukit::IvuAskSession::Collaborators c;
    c.model = "gemma4:latest";
    c.persona = [] { return ivukit::IvuPersona{}; };
    c.router = std::make_shared<const ivukit::IvuIntentRouter>(
        ivukit::IvuIntentRouter::standardDestinations(qevkit::L10n::shared()),
        [] { return std::chrono::system_clock::now(); }, qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    c.length = std::make_shared<const ivukit::IvuConstantLength>(ivukit::IvuResponseLength::medium);
    c.gui = scheduler.get();
    c.worker = [](std::function<void()> task) { task(); };
    c.now = [] { return std::chrono::system_clock::now(); };
    c.language = [] { return qevkit::AppLocale::en; };
    auto ask = std::make_shared<ivukit::IvuAskSession>(std::move(c));

    vantorel::IvuConsole::Parts parts;
    parts.home = hub.home();
    parts.assistantHome = vantorel::ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder);
    parts.pid = ::getpid();
    parts.clock = std::make_shared<qevkit::SystemClock>();
    parts.scheduler = scheduler;
    parts.worker = [](std::function<void()> task) { task(); };
    parts.ask = ask;
    ivukit::IvuSwitchboard board(scheduler);
    parts.switchboard = &board;
    vantorel::IvuConsole console(std::move(parts));
    int broughtForward = 0;
    // The attachment is built from the app state. Its bring-forward callback only counts how often
    // the window is raised.
    console.attach(vantorel::ivuConsoleAttachment(state, [&] { ++broughtForward; }));

    // The application's decisions reach the sheet, counted once scanned.
    const auto sheet = console.context()->factSheet("what did we decide?");
    ASSERT_TRUE(sheet.console);
    EXPECT_TRUE(sheet.console->decisions.empty());
    // No count yet, because decisions have not been scanned.
    EXPECT_EQ(sheet.console->decisionsTracked, std::nullopt);

    ask->ask("open decisions", false);
    EXPECT_EQ(state.navigation().sidebarSelection(), vantorel::SidebarItem::decisions);
    EXPECT_EQ(broughtForward, 1);
    // A name that is not a route opens nothing.
    ask->onOpen("settings");
    EXPECT_EQ(broughtForward, 1);
}

TEST(IvuConsoleWiring, ASpokenNoticeCarriesItsWorstFindingsPlainExplanation) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("plain");
    // Three findings of mixed severity, one HIGH, in one record. qev_p2 has none.
    wiringRecord(root, "qev_p1",
                 {{"LOW", "Naming", "src/a.c", 1},
                  {"HIGH", "Unchecked index", "src/parse.c", 42},
                  {"LOW", "Spacing", "src/b.c", 2}});
    wiringRecord(root, "qev_p2", {});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    vantorel::AppState& state = hub.make();
    wiringRefresh(state);
    const auto lookup = vantorel::ivuPlainLookup(state);
    const auto ask = [&](const std::string& key) {
        // A nested optional tells "no answer yet" apart from "answered with nothing".
        std::optional<std::optional<ivukit::IvuPlainFacts>> got;
        lookup(key, [&](std::optional<ivukit::IvuPlainFacts> facts) { got = std::move(facts); });
        EXPECT_TRUE(hubtest::waitUntil([&] { return got.has_value(); })) << key;
        return got.value_or(std::nullopt);
    };
    // No review of that id, a review without findings, a review whose sidecar is missing.
    EXPECT_EQ(ask("qev_none"), std::nullopt);
    EXPECT_EQ(ask("qev_p2"), std::nullopt);
    // This review has findings but no plain sidecar yet, so there is nothing to speak.
    EXPECT_EQ(ask("qev_p1"), std::nullopt);

    // The sidecar explains the HIGH finding as the review worker read it.
    const qevkit::QevReview* review = nullptr;
    for (const auto& r : state.reviews().qevReviews())
        if (r.id == "qev_p1") review = &r;
    ASSERT_NE(review, nullptr);
    const qevkit::QevFindingItem* high = nullptr;
    for (const auto& member : review->members)
        for (const auto& finding : member.findings)
            if (finding.severity.str() == "HIGH") high = &finding;
    ASSERT_NE(high, nullptr);
    // The hash is computed from the HIGH finding as the hub loaded it, which binds this sidecar
    // entry to that finding.
    const nlohmann::json entry = {{"finding_id", "x"},
                                  {"severity", "HIGH"},
                                  {"source_sha256", qevkit::QevPlainExplanation::sourceSHA256(*high)},
                                  {"what", "HIGH: the parser reads past the end of the buffer."},
                                  {"why", "An attacker can crash it with a short file."},
                                  {"next", "Check the index against the length before reading."}};
    testsupport::writeFile(
        root + "/.qev/plain/qev_p1.plain.json",
        nlohmann::json{{"schema", "ivu.plain/1"}, {"status", "complete"}, {"findings", {entry}}}.dump());
    // With the sidecar in place, the lookup answers with the explanation of the HIGH finding, the
    // worst of the three.
    const auto facts = ask("qev_p1");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->what, "HIGH: the parser reads past the end of the buffer.");
    EXPECT_EQ(facts->severity, "HIGH");
}

TEST(IvuConsoleWiring, PlacesResolveUnderTheConfiguredAndTheSharedOnlyRoots) {
    hubtest::Hub hub;
    const std::string configured = hubtest::makeRoot("configured");
    const std::string sharedOnly = hubtest::makeRoot("shared-only");
    testsupport::writeFile(configured + "/src/api.ts", "export {}\n");
    testsupport::writeFile(sharedOnly + "/lib/util.py", "pass\n");
    wiringRecord(configured, "qev_c1", {{"HIGH", "A", "src/api.ts", 42}});
    wiringRecord(sharedOnly, "qev_s1", {{"LOW", "B", "lib/util.py", 7}});
    // Only the first root is configured. The second is reached through the shared watch list,
    // saved after the hub is made.
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {configured}; });
    vantorel::AppState& state = hub.make();
    const auto& paths = testsupport::TestEnv::current().paths;
    ASSERT_TRUE(qevkit::SharedWatchList::inSupportFolder(paths.supportFolder, paths.home)
                    .save({configured, sharedOnly})
                    .has_value());
    // The live context reads its crew from the support folder. It gets the state's facts only once
    // feedIvuLiveContext has run.
    auto context = std::make_shared<vantorel::IvuLiveContext>(paths.home, "dana",
                                                            vantorel::IvuLiveContext::crewIn(paths.supportFolder));
    vantorel::feedIvuLiveContext(state, context);
    wiringRefresh(state);
    const ivukit::IvuPlaceOpener opener =
        vantorel::ivuConsolePlaceOpener(state, context, std::make_shared<vantorel::QtScheduler>());
    const auto ask = [&](const ivukit::IvuPlaceRef& place) {
        std::optional<std::optional<ivukit::IvuPlaceAction>> got;
        opener(place, [&](std::optional<ivukit::IvuPlaceAction> action) { got = std::move(action); });
        EXPECT_TRUE(hubtest::waitUntil([&] { return got.has_value(); })) << place.file;
        return got.value_or(std::nullopt);
    };
    EXPECT_EQ(ask({"nothing.ts", std::nullopt}), std::nullopt);
    const auto api = ask({"api.ts", 42});
    ASSERT_TRUE(api);
    EXPECT_FALSE(api->label.empty());
    // A root only the shared watch list names still supplies its places.
    EXPECT_TRUE(ask({"util.py", 7}).has_value());
}

TEST(IvuConsoleWiring, TheFactsCarryTheBylawsReachOfTheAgentsFiles) {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    // Built with an empty bring-forward callback, because only the facts are read here.
    const auto facts = vantorel::ivuConsoleAttachment(state, {}).consoleFacts();
    ASSERT_TRUE(facts);
    ASSERT_TRUE(facts->bylawReach);
    // One row per agent target; the application's own copy is left out.
    EXPECT_EQ(facts->bylawReach->size(), 4u);
    for (const auto& row : *facts->bylawReach) EXPECT_NE(row.tool, "Vantorel's own copy");
}

TEST(IvuConsoleWiring, TheExplicitWordsFetchFromTheConfiguredTeamCloud) {
    using K = ivukit::IvuExplicitCorpusSync::State::Kind;
    struct Row {
        // Each row pairs an endpoint with the state the sync must settle in.
        const char* endpoint;
        K outcome;
    };
    // No request leaves the machine in either case: plain http to another
    // host is refused, and a loopback cloud without this device's
    // enrolment is not signed in.
    for (const Row& row : {Row{"http://10.0.0.2:9", K::insecureEndpoint}, Row{"http://127.0.0.1:9", K::notSignedIn}}) {
        hubtest::Hub hub;
        vantorel::AppState& state =
            hub.make([](vantorel::HubContext& c) { c.keychain = std::make_shared<qevkit::InMemoryKeychain>(); });
        state.configuration().editConfig([&](qevkit::Config& c) { c.setTeamCloudEndpoint(row.endpoint); });
        ivukit::IvuExplicitCorpus words;
        ivukit::IvuExplicitCorpusSync sync(words);
        vantorel::ivuConsoleAttachment(state, {}).installExplicitCorpus(sync, true);
        // Fetching is the only in-between state waited out. The settled state must then match the
        // row.
        ASSERT_TRUE(hubtest::waitUntil([&] { return sync.state().kind != K::fetching; })) << row.endpoint;
        EXPECT_EQ(sync.state().kind, row.outcome) << row.endpoint;
    }
}

TEST(IvuConsoleWiring, TheEngineFormReadsEachProjectsStateFromTheLiveFacts) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("engine");
    wiringRecord(root, "qev_e1", {{"HIGH", "A", "src/api.ts", 42}});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    vantorel::AppState& state = hub.make();
    const auto& paths = testsupport::TestEnv::current().paths;
    auto context = std::make_shared<vantorel::IvuLiveContext>(paths.home, "dana",
                                                            vantorel::IvuLiveContext::crewIn(paths.supportFolder));
    // The word source is read before the context is fed, so it must still be empty.
    const auto words = vantorel::ivuEngineStateWords(context);
    EXPECT_TRUE(words().empty());  // nothing published yet
    vantorel::feedIvuLiveContext(state, context);
    wiringRefresh(state);
    const std::map<std::string, std::string> read = words();
    // One watched project gives exactly one entry. Its key is the name given to makeRoot, and its
    // value is not empty.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, "engine");
    EXPECT_FALSE(read.begin()->second.empty());
}

// The assistant reads the crew drafted in the support folder, so it can say
// who owns a project's most serious finding.
TEST(IvuConsoleWiring, WhoOwnsTheTopFindingIsAnsweredFromTheDraftedCrew) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("crewed");
    wiringRecord(root, "qev_w1", {{"HIGH", "The parser reads past the end", "src/parser.ts", 42}});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    vantorel::AppState& state = hub.make();
    const auto& paths = testsupport::TestEnv::current().paths;
    const qevkit::crew::Crew crew = qevkit::crew::RivuveRizare::draft({"Acme Tools", "tools for people who fix bikes"},
                                                                      qevkit::crew::CrewSize::ten, 0,
                                                                      qevkit::crew::CrewNameBank::standard())
                                        .crew;
    // The crew is drafted from fixed inputs and saved to the default crew path in the support
    // folder, which crewIn points the live context at.
    ASSERT_TRUE(qevkit::crew::CrewStore(qevkit::crew::CrewStore::defaultPath(paths.supportFolder))
                    .save(crew, qevkit::crew::CrewStore::Writer::oracle, std::chrono::system_clock::now())
                    .has_value());
    auto context = std::make_shared<vantorel::IvuLiveContext>(paths.home, "dana",
                                                            vantorel::IvuLiveContext::crewIn(paths.supportFolder));
    vantorel::feedIvuLiveContext(state, context);
    wiringRefresh(state);

    const std::string question = "who owns the top finding?";
    const ivukit::IvuFactSheet sheet = context->factSheet(question);
    ASSERT_TRUE(sheet.crew.has_value());
    ASSERT_NE(sheet.crew->crew(), nullptr);
    // One owner, for the single HIGH finding in the record.
    EXPECT_EQ(sheet.crew->owners.size(), 1u);
    const ivukit::IvuIntentRouter router(
        ivukit::IvuIntentRouter::standardDestinations(qevkit::L10n::shared()),
        [] { return std::chrono::system_clock::now(); }, qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    const auto answer = router.route(question, sheet, ivukit::IvuResponseLength::medium);
    ASSERT_TRUE(answer.has_value());
    std::string said;
    for (const std::string& line : answer->lines) said += line + " ";
    // The answer must not hold the localized "crew not read" line. That line would mean the saved
    // crew was not loaded.
    EXPECT_EQ(said.find(qevkit::L10n::shared().t("qev.ivu.crew.notRead")), std::string::npos) << said;
}

}  // namespace
