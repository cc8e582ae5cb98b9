/*
 * Drives the decisions registry from the GUI thread: file reads, repository scans, seeding and
 * drift sweeps run on the worker pool, and their answers are applied in callbacks. Each change
 * copies the registry published in the state, changes the copy and publishes it through
 * publishAndSave, which bumps registryTurns_ and saves. A load from the pool compares that counter
 * with its starting value and is dropped when it moved. knownFile_ holds the write time and size
 * of the file as last saved or loaded, so loadDecisions can skip rereading it. refreshDecisions
 * seeds when asked or not yet seeded, then sweeps, with the state's scan-in-flight flag keeping
 * refreshes from overlapping.
 */
#include "vantorel/services/decisions/decisions_service.h"

#include <algorithm>
#include <set>

#include "qevkit/decisions/drift/drift_detector.h"
#include "qevkit/decisions/seeding/decision_seeder.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/live/audit/audit_service.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/scan/live_scan_driver.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

namespace {

// Seeding reads at most 200 commits per repository and merges at most 40 candidates.
constexpr int kSeedCommitsPerRepo = 200;
constexpr std::size_t kSeedCandidates = 40;
// The fallback scan looks at up to 48 sessions and keeps at most 8 git roots.
constexpr std::size_t kFallbackRoots = 8;
constexpr int kFallbackSessions = 48;

// Standardises the path against home and appends it only the first time it is seen; an empty
// result is skipped, so roots keeps first-seen order with no duplicates.
void addDecisionRoot(std::vector<std::string>& roots, std::set<std::string>& taken, const std::string& path,
                     const std::string& home) {
    std::string standard = qevkit::standardDecisionPath(path, home);
    if (standard.empty() || !taken.insert(standard).second) return;
    roots.push_back(std::move(standard));
}

}  // namespace

DecisionsService::DecisionsService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

// Waits on the pool before the members go, since tasks started here use objects reached through
// parts_.
DecisionsService::~DecisionsService() { parts_.pool.waitForDone(); }

void DecisionsService::applyLoadOutcome(const qevkit::DecisionLoadOutcome& outcome) {
    // Every load outcome counts as a turn, so a pool load started before it is dropped.
    ++registryTurns_;
    using Kind = qevkit::DecisionLoadOutcome::Kind;
    switch (outcome.kind) {
        case Kind::loaded:
            parts_.decisions.setUnreadable(false, std::nullopt);
            parts_.decisions.setRegistry(outcome.registry);
            break;
        case Kind::absent:
            parts_.decisions.setUnreadable(false, std::nullopt);
            parts_.decisions.setRegistry(qevkit::DecisionRegistry::empty());
            break;
        // An unreadable file publishes an empty registry and records when it happened;
        // refreshDecisions stops short while the state says unreadable.
        case Kind::unreadable:
            parts_.decisions.setUnreadable(true, parts_.clock->now());
            parts_.decisions.setRegistry(qevkit::DecisionRegistry::empty());
            break;
    }
}

void DecisionsService::reproject() {
    // Rebuilds the drift board from the published decisions and the last drift results, as of now;
    // called after loads, sweeps and edits.
    parts_.decisions.setDriftRows(qevkit::DriftBoard::rows(parts_.decisions.registry().decisions,
                                                           parts_.decisions.driftResults(), parts_.clock->now()));
}

std::optional<DecisionsService::FileStamp> DecisionsService::stampOf(const std::string& path) {
    std::error_code error;
    // An error reading either the time or the size gives no stamp, and no stamp never counts as
    // unchanged, so the file is read again.
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return FileStamp{written, bytes};
}

bool DecisionsService::save(const qevkit::DecisionRegistry& registry) {
    const bool saved = registry.save(parts_.registryFile);
    // A successful save remembers the file as written; a failed one forgets it and records the
    // time, which makes the next load retry the save.
    knownFile_ = saved ? stampOf(parts_.registryFile) : std::nullopt;
    parts_.decisions.setSaveFailedAt(saved ? std::nullopt : std::optional(parts_.clock->now()));
    return saved;
}

