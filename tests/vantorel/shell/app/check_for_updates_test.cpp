// The updater's menu command opens the settings window on General, where
// the update card is, and starts a check the user asked for, off the
// window's thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "appupdate/updater/controller/app_updater.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/appupdate/ed25519_test_key.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "vantorel/services/appupdate/app_update_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/shell/app/settings_hosting.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

using appupdate::UpdateStatus;

// The manual clock, the manual scheduler and the in-memory defaults keep the service away from
// real time and from stored settings. The program path it is given lies under the test root.
TEST(CheckForUpdatesCommand, OpensGeneralAndChecks) {
    const auto& env = testsupport::TestEnv::current();
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    vantorel::AppUpdateService updates(env.paths, defaults, *clock, scheduler, env.root + "/opt/vantorel/bin/vantorel");
    // Drains any tab request still pending from earlier code, so the check below sees only the
    // request this command makes.
    vantorel::SettingsTabRequest::shared().takePending();
    int opened = 0;
    // The open callback only counts calls. Exactly one is expected, so the command opens the
    // window once per use.
    vantorel::checkForUpdatesFromMenu([&opened] { ++opened; }, updates.updater());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), qevkit::SettingsTab::general);
    // This build has no feed: the check the user asked for ends soon and says so.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return updates.updater().status().kind != UpdateStatus::Kind::notChecked; }, 5000));
}

// A feed on loopback that answers only when the test lets it.
struct HeldFeed {
    // The authority is created under the test root. The second test hands its CA file to the
    // update transport, so the loopback HTTPS peer is accepted.
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "menu-ca");
    testsupport::LoopbackHttps peer{ca};
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;

    HeldFeed() {
        // The handler blocks the server's thread until release() sets open, or until three seconds
        // pass. In either case it answers 503, so a test that never releases still ends with a
        // reply.
        peer.server.Get("/feed", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The predicate form returns at once if release() already ran, and it ignores spurious
            // wakeups.
            released.wait_for(lock, std::chrono::seconds(3), [this] { return open; });
            res.status = 503;
        });
        peer.start();
    }
    void release() {
        {
            // open is set under the same mutex the handler waits on, so the handler cannot miss it
            // between testing the predicate and going to sleep.
            std::lock_guard lock(mutex);
            open = true;
        }
        released.notify_all();
    }
};

TEST(CheckForUpdatesCommand, TheWindowDoesNotWaitForTheServer) {
    HeldFeed feed;
    testsupport::Ed25519TestKey key;
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    appupdate::UpdateTransport transport({.caFile = feed.ca.caFile});
    // A single worker thread: the check's blocking work runs here and not on the thread that runs
    // the window's event loop.
    vantorel::WorkerPool checks(1);
    appupdate::AppUpdater::Environment env{{{"SUFeedURL", feed.peer.url("/feed")},
                                            {"SUPublicEDKey", key.publicKeyBase64()},
                                            {"VLBuildDate", "2020-01-01T00:00:00Z"},
                                            {"CFBundleShortVersionString", "1.0"},
                                            {"CFBundleVersion", "100"}},
                                           &defaults,
                                           &transport,
                                           nullptr,
                                           clock.get(),
                                           "2.36",
                                           testsupport::TestEnv::current().root + "/menu-downloads"};
    // The last argument is how the updater runs blocking work. Each job goes to the one-thread
    // pool with qApp as context and a dummy int result, so the menu command returns while the feed
    // is still held.
    appupdate::AppUpdater updater(std::move(env), scheduler, [&checks](std::function<void()> work) {
        checks.run(
            qApp,
            [work = std::move(work)] {
                work();
                return 0;
            },
            [](int) {});
    });
    vantorel::checkForUpdatesFromMenu([] {}, updater);
    // The command came back while the server still holds the feed.
    EXPECT_NE(updater.status().kind, UpdateStatus::Kind::cantCheck);
    // Lets the handler answer 503. The updater is then expected to report cantCheck with an
    // httpStatus reason.
    feed.release();
    // qWaitFor spins the event loop, so the pool's completion, which has qApp as its context, and
    // any status change can arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return updater.status().kind == UpdateStatus::Kind::cantCheck; }, 5000));
    const auto status = updater.status();
    EXPECT_TRUE(status.reason && status.reason->kind == appupdate::CantCheck::Kind::httpStatus);
    // Waits for the job to finish before the updater, transport and feed on this stack are
    // destroyed.
    checks.waitForDone();
}

}  // namespace
