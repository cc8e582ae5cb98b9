/*
 * Tests the usage-signals pipeline, its switch model and its hub against a temporary support
 * folder, a manual clock and a transport that records what it is handed. Each test builds a
 * `PipelineHome`, which creates a pipeline for one product and region over that folder. Calls go
 * through `choose`, the `record*` methods and `share`, which fill an on-disk queue.
 * `nextBatchBytes` previews that queue, and `runDailyIfDue` sends or drops it once per day. The
 * tests move the clock forward a day at a time to step through those daily decisions.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "qevkit/signals/pipeline/signals_pipeline.h"
#include "qevkit/signals/pipeline/signals_switch.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

using qevkit::SignalsChoice;
using qevkit::SignalsPipeline;
using qevkit::SignalsRunOutcome;
using qevkit::SignalSurface;

// A transport that keeps what it was handed.
struct KeepingTransport final : qevkit::SignalsTransport {
    // Every payload handed to `send`, in call order, so a test can read exactly which batch bytes
    // went out.
    std::vector<std::string> sent;
    bool answer = true;
    bool send(std::string_view bytes) override {
        sent.emplace_back(bytes);
        return answer;
    }
};

// One pipeline over a fresh signals folder. The clock, transport and facts are declared before
// `pipeline`, so they already exist when its initializer runs `make`.
struct PipelineHome {
    std::string folder = testsupport::TestEnv::current().paths.supportFolder + "/signals";
    qevkit::ManualClock clock{testsupport::kNow};  // 2027-01-15T08:00:00Z
    KeepingTransport transport;
    qevkit::SignalAppFacts facts{qevkit::SignalProduct::vl, "1.0", "100", 12, "x86_64", "unmeasured"};
    // Starts with a US pipeline. Tests that need another region replace it through `make`.
    std::unique_ptr<SignalsPipeline> pipeline = make("US");

    // Builds a second pipeline over the same folder, transport, facts and clock. Any state already
    // on disk is therefore shared with the first.
    std::unique_ptr<SignalsPipeline> make(std::optional<std::string> region) {
        return std::make_unique<SignalsPipeline>(folder, transport, std::move(region), facts, clock);
    }
    std::string queue() const { return folder + "/queue-vl.json"; }
    // Moves the manual clock forward by exactly 24 hours, which is what lets `runDailyIfDue` see a
    // later day.
    void nextDay() { clock.advance(std::chrono::hours(24)); }
};

TEST(SignalsPipeline, NothingIsGatheredOrSentWithoutAYes) {
    // Covers a region that does not require consent, one that does, and no region at all. All
    // three must start off and gather nothing.
    for (const std::optional<std::string>& region :
         {std::optional<std::string>("US"), std::optional<std::string>("FR"), std::optional<std::string>()}) {
        PipelineHome h;
        h.pipeline = h.make(region);
        EXPECT_FALSE(h.pipeline->isOn());
        EXPECT_TRUE(h.pipeline->state().bannerOwed());
        // Consent mode is expected for every case here, including US, for which `requiresConsent`
        // returns false.
        EXPECT_EQ(h.pipeline->bannerMode(), qevkit::SignalsBannerMode::consent);
        h.pipeline->recordUsage(SignalSurface::findings);
        // Recording while off must not even create the queue file.
        EXPECT_FALSE(std::filesystem::exists(h.queue()));
        EXPECT_FALSE(h.pipeline->nextBatchBytes());
        h.nextDay();
        EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::off);
        EXPECT_TRUE(h.transport.sent.empty());
        // Each iteration wipes the folder so the next region starts without a state file.
        std::filesystem::remove_all(h.folder);
    }
    EXPECT_FALSE(qevkit::SignalsRegion::requiresConsent("US"));
    // Lowercase "fr" still requires consent, so the region check does not depend on letter case.
    EXPECT_TRUE(qevkit::SignalsRegion::requiresConsent("fr"));
}

TEST(SignalsPipeline, FirstRunWritesAPrivateState) {
    PipelineHome h;
    const auto state = h.pipeline->state();
    // The first call to `state()` leaves an install id of 36 characters.
    EXPECT_EQ(state.installId.size(), 36u);
    struct stat st {};
    ASSERT_EQ(::stat((h.folder + "/state.json").c_str(), &st), 0);
    // Only the permission bits are compared, so the file type bits in `st_mode` do not matter.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(h.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SignalsPipeline, ADamagedStateIsOffAndLeftAlone) {
    // Three kinds of damage: text that is not JSON, an unknown `choice` value, and a file grown
    // past a size limit by 5000 leading spaces.
    const std::vector<std::string> damages = {"{not json", R"({"installId":"x","choice":"maybe"})",
                                              std::string(5000, ' ') + "{}"};
    for (const auto& damage : damages) {
        PipelineHome h;
        testsupport::writeFile(h.folder + "/state.json", damage);
        EXPECT_FALSE(h.pipeline->isOn());
        // A damaged state reads as off and owes no banner, so it does not ask the user again.
        EXPECT_FALSE(h.pipeline->state().bannerOwed());
        // The damaged file must be left byte for byte as it was.
        EXPECT_EQ(testsupport::readFile(h.folder + "/state.json"), damage);
        // An explicit choice still works after damage and turns the pipeline on.
        h.pipeline->choose(SignalsChoice::on);
        EXPECT_TRUE(h.pipeline->isOn());
        std::filesystem::remove_all(h.folder);
    }
}

TEST(SignalsPipeline, RecordsWhileOnAndDropsTheQueueWhenOff) {
    PipelineHome h;
    h.pipeline->choose(SignalsChoice::on);
    for (int i = 0; i < 3; ++i) h.pipeline->recordUsage(SignalSurface::findings);
    h.pipeline->recordPerf(qevkit::SignalPerfMetric::memoryMB, 120);
    h.pipeline->recordPerf(qevkit::SignalPerfMetric::memoryMB, 95);
    // A negative value and a NaN are both ignored. `memoryMB` keeps the last valid value, 95, and
    // `scanMs` never appears.
    h.pipeline->recordPerf(qevkit::SignalPerfMetric::memoryMB, -1);
    h.pipeline->recordPerf(qevkit::SignalPerfMetric::scanMs, std::nan(""));
    // The proposal text is not stored as written. It is counted under the key `radar.perf`.
    h.pipeline->recordProposal("The radar is slow");
    const auto queued = nlohmann::json::parse(testsupport::readFile(h.queue()));
    EXPECT_EQ(queued["usage"]["findings"], 3);
    EXPECT_EQ(queued["perf"]["memoryMB"], 95.0);
    EXPECT_FALSE(queued["perf"].contains("scanMs"));
    EXPECT_EQ(queued["proposals"]["radar.perf"], 1);
    // The queue file itself holds an empty install id.
    EXPECT_EQ(queued["installId"], "");
    const auto id = h.pipeline->state().installId;
    // The id is filled in only in the preview bytes built by `nextBatchBytes`.
    EXPECT_NE(h.pipeline->nextBatchBytes()->find(id), std::string::npos);
    // After rotating, the preview must no longer contain the old id.
    h.pipeline->rotateInstallId();
    EXPECT_EQ(h.pipeline->nextBatchBytes()->find(id), std::string::npos);
    // Choosing off deletes the queue file, not just stops adding to it.
    h.pipeline->choose(SignalsChoice::off);
    EXPECT_FALSE(std::filesystem::exists(h.queue()));
}

TEST(SignalsPipeline, OneSendPerUtcDayAfterTheBatchsDay) {
    PipelineHome h;
    h.pipeline->choose(SignalsChoice::on);
    // A batch is never sent on the day it was started. The first call has nothing queued, and the
    // second call is still on the batch's own day.
    EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::nothingToSend);
    h.pipeline->recordUsage(SignalSurface::radar);
    EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::nothingToSend);
    // Preview taken before the second recording. It must not show the later count of 2.
    const auto shown = *h.pipeline->nextBatchBytes();
    h.nextDay();
    // This use is recorded a day later but still joins the open batch, so the sent payload reads
    // `"radar": 2`.
    h.pipeline->recordUsage(SignalSurface::radar);  // still the earlier day's batch
    EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::sent);
    ASSERT_EQ(h.transport.sent.size(), 1u);
    // The match depends on the pretty-printed form, with a space after the colon.
    EXPECT_NE(h.transport.sent[0].find("\"radar\": 2"), std::string::npos);
    EXPECT_EQ(shown.find("\"radar\": 2"), std::string::npos);
    // A successful send removes the queue.
    EXPECT_FALSE(std::filesystem::exists(h.queue()));
    h.pipeline->recordUsage(SignalSurface::radar);
    // A new batch begun on the send day is not due until the next UTC day.
    EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::notDue);
    // The next day's failed send is dropped, not kept.
    h.nextDay();
    h.transport.answer = false;
    EXPECT_EQ(h.pipeline->runDailyIfDue(), SignalsRunOutcome::dropped);
    EXPECT_FALSE(std::filesystem::exists(h.queue()));
    // A transport passed to `runDailyIfDue` replaces the default. Sending through this one ends in
    // `dropped`.
    qevkit::SignalsNoTransport none;
    h.pipeline->recordUsage(SignalSurface::radar);
    h.nextDay();
    EXPECT_EQ(h.pipeline->runDailyIfDue(&none), SignalsRunOutcome::dropped);
}

TEST(SignalsPipeline, QueueCapsAndSharedIdeas) {
    PipelineHome h;
    h.pipeline->choose(SignalsChoice::on);
    // Twenty shared ideas are accepted. The twenty-first is refused by a count cap.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(h.pipeline->share(qevkit::SignalsShareConfirmation("idea " + std::to_string(i))));
    EXPECT_FALSE(h.pipeline->share(qevkit::SignalsShareConfirmation("one more")));
    const qevkit::SignalsShareConfirmation longOne(std::string(2500, 'a'));
    // The confirmation cuts an idea's text to 2000; the 2500 single-byte characters become 2000.
    EXPECT_EQ(longOne.idea.text.size(), 2000u);
    // A change that would pass the cap is not written; the file keeps its last good content.
    std::filesystem::remove(h.queue());
    std::string wide;
    // Each idea carries 1990 four-byte scalars, about 7960 bytes. Only 7 or 8 fit before the queue
    // byte cap refuses further writes.
    for (int i = 0; i < 1990; ++i) wide += "\xF0\x9F\x98\x80";  // four bytes a scalar
    int kept = 0;
    while (h.pipeline->share(qevkit::SignalsShareConfirmation(wide + std::to_string(kept)))) ++kept;
    EXPECT_GE(kept, 7);
    EXPECT_LT(kept, 9);
    const auto lastGood = testsupport::readFile(h.queue());
    // The file that was kept never exceeds `queueCapBytes`.
    EXPECT_LE(lastGood.size(), SignalsPipeline::queueCapBytes);
    EXPECT_FALSE(h.pipeline->share(qevkit::SignalsShareConfirmation(wide + "again")));
    // The refused share leaves the file exactly as it was before.
    EXPECT_EQ(testsupport::readFile(h.queue()), lastGood);
    // A queue that is a link is no queue.
    std::filesystem::remove(h.queue());
    // A symlink in place of the queue file makes the preview empty rather than reading the link's
    // target.
    std::filesystem::create_symlink("/etc/hostname", h.queue());
    EXPECT_FALSE(h.pipeline->nextBatchBytes());
}

// The switch model's snapshot must reflect each operation performed through the model itself. That
// covers load, set, preview and rotate.
TEST(SignalsSwitchModel, FollowsItsOwnOperations) {
    PipelineHome h;
    qevkit::SignalsSwitchModel model(*h.pipeline, "Vantorel");
    model.load();
    EXPECT_EQ(model.snapshot().isOn, false);
    EXPECT_TRUE(model.snapshot().bannerOwed);
    model.set(true);
    EXPECT_EQ(model.snapshot().isOn, true);
    EXPECT_FALSE(model.snapshot().bannerOwed);
    // Turning on does not mark the preview as read.
    EXPECT_FALSE(model.snapshot().previewRead);
    h.pipeline->recordUsage(SignalSurface::team);
    model.loadPreview();
    EXPECT_TRUE(model.snapshot().preview);
    const auto before = model.snapshot().installId;
    model.rotateInstallId();
    EXPECT_NE(model.snapshot().installId, before);
    model.set(false);
    // Turning off clears any preview the model had loaded.
    EXPECT_FALSE(model.snapshot().preview);
    EXPECT_EQ(model.snapshot().isOn, false);
}

TEST(SignalsHub, OneModelPerProductAndOneDailyLoop) {
    const auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    // Counts how many times the hub hands daily work to the runner supplied below, which runs the
    // work at once.
    int steps = 0;
    qevkit::SignalsHub hub({testsupport::TestEnv::current().paths.supportFolder + "/signals", "US",
                            [](qevkit::SignalProduct p) { return qevkit::SignalAppFacts{p}; }, clock.get(), &scheduler,
                            [&](std::function<void()> work) {
                                ++steps;
                                work();
                            }});
    // `shared` returns the same pipeline object for a product on every call, and a different one
    // for another product.
    EXPECT_EQ(&hub.shared(qevkit::SignalProduct::vl), &hub.shared(qevkit::SignalProduct::vl));
    EXPECT_NE(&hub.shared(qevkit::SignalProduct::vl), &hub.shared(qevkit::SignalProduct::qev));
    KeepingTransport first, second;
    hub.startDaily(qevkit::SignalProduct::vl, first);
    // A second `startDaily` for a product that is already running does not start another loop.
    // Only one step has run.
    hub.startDaily(qevkit::SignalProduct::vl, second);
    EXPECT_EQ(steps, 1);
    // Six scheduled hours later, the loop hands the runner its second step.
    scheduler.advance(std::chrono::hours(6));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(qevkit::SignalsHub::appName(qevkit::SignalProduct::qev), "QEV Pipeline");
}

}  // namespace
