// The desktop notification service against a stand-in notification server of
// our own on a private session bus (dbus-run-session): the server is this
// program started again as a child, answering on the bus and recording every
// call it gets.
#include "vantorel/services/notifications/desktop_notifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <future>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/notifications/policy/notification_preferences.h"
#include "qevkit/notifications/queue/notify_queue.h"
#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_host.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/notifications/lane_bus_banners.h"
#include "vantorel/services/notifications/notification_response.h"
#include "vantorel/services/notifications/review_notify_drain.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/services/session_bus_standin.h"
#include "vantorel/shell/routes/vantorel_url.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

// kInnerFlag marks a process running under dbus-run-session, where the OnSessionBus tests run.
// kDelayFlag carries the StandInServer's reply delay, in milliseconds, to the child.
constexpr const char* kInnerFlag = "VANTOREL_ON_SESSION_BUS";
constexpr const char* kDelayFlag = "VANTOREL_STANDIN_DELAY_MS";

using standintest::kRecordFlag;
using standintest::selfPath;

// --- The stand-in server (runs in the child) ------------------------------

class StandInServer : public QDBusVirtualObject {
public:
    // recordPath is the file each Notify call is appended to as one JSON line. A delay of zero or
    // less answers at once.
    StandInServer(std::string recordPath, int delayMs) : recordPath_(std::move(recordPath)), delayMs_(delayMs) {}

    // Answers now, or as a server that takes its time: after the delay,
    // while it goes on receiving.
    void answer(const QDBusMessage& message, const QDBusConnection& connection, const QDBusMessage& reply) {
        if (delayMs_ <= 0) {
            connection.send(reply);
            return;
        }
        // setDelayedReply stops the bus layer from answering on its own when handleMessage
        // returns. The timer holds copies of the connection and reply, so the reply goes out after
        // delayMs while the event loop keeps taking calls.
        message.setDelayedReply(true);
        QTimer::singleShot(delayMs_, [connection, reply] { connection.send(reply); });
    }

    // The object describes no interface; calls are handled by member name alone.
    QString introspect(const QString&) const override { return {}; }