void DecisionsService::publishAndSave(qevkit::DecisionRegistry registry) {
    ++registryTurns_;
    parts_.decisions.setRegistry(std::move(registry));
    save(parts_.decisions.registry());
}

void DecisionsService::loadDecisions() {
    // Changes a failed save left only in memory are written first, so a
    // load never drops them; while they still cannot be written they stay.
    if (parts_.decisions.saveFailedAt() && !save(parts_.decisions.registry())) {
        reproject();
        return;
    }
    // A file unchanged since it was written or read holds what is published:
    // reading it again would give the dates in whole seconds, a registry that
    // differs only there, and a board rebuilt for nothing.
    const std::optional<FileStamp> stamp = stampOf(parts_.registryFile);
    if (stamp && stamp == knownFile_) {
        reproject();
        return;
    }
    const auto outcome = qevkit::DecisionRegistry::loadOutcome(parts_.registryFile);
    applyLoadOutcome(outcome);
    // Only a loaded file's stamp is kept; an absent or unreadable file leaves none, so the next
    // call reads again.
    knownFile_ = outcome.kind == qevkit::DecisionLoadOutcome::Kind::loaded ? stamp : std::nullopt;
    // Scanned mirrors whether the registry has ever been seeded.
    parts_.decisions.setScanned(parts_.decisions.registry().seededAt.has_value());
    reproject();
}

void DecisionsService::loadDecisionsOnPool() {
    const std::uint64_t basis = registryTurns_;
    parts_.pool.run(
        this, [file = parts_.registryFile] { return qevkit::DecisionRegistry::loadOutcome(file); },
        [this, basis](qevkit::DecisionLoadOutcome outcome) {
            // Dropped if any load or change came after the start, or if unsaved changes wait in
            // memory and must not be overwritten.
            if (basis != registryTurns_ || parts_.decisions.saveFailedAt()) return;
            applyLoadOutcome(outcome);
            parts_.decisions.setScanned(parts_.decisions.registry().seededAt.has_value());
            reproject();
            // A seeded registry not yet swept gets a sweep without a rescan.
            if (parts_.decisions.registry().seededAt && !parts_.decisions.sweptAt()) refreshDecisions(false);
        });
}

std::vector<std::string> DecisionsService::knownRepoRoots() const {
    std::vector<std::string> roots;
    std::set<std::string> taken;
    for (const auto& root : parts_.configuration.qevConfig().watchRoots)
        addDecisionRoot(roots, taken, root, parts_.home);
    for (const auto& session : parts_.live.liveSessions())
        if (session.gitRoot) addDecisionRoot(roots, taken, *session.gitRoot, parts_.home);
    return roots;
}

void DecisionsService::decisionRepoRoots(std::function<void(std::vector<std::string>)> done) {
    auto roots = knownRepoRoots();
    // Known roots answer at once, on the caller's thread, without the pool; only when there are
    // none does the one-off scan run.
    if (!roots.empty()) return done(std::move(roots));
    qevkit::LiveMonitor monitor = readers_.monitor(parts_.configuration.config(), parts_.home);
    monitor.activeWindowMinutes = std::max(monitor.activeWindowMinutes, 240.0);
    monitor.maxSessions = kFallbackSessions;
    parts_.pool.run(
        this,
        [monitor = std::move(monitor), scanner = parts_.scanner, runner = parts_.runner, clock = parts_.clock,
         git = &parts_.git, home = parts_.home]() mutable {
            // A scanner given in parts_ replaces the live scan.
            auto report = scanner ? scanner() : qevkit::LiveScanDriver(monitor, *git, *clock).scan();
            std::vector<std::string> cwds;
            for (const auto& session : report.sessions) cwds.push_back(session.cwd);
            auto found = qevkit::AuditService(*runner, *git, home).gitRoots(cwds, kFallbackRoots);
            std::vector<std::string> roots;
            std::set<std::string> taken;
            for (const auto& root : found) addDecisionRoot(roots, taken, root, home);
            return roots;
        },
        std::move(done));
}

