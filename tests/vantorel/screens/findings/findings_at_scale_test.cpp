// The findings destination over a hub of 5,000 reviews: shown, then away
// and back ten times as the main window switches destinations. A heartbeat
// timer on the GUI thread notes its latest tick (reported, never judged:
// speed lives in the benchmarks); what the test checks is where the work
// ran: the review console's record and the pane bar's reading were made on
// a worker thread, not the GUI thread.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <thread>

#include "support/hub/hub_test_support.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/review/qev_pipeline_view.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

constexpr int kRoots = 5;
constexpr int kReviews = 5'000;

TEST(FindingsAtScale, RecordAndReadingAreMadeOffTheGuiThreadAcrossSwitches) {
    hubtest::Hub hub;
    std::vector<std::string> roots;
    for (int r = 0; r < kRoots; ++r) roots.push_back(hubtest::makeRoot("scale" + std::to_string(r)));
    for (int n = 0; n < kReviews; ++n) {
        hubtest::Record record;
        record.id = "qev_scale_" + std::to_string(n);
        record.createdAt = "2025-03-" + std::to_string(10 + n % 18) + "T10:" + std::to_string(10 + n % 50) + ":00Z";
        record.projectName = "scale" + std::to_string(n % kRoots);
        if (n % 3 == 0) record.findings = {{"zen", n % 2 ? "HIGH" : "LOW", "Unchecked index"}};
        hubtest::writeRecord(roots[static_cast<std::size_t>(n % kRoots)], record);
    }
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = roots; });
    auto& state = hub.make();
    bool loaded = false;
    state.refreshQev([&] { loaded = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return loaded; }, std::chrono::seconds(60)));
    ASSERT_EQ(state.reviews().qevReviews().size(), static_cast<std::size_t>(kReviews));

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, latest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        latest = std::max(latest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    heartbeat.start(1);

    std::unique_ptr<vantorel::FindingsDestinationView> destination(vantorel::makeFindingsDestination(state));
    destination->resize(1200, 800);
    destination->show();
    auto* console = destination->findChild<vantorel::QevPipelineView*>();
    ASSERT_TRUE(console);
    const std::thread::id guiId = std::this_thread::get_id();
    auto ledgerLines = [&] {
        auto* ledger = console->findChild<vantorel::FindingsLedgerView*>("findings-ledger");
        return ledger ? ledger->shownIds().size() : std::size_t{0};
    };
    for (int i = 0; i < 10; ++i) {
        destination->hide();
        QCoreApplication::processEvents();
        destination->show();
        ASSERT_TRUE(hubtest::waitUntil([&] {
            return ledgerLines() > 0 && console->recordMadeOn() != std::thread::id() &&
                   destination->readingMadeOn() != std::thread::id();
        })) << "switch "
            << i;
        EXPECT_NE(console->recordMadeOn(), guiId) << "switch " << i;
        EXPECT_NE(destination->readingMadeOn(), guiId) << "switch " << i;
    }
    EXPECT_EQ(console->board()->projectReviewCount(), kReviews);
    heartbeat.stop();
    std::printf("findings at scale: latest heartbeat tick %lld ms over %d reviews\n", static_cast<long long>(latest),
                kReviews);
}

}  // namespace
