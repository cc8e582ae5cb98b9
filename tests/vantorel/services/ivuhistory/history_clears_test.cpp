// The cleared-history announcement: a clear posted by another process on a
// private session bus (dbus-run-session, with dbus-send as the other
// process) empties the conversation here and deletes the file; the
// settings form's clear is heard there only once the file is gone; without
// a bus the local clear still works.
#include "vantorel/services/ivuhistory/dbus_history_clears.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "ivukit/assistantsettings/form/ivu_settings_form_model.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"
#include "vantorel/services/session_bus_standin.h"

namespace {

// Set only in the child process that runs under the private session bus.
constexpr const char* kHistoryOnBusFlag = "VANTOREL_HISTORY_ON_BUS";

bool historyOnBus() { return qEnvironmentVariableIsSet(kHistoryOnBusFlag); }

// n is appended to the id and added to the timestamp, so turns 1, 2 and 3 differ in both.
ivukit::IvuStoredTurn clearsTurn(int n) {
    return {"00000000-0000-4000-8000-00000000000" + std::to_string(n), 800'000'000.0 + n, "you", {"q"}, 0, {}, {}};
}

// dbus-send runs as a separate process on the session bus found in this process's environment.
void postClearFromAnotherProcess() {
    QProcess other;
    other.start("dbus-send",
                {"--session", "--type=signal", vantorel::DBusHistoryClears::path,
                 QString("%1.%2").arg(vantorel::DBusHistoryClears::interface, vantorel::DBusHistoryClears::member)});
    ASSERT_TRUE(other.waitForFinished(10'000));
    ASSERT_EQ(other.exitCode(), 0);
}

// Reruns this binary under dbus-run-session with the flag set and the filter OnHistoryBus.*, then
// checks that the child passed.
TEST(HistoryClearsOnBus, UnderPrivateSessionBus) {
    // Inside the child this test skips itself, so it does not start another bus.
    if (historyOnBus()) GTEST_SKIP() << "already on the private bus";
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed";
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHistoryOnBusFlag, "1");
    bus.setProcessEnvironment(env);
    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start("dbus-run-session",
              {"--", QString::fromStdString(standintest::selfPath()), "--gtest_filter=OnHistoryBus.*"});
    ASSERT_TRUE(bus.waitForStarted(10'000));
    ASSERT_TRUE(bus.waitForFinished(120'000));
    const QByteArray output = bus.readAll();
    EXPECT_EQ(bus.exitCode(), 0) << output.toStdString();
    // Four is the number of OnHistoryBus tests in this file.
    EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
}

struct OnHistoryBus : ::testing::Test {
    void SetUp() override {
        if (!historyOnBus()) GTEST_SKIP() << "runs under dbus-run-session, started by HistoryClearsOnBus";
    }
};

TEST_F(OnHistoryBus, AClearFromAnotherProcessEmptiesTheTurnsAndDeletesTheFile) {
    const std::string folder = testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu";
    vantorel::DBusHistoryClears clears;
    // The store's clear hook posts the announcement through clears.
    const ivukit::IvuHistoryStore store(folder, [&] { clears.postCleared(); });
    std::vector<ivukit::IvuStoredTurn> turns{clearsTurn(1), clearsTurn(2)};
    ASSERT_TRUE(store.save(turns));
    int heard = 0;
    // The subscription lasts as long as the token; the handler acts as a receiver that empties its
    // turns and deletes the file.
    std::shared_ptr<void> token = clears.observeClears([&] {
        ++heard;
        turns.clear();
        (void)store.remove();
    });
    // A null token would mean no bus connection.
    ASSERT_TRUE(token);

    ASSERT_NO_FATAL_FAILURE(postClearFromAnotherProcess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard == 1; }, 10'000)) << heard;
    EXPECT_TRUE(turns.empty());
    EXPECT_FALSE(store.exists());

    // Our own announcement reaches a second connection, as another process's
    // observer; a dropped token hears nothing more.
    vantorel::DBusHistoryClears elsewhere(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "elsewhere"));
    int heardElsewhere = 0;
    std::shared_ptr<void> elsewhereToken = elsewhere.observeClears([&] { ++heardElsewhere; });
    ASSERT_TRUE(store.save({clearsTurn(3)}));
    // clearEverywhere deletes the file and then calls the hook, which posts through clears.
    ASSERT_TRUE(store.clearEverywhere());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardElsewhere == 1; }, 10'000)) << heardElsewhere;
    elsewhereToken.reset();
    token.reset();
    // With both tokens dropped, this post must reach nobody; the 200 ms wait gives it time to fail
    // to arrive.
    clears.postCleared();
    QTest::qWait(200);
    EXPECT_EQ(heardElsewhere, 1);
}

TEST_F(OnHistoryBus, TheBoundSessionFollowsAClearFromAnotherProcess) {
    const std::string folder = testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu";
    vantorel::DBusHistoryClears clears;
    auto store = std::make_shared<const ivukit::IvuHistoryStore>(folder, [&] { clears.postCleared(); });
    ASSERT_TRUE(store->save({clearsTurn(1)}));
    auto clock = std::make_shared<qevkit::ManualClock>();
    // GUI work goes through a manual scheduler, while worker tasks run inline on the calling
    // thread.
    qevkit::ManualScheduler gui{clock};
    ivukit::IvuAskSession::Collaborators c;
    c.engine = [] { return ivukit::IvuEngineChoice{ivukit::IvuEngineChoice::Refused{"No engine may answer."}}; };
    c.gui = &gui;
    c.worker = [](std::function<void()> task) { task(); };
    c.language = [] { return qevkit::AppLocale::en; };
    ivukit::IvuAskSession session(std::move(c));
    ivukit::IvuHistoryBinding binding(session);
    ivukit::IvuSettings settings;
    settings.keepHistory = true;
    binding.bind(store, settings, ivukit::IvuSettingsStore::Outcome::loaded, nullptr,
                 [&](std::function<void()> heard) { return clears.observeClears(std::move(heard)); });
    ASSERT_EQ(binding.history(), ivukit::IvuHistoryBinding::State::restored(1));
    session.ask("hello", false);
    // Three turns: the one restored plus the two added by this ask, even though the engine
    // refuses.
    ASSERT_EQ(session.turns().size(), 3u);
    ASSERT_EQ(store->load().turns.size(), 3u);

    ASSERT_NO_FATAL_FAILURE(postClearFromAnotherProcess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.turns().empty(); }, 10'000));
    EXPECT_FALSE(store->exists());
    EXPECT_EQ(binding.history(), ivukit::IvuHistoryBinding::State::kept());
    session.ask("after", false);
    // keepHistory is still on after the clear, so the new ask saves two fresh turns.
    EXPECT_EQ(store->load().turns.size(), 2u);
}

TEST_F(OnHistoryBus, TheSettingsFormsClearIsHeardOnlyOnceTheFileIsGone) {
    const std::string root = testsupport::TestEnv::current().root + "/formclear";
    const std::string history = root + "/ivu/history.json";
    testsupport::writeFile(history, "{}");
    // Another process's ear: what it finds of the file when the signal comes.
    vantorel::DBusHistoryClears elsewhere(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "formclear"));
    std::vector<bool> fileStoodWhenHeard;
    const std::shared_ptr<void> token =
        elsewhere.observeClears([&] { fileStoodWhenHeard.push_back(std::filesystem::exists(history)); });
    ASSERT_TRUE(token);
    ivukit::IvuSettingsFormModel form({ivukit::IvuSettingsStore(root + "/ivu"),
                                       std::make_shared<const qevkit::SharedSettings>(root + "/shared-settings.json"),
                                       nullptr, std::make_shared<vantorel::DBusHistoryClears>(), "vantorel-test"});
    form.load();
    // The file is deleted before the announcement, so the observer must record false.
    form.clearHistory();
    EXPECT_FALSE(std::filesystem::exists(history));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileStoodWhenHeard.size() == 1; }, 10'000));
    EXPECT_FALSE(fileStoodWhenHeard.front());
    EXPECT_EQ(form.note(), std::nullopt);

    // A clear that cannot delete says so and announces nothing.
    std::filesystem::create_directories(history + "/inside");
    form.clearHistory();
    ASSERT_TRUE(form.note());
    EXPECT_TRUE(form.note()->starts_with("Not saved: ")) << *form.note();
    // Waits to make sure the failed clear posted no signal.
    QTest::qWait(300);
    EXPECT_EQ(fileStoodWhenHeard.size(), 1u);
}

TEST_F(OnHistoryBus, WithoutABusTheLocalClearStillWorks) {
    // A connection name that was never opened leaves the object without a bus, so observing
    // returns null.
    vantorel::DBusHistoryClears none(QDBusConnection("no-such-connection"));
    EXPECT_EQ(none.observeClears([] {}), nullptr);
    const ivukit::IvuHistoryStore store(testsupport::TestEnv::current().root + "/ivu", [&] { none.postCleared(); });
    ASSERT_TRUE(store.save({clearsTurn(1)}));
    // clearEverywhere still succeeds and deletes the file even though the post reaches no bus.
    ASSERT_TRUE(store.clearEverywhere());
    EXPECT_FALSE(store.exists());
}

}  // namespace