void DecisionsService::refreshDecisions(bool rescan, std::function<void()> done) {
    auto& state = parts_.decisions;
    // A refresh already running answers done at once; nothing is queued behind it.
    if (state.scanInFlight()) {
        if (done) done();
        return;
    }
    state.setScanInFlight(true);
    // An empty registry that was never seeded is read from the file before deciding; this counts
    // as a turn too.
    if (state.registry().decisions.empty() && !state.registry().seededAt)
        applyLoadOutcome(qevkit::DecisionRegistry::loadOutcome(parts_.registryFile));
    // With the file unreadable nothing is seeded or swept, and the flag is cleared so a later
    // refresh can try again.
    if (state.unreadable()) {
        reproject();
        state.setScanInFlight(false);
        if (done) done();
        return;
    }
    decisionRepoRoots([this, rescan, done = std::move(done)](std::vector<std::string> roots) mutable {
        parts_.decisions.setRepoCount(static_cast<int>(roots.size()));
        // Without a rescan, a registry already seeded goes straight to the sweep; otherwise
        // commits are read on the pool and seeded first.
        if (!rescan && parts_.decisions.registry().seededAt) return sweep(rescan, std::move(done));
        parts_.pool.run(
            this,
            [roots, runner = parts_.runner, git = &parts_.git, home = parts_.home] {
                return qevkit::AuditService(*runner, *git, home).seedCommits(roots, kSeedCommitsPerRepo);
            },
            [this, rescan, done = std::move(done)](std::vector<qevkit::SeedCommit> commits) mutable {
                // The copy is taken on return, not before the pool ran, so edits made in the
                // meantime are kept.
                qevkit::DecisionRegistry copy = parts_.decisions.registry();
                const std::size_t before = copy.decisions.size();
                copy.merge(qevkit::DecisionSeeder::candidates(commits, kSeedCandidates, parts_.home),
                           parts_.clock->now());
                // The min keeps the unsigned subtraction from wrapping should the merge shrink the
                // list: 12 before and 15 after gives 3, while 12 before and 10 after gives 0.
                const int added = static_cast<int>(copy.decisions.size() - std::min(before, copy.decisions.size()));
                publishAndSave(std::move(copy));
                parts_.decisions.setScanned(true);
                // Only a rescan reports its count; a first seeding passes none.
                sweep(rescan, std::move(done), rescan ? std::optional<int>(added) : std::nullopt);
            });
    });
}

void DecisionsService::sweep(bool rescan, std::function<void()> done, std::optional<int> added) {
    // The decisions are copied to send to the pool; the results are folded into a fresh copy on
    // return.
    std::vector<qevkit::DecisionRecord> decisions = parts_.decisions.registry().decisions;
    parts_.pool.run(
        this,
        [decisions = std::move(decisions), rescan, detector = parts_.detector, clock = parts_.clock] {
            // A rescan invalidates the detector first; a plain sweep uses it as it stands.
            if (rescan) detector->invalidate();
            return detector->sweep(decisions, clock->now());
        },
        [this, done = std::move(done), added](qevkit::DriftEvaluationMap results) {
            qevkit::DecisionRegistry copy = parts_.decisions.registry();
            for (const auto& [id, evaluation] : results) copy.apply(evaluation, id, parts_.clock->now());
            parts_.decisions.setDriftResults(std::move(results));
            publishAndSave(std::move(copy));
            reproject();
            const auto now = parts_.clock->now();
            parts_.decisions.setSweptAt(now);
            // A re-scan the user asked for says what it found, nothing included.
            if (added) parts_.decisions.setLastRescan({now, *added});
            parts_.activity.stampRefresh(now);
            // The in-flight flag is cleared only here, at the very end, so a refresh's seeding and
            // sweep count as one run.
            parts_.decisions.setScanInFlight(false);
            if (done) done();
        });
}

