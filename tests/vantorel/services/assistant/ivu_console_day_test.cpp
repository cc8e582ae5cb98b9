/*
 * Checks the day reader made by ivuConsoleDayReader, which runs each read as a task on the rig's
 * worker and reports today's daily note from the vault. The rig's worker gives each read its own
 * thread and joins them all on destruction. Each read reports the note as written at that moment.
 * A read whose receiver QObject is destroyed before the result arrives delivers nothing.
 */
#include "vantorel/services/assistant/ivu_console_day.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <thread>

#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

struct ConsoleDayRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::string vault = testsupport::TestEnv::current().root + "/vault";
    std::vector<std::thread> threads;
    // The worker starts a new std::thread for each task and keeps it, so the destructor can join
    // it.
    vantorel::IvuConsoleDayRead read = vantorel::ivuConsoleDayReader(
        {clock, [this](std::function<void()> task) { threads.emplace_back(std::move(task)); }, vault,
         testsupport::TestEnv::current().root + "/lane-bus"});

    ~ConsoleDayRig() {
        for (auto& thread : threads) thread.join();
    }
    void note(const std::string& line) {
        // Today's note path comes from the manual clock's day; the note holds an Index heading
        // with a single bullet.
        const std::string day = qevkit::VaultText::day(clock->now(), "");
        testsupport::writeFile(vault + "/" + qevkit::VaultRenderer::dailyPath(day), "## Index\n- " + line + "\n");
    }
};

TEST(IvuConsoleDay, EachReadSeesTheNoteAsItIsNow) {
    ConsoleDayRig rig;
    QObject receiver;
    for (const std::string line : {"First", "Second"}) {
        rig.note(line);
        std::optional<ivukit::IvuDay> got;
        rig.read(&receiver, [&got](ivukit::IvuDay day) { got = std::move(day); });
        // The result is delivered through the Qt event loop, so qWaitFor spins that loop for up to
        // 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(got->note.kind, ivukit::IvuDay::Note::Kind::read);
        EXPECT_EQ(got->note.lines, std::vector<std::string>{line});
    }
}

TEST(IvuConsoleDay, AReceiverGoneBeforeTheReadEndsHearsNothing) {
    ConsoleDayRig rig;
    bool delivered = false;
    {
        QObject receiver;
        rig.read(&receiver, [&delivered](ivukit::IvuDay) { delivered = true; });
    }
    // Joins the reader after its receiver is gone, then waits 50 ms so any queued delivery would
    // have run.
    for (auto& thread : rig.threads) thread.join();
    rig.threads.clear();
    QTest::qWait(50);
    EXPECT_FALSE(delivered);
}

}  // namespace