    // Returns true for every member on the path, so unknown members get an UnknownMethod error
    // reply instead of falling through.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        // Advertises actions, body and body-markup.
        if (member == "GetCapabilities") {
            answer(message, connection, message.createReply(QStringList{"actions", "body", "body-markup"}));
        } else if (member == "Notify") {
            const auto args = message.arguments();
            // Notify arguments in the desktop notification spec's order: 0 app name, 1 replaces
            // id, 2 icon, 3 summary, 4 body, 5 actions, 6 hints, 7 expire timeout. A nonzero
            // replaces id is reused; otherwise ids count up from 1, so a replacement keeps the
            // first banner's id.
            const uint replaces = args.value(1).toUInt();
            const uint id = replaces != 0 ? replaces : ++lastId_;
            const auto hints = qdbus_cast<QVariantMap>(args.value(6));
            nlohmann::json record = {{"id", id},
                                     {"replaces", replaces},
                                     {"summary", args.value(3).toString().toStdString()},
                                     {"body", args.value(4).toString().toStdString()},
                                     {"actions", nlohmann::json::array()},
                                     {"urgency", hints.value("urgency").toInt()},
                                     {"sound", hints.value("sound-name").toString().toStdString()},
                                     {"expire", args.value(7).toInt()}};
            // Actions arrive as alternating keys and labels. All of them are recorded, so tests
            // look keys up with find instead of by position.
            for (const QString& a : args.value(5).toStringList()) record["actions"].push_back(a.toStdString());
            // Appended and written before the possibly delayed reply, so calls() sees Notify calls
            // in the order they arrived.
            std::ofstream(recordPath_, std::ios::app) << record.dump() << "\n";
            answer(message, connection, message.createReply(QVariant::fromValue(id)));
        } else if (member == "Click") {  // the test's own: the user chooses an action
            const auto args = message.arguments();
            QDBusMessage signal = QDBusMessage::createSignal(
                vantorel::DesktopNotifications::kPath, vantorel::DesktopNotifications::kInterface, "ActionInvoked");
            signal << args.value(0).toUInt() << args.value(1).toString();
            connection.send(signal);
            connection.send(message.createReply());
        } else if (member == "Quit") {
            connection.send(message.createReply());
            QCoreApplication::quit();
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

private:
    std::string recordPath_;
    int delayMs_ = 0;
    uint lastId_ = 0;
};

// Does real work only in the child that startServer launches with kRecordFlag set; elsewhere it
// skips. The path is registered before the name is taken, so once the name appears, calls to the
// path are handled. The event loop then runs until Quit.
TEST(StandInServer, Serve) {
    const QByteArray record = qgetenv(kRecordFlag);
    if (record.isEmpty()) GTEST_SKIP() << "the stand-in server, started by the tests on the session bus";
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInServer server(record.toStdString(), qEnvironmentVariableIntValue(kDelayFlag));
    ASSERT_TRUE(bus.registerVirtualObject(vantorel::DesktopNotifications::kPath, &server));
    ASSERT_TRUE(bus.registerService(vantorel::DesktopNotifications::kService));
    QCoreApplication::exec();
}

// --- The tests on the private bus -----------------------------------------

bool onPrivateBus() { return qEnvironmentVariableIsSet(kInnerFlag); }

// Runs this binary again under dbus-run-session with kInnerFlag set and only the OnSessionBus
// tests selected. The eight in the expected output is the number of OnSessionBus tests, so adding
// or removing one means changing that text.
TEST(DesktopNotificationsOnBus, UnderPrivateSessionBus) {
    if (onPrivateBus()) GTEST_SKIP() << "already on the private bus";
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed";
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kInnerFlag, "1");
    bus.setProcessEnvironment(env);
    // Merged channels put the child's whole output into the failure message.
    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start("dbus-run-session", {"--", QString::fromStdString(selfPath()), "--gtest_filter=OnSessionBus.*"});
    ASSERT_TRUE(bus.waitForStarted(10'000));
    ASSERT_TRUE(bus.waitForFinished(120'000));
    const QByteArray output = bus.readAll();
    EXPECT_EQ(bus.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 8 tests")) << output.toStdString();
}

// Each test gets its own DesktopNotifications on the private session bus, with the review drain
// and lane banners installed on the neighbours. The server child exists only in tests that call
// startServer.
struct OnSessionBus : ::testing::Test {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    // The JSON-lines file the server child appends to and calls() reads.
    std::string records = testsupport::TestEnv::current().root + "/notify-calls.jsonl";
    std::unique_ptr<QProcess> server;
    vantorel::HubNeighbours neighbours;
    qevkit::QevConfig config;
    std::unique_ptr<vantorel::DesktopNotifications> notifications;
    // The assistant's side: what its target was handed, on the GUI thread.
    struct DropsHeard final : ivukit::IvuHostTarget {
        std::vector<ivukit::IvuDrop> drops;
        void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
            drops.push_back(drop);
            done();
        }
        void laneMessage(const std::string&, std::function<void()> done) override { done(); }
    };
    std::shared_ptr<DropsHeard> heard = std::make_shared<DropsHeard>();
    vantorel::IvuHost assistant{std::make_shared<vantorel::QtScheduler>()};

    // The drain's last argument turns every drained item into an assistant drop event. That is the
    // path by which ADrainedBannerReachesTheAssistantAsADrop sees the banner in heard.
    void SetUp() override {
        if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by DesktopNotificationsOnBus";
        notifications = std::make_unique<vantorel::DesktopNotifications>(QDBusConnection::sessionBus(),
                                                                         vantorel::normalizeDeepLink);
        assistant.install(heard);
        vantorel::installReviewNotifyDrain(neighbours, *notifications, support, std::make_shared<qevkit::SystemClock>(),
                                           vantorel::normalizeDeepLink,
                                           [this](const qevkit::QevNotifyQueue::Item& item) {
                                               assistant.yield(ivukit::IvuHostEvent::drop(vantorel::ivuDropOf(item)));
                                           });
        vantorel::installLaneBusBanners(neighbours, *notifications, support, std::make_shared<qevkit::SystemClock>());
    }
    // Asks the server to quit over the bus and kills it if it has not exited within five seconds.
    // Tests without a server skip this.
    void TearDown() override {
        if (!server) return;
        QDBusMessage quit = QDBusMessage::createMethodCall(vantorel::DesktopNotifications::kService,
                                                           vantorel::DesktopNotifications::kPath,
                                                           vantorel::DesktopNotifications::kInterface, "Quit");
        QDBusConnection::sessionBus().call(quit, QDBus::Block, 3000);
        if (!server->waitForFinished(5000)) server->kill();
    }
    // Launches this binary as the server child with the record path and delay. It then waits up to
    // 20 seconds until the notifications object reports authorized, so tests begin only once the
    // server is seen on the bus.
    void startServer(int delayMs = 0) {
        server = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRecordFlag, QString::fromStdString(records));
        env.insert(kDelayFlag, QString::number(delayMs));
        server->setProcessEnvironment(env);
        server->start(QString::fromStdString(selfPath()), {"--gtest_filter=StandInServer.Serve"});
        ASSERT_TRUE(server->waitForStarted(10'000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return notifications->authorization() == vantorel::DesktopNotifications::Authorization::authorized; },
            20'000));
    }
    // Parses each line of the record file as JSON. A file not yet written yields an empty list.
    std::vector<nlohmann::json> calls() {
        std::vector<nlohmann::json> out;
        std::ifstream in(records);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Writes the drop file directly into the queue, not through a rename, and without the schema
    // field that workerDrops includes.
    void highDrop(const std::string& name) {
        testsupport::writeFile(qevkit::QevNotifyQueue::Folders::in(support).queue + "/" + name,
                               R"({"id":"r1","title":"2 HIGH","severity":"HIGH","reviewed":true,"project":"shop",
                                   "headline":"2 HIGH on api.ts <script>","deepLink":"findings"})");
    }
    // One drain as the hub runs it: on a worker thread, the GUI thread
    // turning meanwhile.
    int pass() { return drainOnWorker(neighbours.bannerDeliveryAllowed(config)); }
    // Runs the drain on another thread while the GUI thread processes events every five
    // milliseconds, and returns the drain's count.
    int drainOnWorker(bool post) {
        auto drained = std::async(std::launch::async, [&] { return neighbours.drainReviewNotifyQueue(post, config); });
        while (drained.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return drained.get();
    }
};

// The review worker writes a temporary file and renames it into the queue.
void workerDrops(const std::string& queue, const std::string& name) {
    // Positional arguments are $0 "worker", $1 the queue, $2 the JSON and $3 the name. The content
    // goes to a hidden .name.tmp first and is moved in, so name.json never appears half written.
    QProcess worker;
    worker.start(
        "sh", {"-c", "mkdir -p \"$1\" && printf '%s' \"$2\" > \"$1/.$3.tmp\" && mv \"$1/.$3.tmp\" \"$1/$3\"", "worker",
               QString::fromStdString(queue),
               R"({"schema":"vantorel.qev-notify/1","id":"r1","title":"2 HIGH","severity":"HIGH",)"
               R"("reviewed":true,"project":"shop","headline":"2 HIGH on api.ts <script>","deepLink":"findings"})",
               QString::fromStdString(name)});
    ASSERT_TRUE(worker.waitForFinished(10'000));
    ASSERT_EQ(worker.exitCode(), 0);
}

// The first pass posts one banner, with the "<script>" in the headline escaped in the body and
// both OPEN_QEV and default offered. A second pass posts nothing. Clicking OPEN_QEV emits
// openRequested, whose route the navigation applies until findings is selected.
TEST_F(OnSessionBus, AHighDropIsShownOnceAndItsActionOpensTheFindings) {
    startServer();
    workerDrops(qevkit::QevNotifyQueue::Folders::in(support).queue, "1.json");
    EXPECT_EQ(pass(), 1);
    auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["summary"], "shop just caught a HIGH");
    EXPECT_NE(made[0]["body"].get<std::string>().find("api.ts &lt;script&gt;"), std::string::npos);
    const auto actions = made[0]["actions"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "OPEN_QEV"), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), "default"), actions.end());

    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(calls().size(), 1u);

    qevkit::InMemoryDefaults defaults;
    vantorel::NavigationState navigation(defaults);
    QObject::connect(notifications.get(), &vantorel::DesktopNotifications::openRequested,
                     [&](const std::string& route) { navigation.applyDeepLink(route); });
    QDBusMessage click =
        QDBusMessage::createMethodCall(vantorel::DesktopNotifications::kService, vantorel::DesktopNotifications::kPath,
                                       vantorel::DesktopNotifications::kInterface, "Click");
    click << made[0]["id"].get<uint>() << QString("OPEN_QEV");
    ASSERT_EQ(QDBusConnection::sessionBus().call(click, QDBus::Block, 3000).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return navigation.sidebarSelection() == vantorel::SidebarItem::findings; }, 5000));
}

// The drop carries the queue item's fields unchanged; the headline keeps its raw "<script>" here.
TEST_F(OnSessionBus, ADrainedBannerReachesTheAssistantAsADrop) {
    startServer();
    workerDrops(qevkit::QevNotifyQueue::Folders::in(support).queue, "1.json");
    EXPECT_EQ(pass(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard->drops.size() == 1; }, 5000));
    const ivukit::IvuDrop& drop = heard->drops[0];
    EXPECT_FALSE(drop.key.empty());
    EXPECT_EQ(drop.project, "shop");
    EXPECT_EQ(drop.severity, "HIGH");
    EXPECT_EQ(drop.reviewed, true);
    EXPECT_EQ(drop.headline, "2 HIGH on api.ts <script>");
    EXPECT_EQ(drop.plain, std::nullopt);
    // Shown once: the next pass hands nothing more over.
    EXPECT_EQ(pass(), 0);
    QTest::qWait(50);
    EXPECT_EQ(heard->drops.size(), 1u);
}

// No server is started, so a pass that may not post still counts the drop and files it as missed.
// Forcing posting with nobody answering still leaves 2.json missed.
TEST_F(OnSessionBus, WithoutAServerAHighDropEndsInMissed) {
    // Once the bus has said there is no server (banners wait for its answer).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !neighbours.bannerDeliveryAllowed(config); }, 5000));
    highDrop("1.json");
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(qevkit::QevNotifyQueue::missedDropNames(support), (std::set<std::string>{"1.json"}));
    // Posting allowed but nothing answers: still not shown, still kept.
    highDrop("2.json");
    drainOnWorker(true);
    EXPECT_TRUE(qevkit::QevNotifyQueue::missedDropNames(support).contains("2.json"));
}

// Both banners use the key "notify-high-shop", so the second Notify carries the first one's id as
// its replaces value.
TEST_F(OnSessionBus, ALaterBannerUnderTheSameKeyReplacesTheEarlier) {
    startServer();
    qevkit::QevNotifyQueue::FindingBanner banner{"a", "t", "b", "findings", true, "notify-high-shop", std::nullopt};
    ASSERT_TRUE(notifications->postFindingAndWait(banner));
    banner.title = "t2";
    ASSERT_TRUE(notifications->postFindingAndWait(banner));
    auto made = calls();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]["replaces"], made[0]["id"]);
    // A banner with sound: normal urgency, the sound hint, the server's expiry.
    EXPECT_EQ(made[0]["urgency"], 1);
    EXPECT_EQ(made[0]["sound"], "message-new-instant");
    EXPECT_EQ(made[0]["expire"], -1);
}

