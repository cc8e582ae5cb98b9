#include "vantorel/services/continuity/auto_handoff_driver.h"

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

AutoHandoffDriver::AutoHandoffDriver(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

std::string AutoHandoffDriver::handoffsFolder() const { return AHS::handoffsDirectory(parts_.supportFolder); }
std::string AutoHandoffDriver::continuityFolder() const { return AHS::continuityDirectory(parts_.supportFolder); }

void AutoHandoffDriver::refreshHistory() {
    parts_.handoff.setHandoffHistory(AHS::listHistory(handoffsFolder(), continuityFolder()));
}

void AutoHandoffDriver::maybeAutoHandoff(const std::string& reason, std::function<void()> done) {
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
    if (admission.setCleanQuit) parts_.defaults.set(kCleanQuitKey, true);
    if (!admission.write) {
        if (pass->done) pass->done();
        return;
    }

    std::optional<std::string> snippet;
    if (config.includeKestruneSnippet && parts_.selectedExchange)
        if (auto exchange = parts_.selectedExchange()) snippet = Rules::snippet(*exchange);
    const std::string room = qevkit::ContinuityBatonWriter::roomBaton(
        sessions, parts_.live.collisions(), parts_.reviews.qevStatus().unreadCount, pass->version, snippet, pass->now,
        parts_.bylaw ? parts_.bylaw() : std::nullopt);

    // At quit the event loop has ended and nothing comes back from the pool:
    // everything is written here and now, the briefs gathered as far as the
    // quit's budget allows.
    if (pass->atQuit) {
        if (auto failure = writeRoom(room, pass->now, handoffsFolder(), continuityFolder()))
            return fail(*failure, pass);
        if (!config.writePerProject) return succeed(pass);
        harvestWithin(pass->now, kQuitHarvestBudget);
        return writeProjects(pass);
    }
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

std::optional<std::string> AutoHandoffDriver::writeRoom(const std::string& room, qevkit::TimePoint now,
                                                        const std::string& handoffs, const std::string& continuity) {
    if (auto latest = AHS::writeLatest(room, handoffs); !latest) return qevkit::PrivateWriteReason::of(latest.error());
    if (auto baton = AHS::appendBaton(kRoom, room, std::nullopt, now, continuity); !baton)
        return qevkit::PrivateWriteReason::of(baton.error());
    return std::nullopt;
}

std::optional<std::string> AutoHandoffDriver::appendBatons(const std::vector<qevkit::ContinuityBaton>& batons,
                                                           qevkit::TimePoint now, const std::string& continuity) {
    // The first that fails stops the rest; those appended stay.
    for (const qevkit::ContinuityBaton& baton : batons)
        if (auto appended = AHS::appendBaton(baton.project, baton.markdown, baton.manifest, now, continuity); !appended)
            return qevkit::PrivateWriteReason::of(appended.error());
    return std::nullopt;
}

void AutoHandoffDriver::writeProjects(const std::shared_ptr<Pass>& pass) {
    auto batons =
        Rules::projectBatons(parts_.live.liveSessions(), parts_.live.collisions(), pass->version, pass->now, briefs_);
    if (pass->atQuit) {
        if (auto failure = appendBatons(batons, pass->now, continuityFolder())) return fail(*failure, pass);
        return succeed(pass);
    }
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
    refreshHistory();
    parts_.handoff.autoHandoffConfig().save(parts_.defaults);
    if (pass->done) pass->done();
}

void AutoHandoffDriver::harvestContinuityBriefs(qevkit::TimePoint now, std::function<void()> done) {
    harvestNext(Rules::harvestCandidates(parts_.live.liveSessions(), briefs_, misses_, now), 0, now, std::move(done));
}

void AutoHandoffDriver::harvestWithin(qevkit::TimePoint now, std::chrono::milliseconds budget) {
    const auto started = std::chrono::steady_clock::now();
    for (const auto& session : Rules::harvestCandidates(parts_.live.liveSessions(), briefs_, misses_, now)) {
        if (std::chrono::steady_clock::now() - started >= budget) return;
        auto brief = Rules::harvestOne(session.continuityProject, session.laneID, session.transcriptPath.value_or(""),
                                       continuityFolder());
        if (brief)
            briefs_[session.laneID] = std::move(*brief);
        else
            misses_[session.laneID] = now;
    }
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
