#include "vantorel/services/continuity/auto_handoff_driver.h"

#include <future>
#include <system_error>
#include <thread>

#include "qevkit/continuity/batons/continuity_baton_writer.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

namespace AHS = qevkit::AutoHandoffService;
namespace Rules = qevkit::AutoHandoffRules;

namespace {

const qevkit::ContinuityProject kRoom{"room", "room", std::nullopt};

std::vector<qevkit::LiveSession> activeOf(const std::vector<qevkit::LiveSession>& sessions) {
    std::vector<qevkit::LiveSession> active;
    for (const auto& s : sessions)
        if (s.isActive) active.push_back(s);
    return active;
}

}  // namespace

// The quit's write: a copy of what its files are made from, and what the
// writer leaves. The GUI thread reads the second half only once `ended` is
// ready.
struct AutoHandoffDriver::QuitWrite {
    // The clean-quit marker and the settings go to the hub's defaults,
    // which any thread may write.
    qevkit::Defaults* defaults = nullptr;
    qevkit::AutoHandoffConfig config;
    std::vector<qevkit::LiveSession> sessions;
    std::vector<qevkit::Collision> collisions;
    std::int64_t unread = 0;
    std::optional<std::string> snippet;
    std::optional<qevkit::BylawFingerprints> bylaw;
    qevkit::TimePoint now;
    std::string version;
    std::string handoffs;
    std::string continuity;
    bool perProject = false;

    std::map<std::string, qevkit::ContinuityBrief> briefs;
    std::map<std::string, qevkit::TimePoint> misses;
    std::optional<std::string> failure;
    // The files, and beside them the defaults: each write waits for the disk.
    std::future<void> ended;
    std::future<void> marked;
};

namespace {

// Runs `work` on a thread of its own that is never joined; here when no
// thread can be had. Ready once `work` has run.
std::future<void> detachedRun(std::function<void()> work) {
    std::promise<void> ended;
    std::future<void> future = ended.get_future();
    try {
        std::thread([work, ended = std::move(ended)]() mutable {
            work();
            ended.set_value();
        }).detach();
    } catch (const std::system_error&) {
        work();
        ended.set_value();
    }
    return future;
}

}  // namespace