// The server's owner is followed from the bus's own signals: its leaving is
// seen without a question, and a banner then is not taken.
TEST_F(OnSessionBus, TheServerLeavingIsFollowedAndLaterBannersAreNotTaken) {
    // After Quit, the object notices the owner leaving from bus signals alone and falls back to
    // notDetermined. postFindingAndWait then returns false and nothing is recorded.
    startServer();
    QDBusMessage quit =
        QDBusMessage::createMethodCall(vantorel::DesktopNotifications::kService, vantorel::DesktopNotifications::kPath,
                                       vantorel::DesktopNotifications::kInterface, "Quit");
    QDBusConnection::sessionBus().call(quit, QDBus::Block, 3000);
    ASSERT_TRUE(server->waitForFinished(5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return notifications->authorization() == vantorel::DesktopNotifications::Authorization::notDetermined; },
        5000));
    EXPECT_FALSE(neighbours.bannerDeliveryAllowed(config));
    qevkit::QevNotifyQueue::FindingBanner banner{"a", "t", "b", "findings", true, "notify-high-shop", std::nullopt};
    EXPECT_FALSE(notifications->postFindingAndWait(banner));
    EXPECT_TRUE(calls().empty());
}

// Asked before the bus has said whether the server is there, the service
// does not ask in place: it is not determined yet, and banners posted then
// wait for the answer, shown in order when there is a server and not taken
// when there is none.
TEST_F(OnSessionBus, BannersPostedBeforeTheBusAnswersWaitForItsAnswer) {
    using Authorization = vantorel::DesktopNotifications::Authorization;
    struct Case {
        const char* name;
        bool server;
    };
    // The no-server case runs first, so the record file ends up with only the two banners from the
    // server case.
    for (const Case c : {Case{"no server", false}, Case{"a server", true}}) {
        SCOPED_TRACE(c.name);
        if (c.server) startServer();
        // A fresh object whose first question to the bus is still unanswered; while undetermined
        // it still reports that banners may show.
        vantorel::DesktopNotifications early(QDBusConnection::sessionBus(), vantorel::normalizeDeepLink);
        EXPECT_EQ(early.authorization(), Authorization::notDetermined);
        EXPECT_TRUE(early.bannersMayShow());
        std::vector<bool> taken;
        for (const char* title : {"at start", "right after"})
            early.postFinding({title, title, "b", "findings", false, std::string("qev-") + title, std::nullopt},
                              [&](bool shown) { taken.push_back(shown); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 2; }, 10'000));
        // Both callbacks report shown only when a server was there to answer.
        EXPECT_EQ(taken, (std::vector<bool>{c.server, c.server}));
        EXPECT_EQ(early.authorization(), c.server ? Authorization::authorized : Authorization::notDetermined);
        EXPECT_EQ(early.bannersMayShow(), c.server);
    }
    auto made = calls();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]["summary"], "at start");
    EXPECT_EQ(made[1]["summary"], "right after");
}

