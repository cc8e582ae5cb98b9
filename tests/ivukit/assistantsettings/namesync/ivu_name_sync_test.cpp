/*
 * Tests the name sync that keeps the wording's assistant name and the lexicon's respelling in step
 * with the shared settings file. It reads the name on start, then watches the file and hands
 * updates to the owner through a Post callback. NameSyncInbox holds that posted work until the
 * test runs it on its own thread. The second test passes a manual scheduler as well, to show a
 * change lands only after one 120 ms fold.
 */
#include "ivukit/assistantsettings/namesync/ivu_name_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuNameSync;

// The owner's thread: work posted by the watcher waits here until the test
// runs it.
struct NameSyncInbox {
    // Guards `work`, which the watcher fills from its own thread while runUntil drains it.
    std::mutex lock;
    std::deque<std::function<void()>> work;

    // The returned Post only queues the job under the lock; nothing runs until runUntil.
    IvuNameSync::Post post() {
        return [this](std::function<void()> job) {
            std::lock_guard guard(lock);
            work.push_back(std::move(job));
        };
    }
    // Runs what arrives until `done` holds or `limit` passes.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // Each round swaps the queue out under the lock and runs the batch unlocked, so jobs
        // posted meanwhile wait for the next round. done() is checked once more at the end so a
        // last batch still counts.
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            std::deque<std::function<void()>> batch;
            {
                std::lock_guard guard(lock);
                batch.swap(work);
            }
            for (auto& job : batch) job();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST(IvuNameSync, NameAndRespellingReachTheWordingAndTheLexiconAndFollowTheFile) {
    const std::string folder = testsupport::TestEnv::current().root + "/support";
    const auto settings = std::make_shared<const qevkit::SharedSettings>(folder + "/shared-settings.json");
    // The name and respelling are written before start, and the checks below pass without running
    // the inbox, so start applies the file at once.
    ASSERT_TRUE(settings->setIvuName("Nova", std::string("Noh-vah"), "vantorel-test"));
    qevkit::L10n l10n(std::nullopt, qevkit::L10n::Table{}, qevkit::AppLocale::en);
    const auto lexicon = std::make_shared<ivukit::IvuLexicon>();
    NameSyncInbox inbox;
    IvuNameSync sync(settings, l10n, lexicon, inbox.post());
    sync.start();
    sync.start();  // still one watcher
    EXPECT_TRUE(sync.watching());
    EXPECT_EQ(l10n.assistantName(), "Nova");
    EXPECT_EQ(l10n.fillingAssistant("Ask {{assistant}}"), "Ask Nova");
    EXPECT_EQ(lexicon->respellingTheAssistant("Nova is here"), "Noh-vah is here");

    // A write by another tool reaches the wording only through work posted to the inbox.
    ASSERT_TRUE(settings->setIvuName("Pip", std::nullopt, "another-tool"));
    EXPECT_TRUE(inbox.runUntil([&] { return l10n.assistantName() == "Pip"; }));

    // With the file gone, the name returns to the default and the respelling is dropped.
    std::filesystem::remove(settings->path());
    EXPECT_TRUE(inbox.runUntil([&] { return l10n.assistantName() == "Ivu"; }));
    EXPECT_EQ(lexicon->respellingTheAssistant("Ivu is here"), "Ivu is here");

    // After stop, writes must not arrive. A predicate that is never true drains the inbox for the
    // full 400 ms.
    sync.stop();
    EXPECT_FALSE(sync.watching());
    ASSERT_TRUE(settings->setIvuName("Zed", std::nullopt, "another-tool"));
    inbox.runUntil([] { return false; }, std::chrono::milliseconds(400));  // nothing may arrive
    EXPECT_EQ(l10n.assistantName(), "Ivu");
}

TEST(IvuNameSync, AChangeArrivesAfterOneFoldOnTheOwnersClock) {
    const std::string folder = testsupport::TestEnv::current().root + "/foldclock";
    const auto settings = std::make_shared<const qevkit::SharedSettings>(folder + "/shared-settings.json");
    ASSERT_TRUE(settings->setIvuName("Nova", std::nullopt, "vantorel-test"));
    qevkit::L10n l10n(std::nullopt, qevkit::L10n::Table{}, qevkit::AppLocale::en);
    // The manual clock moves only on advance, so the test decides exactly when the fold ends.
    auto owner = std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    IvuNameSync sync(
        settings, l10n, std::make_shared<ivukit::IvuLexicon>(),
        [owner](std::function<void()> job) { owner->post(std::move(job)); }, owner);
    sync.start();
    ASSERT_EQ(l10n.assistantName(), "Nova");

    ASSERT_TRUE(settings->setIvuName("Pip", std::nullopt, "another-tool"));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits in real time for the watcher to post its one job.
    while (owner->pending() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(owner->pending(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the write's later events fold in
    // At 119 ms the name is unchanged; at 120 ms it is applied and nothing is left pending. The
    // later events from the same write were folded into that one job and did not queue more.
    owner->advance(std::chrono::milliseconds(119));
    EXPECT_EQ(l10n.assistantName(), "Nova");
    owner->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(l10n.assistantName(), "Pip");
    EXPECT_EQ(owner->pending(), 0u);
}

}  // namespace