void DecisionsService::edit(const std::function<bool(qevkit::DecisionRegistry&, qevkit::TimePoint)>& change) {
    qevkit::DecisionRegistry copy = parts_.decisions.registry();
    // A change that reports false leaves the registry unpublished and unsaved.
    if (!change(copy, parts_.clock->now())) return;
    publishAndSave(std::move(copy));
    reproject();
}

void DecisionsService::supersedeDecision(const std::string& id, const std::string& reason) {
    edit([&](auto& registry, auto now) { return registry.supersede(id, reason, now); });
}

void DecisionsService::deferDecision(const std::string& id, const std::string& reason, int days) {
    edit([&](auto& registry, auto now) {
        // Days below 1 count as 1: deferring by 0 or -3 days defers by 24 hours.
        return registry.defer(id, reason, now + std::chrono::hours(24) * std::max(days, 1), now);
    });
}

void DecisionsService::reopenDecision(const std::string& id) {
    edit([&](auto& registry, auto now) { return registry.reopen(id, now); });
}

void DecisionsService::dismissDecisionSeed(const std::string& id) {
    edit([&](auto& registry, auto now) { return registry.dismissSeed(id, now); });
    // A selected seed is deselected whether or not the dismissal changed the registry.
    if (parts_.decisions.selectedDecisionId() == id) parts_.decisions.setSelectedDecisionId(std::nullopt);
}

void DecisionsService::attachCheck(const qevkit::AcceptanceCheck& check, const std::string& id,
                                   std::function<void()> done) {
    edit([&](auto& registry, auto now) { return registry.attach(check, id, now); });
    // The refresh runs even when the attach changed nothing.
    refreshDecisions(false, std::move(done));
}

DecisionsState::RecordOutcome DecisionsService::recordDecision(const qevkit::RecordDecisionForm& form) {
    using Outcome = DecisionsState::RecordOutcome;
    qevkit::DecisionRegistry copy = parts_.decisions.registry();
    auto problems = copy.recordProblems(form.title, form.repoRoot, form.docRef, parts_.home);
    // Form problems refuse the record before anything is written.
    if (!problems.empty()) return {Outcome::Kind::refused, std::nullopt, std::move(problems)};
    auto uuid = qevkit::randomUuidString();
    // Without a uuid there is no record, and this is reported as a failed write.
    if (!uuid) return {Outcome::Kind::writeFailed, std::nullopt, {}};
    auto record = qevkit::DecisionRegistry::handRecord(form, *uuid, parts_.clock->now(), parts_.home);
    copy.decisions.push_back(record);
    // Saved before publishing: a record that cannot be written is never shown, unlike edits, which
    // publish first and then save.
    if (!copy.save(parts_.registryFile)) return {Outcome::Kind::writeFailed, std::nullopt, {}};
    // The whole registry was written, so any earlier failed save is made good.
    parts_.decisions.setSaveFailedAt(std::nullopt);
    ++registryTurns_;
    parts_.decisions.setRegistry(std::move(copy));
    reproject();
    return {Outcome::Kind::recorded, std::move(record), {}};
}

void DecisionsService::previewCheck(const qevkit::AcceptanceCheck& check, const std::string& repo,
                                    std::function<void(qevkit::DriftEvaluation)> done) {
    parts_.pool.run(
        this,
        [check, repo, detector = parts_.detector, clock = parts_.clock] {
            // The check is evaluated on its own; the result goes to done and is not stored in the
            // registry.
            return detector->evaluate(check, repo, std::nullopt, clock->now());
        },
        std::move(done));
}

}  // namespace vantorel