TEST_F(OnSessionBus, AServerThatAnswersLateHoldsNoWindowAndBannersArriveInOrder) {
    // Each reply is held back five seconds by the server child.
    startServer(5000);
    // The GUI thread's heartbeat: the longest gap between its beats.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer heartbeat;
    // Each 20 ms tick records the largest gap since the previous tick. A gap near 500 ms would
    // mean the GUI thread was blocked.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    heartbeat.start(20);
    std::vector<bool> taken;
    for (const char* title : {"first", "second", "third"}) {
        notifications->postFinding({title, title, "b", "findings", false, std::string("qev-") + title, std::nullopt},
                                   [&](bool shown) { taken.push_back(shown); });
        // Each post returns at once.
        EXPECT_LT(clock.elapsed() - last, 200);
    }
    // The same key again replaces the first once its id is known.
    notifications->postFinding({"first", "first again", "b", "findings", false, "qev-first", std::nullopt},
                               [&](bool shown) { taken.push_back(shown); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 4; }, 30'000));
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true}));
    EXPECT_LT(longestGap, 500) << "the GUI thread stood still";
    auto made = calls();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]["summary"], "first");
    EXPECT_EQ(made[1]["summary"], "second");
    EXPECT_EQ(made[2]["summary"], "third");
    EXPECT_EQ(made[3]["summary"], "first again");
    EXPECT_EQ(made[3]["replaces"], made[0]["id"]);
}