AutoHandoffDriver::AutoHandoffDriver(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

std::string AutoHandoffDriver::handoffsFolder() const { return AHS::handoffsDirectory(parts_.supportFolder); }
std::string AutoHandoffDriver::continuityFolder() const { return AHS::continuityDirectory(parts_.supportFolder); }

void AutoHandoffDriver::refreshHistory() {
    parts_.handoff.setHandoffHistory(AHS::listHistory(handoffsFolder(), continuityFolder()));
}

void AutoHandoffDriver::maybeAutoHandoff(const std::string& reason, std::function<void()> done) {
    consider(reason, std::move(done));
    // No event loop may be left at quit: its writer is waited for here.
    if (reason == "quit") finishQuitHandoff(std::chrono::steady_clock::time_point::max());
}

void AutoHandoffDriver::startQuitHandoff() { consider("quit", {}); }

void AutoHandoffDriver::consider(const std::string& reason, std::function<void()> done) {
    const qevkit::AutoHandoffConfig config = parts_.handoff.autoHandoffConfig();
    const auto& sessions = parts_.live.liveSessions();
    auto pass = std::make_shared<Pass>();
    pass->now = parts_.clock->now();
    pass->fingerprint = Rules::fingerprint(activeOf(sessions));
    pass->collisionFingerprint = Rules::collisionFingerprint(parts_.live.collisions());
    pass->version = parts_.version.empty() ? "0.0.9" : parts_.version;
    pass->done = std::move(done);
    pass->atQuit = reason == "quit";

    const Rules::Admission admission =
        Rules::admit(reason, config, trigger_, pass->fingerprint, pass->collisionFingerprint, pass->now);
    // At quit the marker is the first thing the quit's writer writes.
    if (admission.setCleanQuit && !(pass->atQuit && admission.write)) parts_.defaults.set(kCleanQuitKey, true);
    if (!admission.write) {
        if (pass->done) pass->done();
        return;
    }

    std::optional<std::string> snippet;
    if (config.includeKestruneSnippet && parts_.selectedExchange)
        if (auto exchange = parts_.selectedExchange()) snippet = Rules::snippet(*exchange);

    // At quit the event loop has ended and nothing comes back from the pool,
    // which may still be busy with a scan: the quit's own writer makes and
    // writes the files from a copy, the briefs gathered as far as the
    // quit's budget allows.
    if (pass->atQuit) {
        auto write = std::make_shared<QuitWrite>();
        write->defaults = &parts_.defaults;
        write->config = config;
        write->sessions = sessions;
        write->collisions = parts_.live.collisions();
        write->unread = parts_.reviews.qevStatus().unreadCount;
        write->snippet = std::move(snippet);
        write->bylaw = parts_.bylaw ? parts_.bylaw() : std::nullopt;
        write->now = pass->now;
        write->version = pass->version;
        write->handoffs = handoffsFolder();
        write->continuity = continuityFolder();
        write->perProject = config.writePerProject;
        write->briefs = briefs_;
        write->misses = misses_;
        quitWrite_ = write;
        quitPass_ = pass;
        write->marked = detachedRun([write] {
            write->defaults->set(kCleanQuitKey, true);
            write->config.save(*write->defaults);
        });
        write->ended = detachedRun([write] { writeAtQuit(*write); });
        return;
    }
    const std::string room = qevkit::ContinuityBatonWriter::roomBaton(
        sessions, parts_.live.collisions(), parts_.reviews.qevStatus().unreadCount, pass->version, snippet, pass->now,
        parts_.bylaw ? parts_.bylaw() : std::nullopt);
    // Otherwise the files are written on the pool, so a slow disk or many
    // projects never hold the window.
    parts_.pool.run(
        this,
        [room, now = pass->now, handoffs = handoffsFolder(), continuity = continuityFolder()] {
            return writeRoom(room, now, handoffs, continuity);
        },
        [this, pass, perProject = config.writePerProject](std::optional<std::string> failure) {
            if (failure) return fail(*failure, pass);
            if (!perProject) return succeed(pass);
            harvestContinuityBriefs(pass->now, [this, pass] { writeProjects(pass); });
        });
}

bool AutoHandoffDriver::finishQuitHandoff(std::chrono::steady_clock::time_point deadline) {
    if (!quitWrite_) return true;
    for (std::future<void>* part : {&quitWrite_->marked, &quitWrite_->ended}) {
        if (deadline == std::chrono::steady_clock::time_point::max())
            part->wait();
        else if (part->wait_until(deadline) != std::future_status::ready)
            return false;
    }
    const std::shared_ptr<QuitWrite> write = std::exchange(quitWrite_, nullptr);
    const std::shared_ptr<Pass> pass = std::exchange(quitPass_, nullptr);
    briefs_ = std::move(write->briefs);
    misses_ = std::move(write->misses);
    if (write->failure)
        fail(*write->failure, pass);
    else
        succeed(pass);
    return true;
}

void AutoHandoffDriver::writeAtQuit(QuitWrite& write) {
    const std::string room = qevkit::ContinuityBatonWriter::roomBaton(
        write.sessions, write.collisions, write.unread, write.version, write.snippet, write.now, write.bylaw);
    if ((write.failure = writeRoom(room, write.now, write.handoffs, write.continuity))) return;
    if (!write.perProject) return;
    // The newest sub-agent briefs first, lane by lane until the budget has gone.
    const auto started = std::chrono::steady_clock::now();
    for (const auto& session : Rules::harvestCandidates(write.sessions, write.briefs, write.misses, write.now)) {
        if (std::chrono::steady_clock::now() - started >= kQuitHarvestBudget) break;
        auto brief = Rules::harvestOne(session.continuityProject, session.laneID, session.transcriptPath.value_or(""),
                                       write.continuity);
        if (brief)
            write.briefs[session.laneID] = std::move(*brief);
        else
            write.misses[session.laneID] = write.now;
    }
    const auto batons = Rules::projectBatons(write.sessions, write.collisions, write.version, write.now, write.briefs);
    write.failure = appendBatons(batons, write.now, write.continuity);
}

std::optional<std::string> AutoHandoffDriver::writeRoom(const std::string& room, qevkit::TimePoint now,
                                                        const std::string& handoffs, const std::string& continuity) {
    // The room's files wait for the disk together.
    qevkit::OnboardingFileIO::ReplaceBatch batch;
    if (auto latest = AHS::writeLatest(room, handoffs, &batch); !latest)
        return qevkit::PrivateWriteReason::of(latest.error());
    if (auto baton = AHS::appendBaton(kRoom, room, std::nullopt, now, continuity, &batch); !baton)
        return qevkit::PrivateWriteReason::of(baton.error());
    if (auto landed = batch.commit(); !landed) return qevkit::PrivateWriteReason::of(landed.error());
    return std::nullopt;
}

std::optional<std::string> AutoHandoffDriver::appendBatons(const std::vector<qevkit::ContinuityBaton>& batons,
                                                           qevkit::TimePoint now, const std::string& continuity) {
    // Every project's files wait for the disk together, not each in turn.
    // The first that fails stops the rest; those staged before it land.
    qevkit::OnboardingFileIO::ReplaceBatch batch;
    std::optional<std::string> failure;
    for (const qevkit::ContinuityBaton& baton : batons)
        if (auto appended = AHS::appendBaton(baton.project, baton.markdown, baton.manifest, now, continuity, &batch);
            !appended) {
            failure = qevkit::PrivateWriteReason::of(appended.error());
            break;
        }
    if (auto landed = batch.commit(); !landed && !failure) failure = qevkit::PrivateWriteReason::of(landed.error());
    return failure;
}

void AutoHandoffDriver::writeProjects(const std::shared_ptr<Pass>& pass) {
    auto batons =
        Rules::projectBatons(parts_.live.liveSessions(), parts_.live.collisions(), pass->version, pass->now, briefs_);
    parts_.pool.run(
        this,
        [batons = std::move(batons), now = pass->now, continuity = continuityFolder()] {
            return appendBatons(batons, now, continuity);
        },
        [this, pass](std::optional<std::string> failure) {
            if (failure) return fail(*failure, pass);
            succeed(pass);
        });
}

void AutoHandoffDriver::fail(const std::string& reason, const std::shared_ptr<Pass>& pass) {
    parts_.handoff.setLastAutoHandoffError(reason);
    if (pass->done) pass->done();
}

void AutoHandoffDriver::succeed(const std::shared_ptr<Pass>& pass) {
    if (Rules::pruneDue(trigger_, pass->now)) {
        trigger_.lastPruneAt = pass->now;
        parts_.pool.run(
            this, [root = continuityFolder(), now = pass->now] { return AHS::pruneBatons(root, now); },
            [](std::size_t) {});
    }
    trigger_.lastWriteAt = pass->now;
    trigger_.lastFingerprint = pass->fingerprint;
    trigger_.lastCollisionFingerprint = pass->collisionFingerprint;
    parts_.handoff.setLastAutoHandoffAt(pass->now);
    parts_.handoff.setLastAutoHandoffError(std::nullopt);
    // At quit none will see the history, and the settings were saved
    // beside the marker.
    if (!pass->atQuit) {
        refreshHistory();
        parts_.handoff.autoHandoffConfig().save(parts_.defaults);
    }
    if (pass->done) pass->done();
}

void AutoHandoffDriver::harvestContinuityBriefs(qevkit::TimePoint now, std::function<void()> done) {
    harvestNext(Rules::harvestCandidates(parts_.live.liveSessions(), briefs_, misses_, now), 0, now, std::move(done));
}

void AutoHandoffDriver::harvestNext(std::vector<qevkit::LiveSession> queue, std::size_t at, qevkit::TimePoint now,
                                    std::function<void()> done) {
    if (at >= queue.size()) {
        if (done) done();
        return;
    }
    auto project = queue[at].continuityProject;
    std::string lane = queue[at].laneID;
    std::string transcript = queue[at].transcriptPath.value_or("");
    parts_.pool.run(
        this,
        [project, lane, transcript, root = continuityFolder()] {
            return Rules::harvestOne(project, lane, transcript, root);
        },
        [this, queue = std::move(queue), at, now, lane,
         done = std::move(done)](std::optional<qevkit::ContinuityBrief> brief) mutable {
            if (brief)
                briefs_[lane] = std::move(*brief);
            else
                misses_[lane] = now;
            harvestNext(std::move(queue), at + 1, now, std::move(done));
        });
}

}  // namespace vantorel