// The saved preferences decide: by default lane messages go to the digest and nothing is posted
// within 300 ms. Once laneBus is set to alert, one Notify arrives.
TEST_F(OnSessionBus, ALaneMessageShowsOnlyWhenTheDeskSaysSoAndItsTextsStayText) {
    startServer();
    // Fields in order: id, lane, sender, subject, an empty member, and the file path; the subject
    // holds markup and an ampersand.
    qevkit::LaneMessage message{"repo-app/20260102-0900-agent7-x.md",     "repo-app", "agent7", "<b>ship</b> & go", {},
                                "/bus/repo-app/20260102-0900-agent7-x.md"};
    // Lane messages go to the digest unless the user asks for alerts.
    neighbours.announceLaneMessage(message);
    QTest::qWait(300);
    EXPECT_TRUE(calls().empty());
    auto preferences = qevkit::NotificationPreferences::readOrCalm(support);
    preferences.kinds["laneBus"] = {qevkit::NotificationDelivery::alert, false, false};
    ASSERT_TRUE(preferences.save(support));
    neighbours.announceLaneMessage(message);
    // Posted without waiting; the server has it once the GUI thread turns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().empty(); }, 10'000));
    auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    // The summary is plain text on every server; the body is escaped for
    // servers that read markup in it.
    EXPECT_EQ(made[0]["summary"], "New message from agent7: <b>ship</b> & go");
    EXPECT_EQ(made[0]["body"], "Lane bus → repo-app");
}

// With no stored link, OPEN_QEV routes to "qev", while a stored link is used as given. The default
// action normalizes " Findings\n" to "findings". Escaping covers <, > and &.
TEST(NotificationResponse, RoutesAndEscapes) {
    EXPECT_EQ(vantorel::deepLinkOfResponse(std::nullopt, "OPEN_QEV", vantorel::normalizeDeepLink), "qev");
    EXPECT_EQ(vantorel::deepLinkOfResponse(std::string("bylaw"), "OPEN_QEV", vantorel::normalizeDeepLink), "bylaw");
    EXPECT_EQ(vantorel::deepLinkOfResponse(std::string(" Findings\n"), "default", vantorel::normalizeDeepLink),
              "findings");
    EXPECT_EQ(vantorel::escapeBodyMarkup("a<b>&c"), "a&lt;b&gt;&amp;c");
}

}  // namespace
