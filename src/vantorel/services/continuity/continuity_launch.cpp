/*
 * Runs the launch-time continuity check and the heartbeat. The constructor builds a detector over
 * the continuity directory and caps the beats' pool at one thread, so beats and any work given to
 * runWithBeats run one at a time, in the order started. launch settles the verdict, starts the
 * first beat and arms a scheduler timer whose callback starts a beat and re-arms itself; after an
 * unclean end it hands recovery to startRecovery or to a detached thread. markCleanQuit and the
 * destructor cancel the timer and wait for the beats.
 */
#include "vantorel/services/continuity/continuity_launch.h"

#include <thread>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/continuity/recoverybatons/recovery_batons.h"
#include "qevkit/foundation/process/process_runner.h"

namespace vantorel {

ContinuityLaunch::ContinuityLaunch(Parts parts)
    : parts_(std::move(parts)),
      detector_(std::make_shared<qevkit::ContinuityDetector>(
          qevkit::AutoHandoffService::continuityDirectory(parts_.supportFolder), parts_.defaults, *parts_.clock,
          parts_.probes)) {
    // One thread only: beats queue behind one another, so a later beat never lands before an
    // earlier one, and a wait on the pool covers all of them.
    beats_.setMaxThreadCount(1);
}

ContinuityLaunch::~ContinuityLaunch() {
    // The timer's callback captures this, so it is cancelled before the object goes.
    if (timer_) parts_.scheduler.cancel(*timer_);
    // A beat under way uses the defaults, which outlive this object only.
    beats_.waitForDone();
}

std::string ContinuityLaunch::continuityFolder() const {
    return qevkit::AutoHandoffService::continuityDirectory(parts_.supportFolder);
}

qevkit::ContinuityVerdict ContinuityLaunch::launch() {
    const qevkit::ContinuityVerdict verdict = detector_->settleLaunch();
    // The first beat replaces the previous run's file on the beats' thread,
    // as every later one does: its write and flush stay off the start. The
    // clean quit waits for it.
    std::shared_ptr<qevkit::ContinuityDetector> detector = detector_;
    // The task holds its own share of the detector rather than reading detector_ through this.
    beats_.start([detector] { detector->beat(); });
    scheduleBeat();
    // Kind none means the previous run ended cleanly, so no recovery task is started.
    if (verdict.kind == qevkit::ContinuityVerdict::Kind::none) return verdict;

    const std::string root = continuityFolder();
    const std::string inject = qevkit::ContinuityRecovery::injectDirectory(parts_.supportFolder);
    const std::string version = parts_.version.empty() ? "dev" : parts_.version;
    auto clock = parts_.clock;
    qevkit::RecoveryGit::Run git = parts_.git;
    if (!git) {
        // With no git given, a runner of its own with an empty allow list is made; the lambda
        // captures the shared_ptr, so the runner lives as long as the function does.
        auto runner = std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{});
        git = [runner, run = qevkit::RecoveryGit::through(*runner)](const std::vector<std::string>& command,
                                                                    const std::string& worktree) {
            return run(command, worktree);
        };
    }
    // Everything the task needs is captured by value, the clock as a shared pointer, so the task
    // reads no member of this object while it runs.
    auto task = [verdict, root, inject, version, clock, git] {
        qevkit::ContinuityRecovery::recover(verdict, root, inject, *clock, version, git);
    };
    if (parts_.startRecovery)
        parts_.startRecovery(std::move(task));
    else
        std::thread(std::move(task)).detach();
    return verdict;
}

void ContinuityLaunch::scheduleBeat() {
    timer_ = parts_.scheduler.postAfter(
        std::chrono::duration_cast<std::chrono::milliseconds>(qevkit::ContinuityDetector::kBeatInterval), [this] {
            // The fired timer's id is dropped first, so a cancel never targets a spent task;
            // scheduleBeat then stores the next id.
            timer_.reset();
            std::shared_ptr<qevkit::ContinuityDetector> detector = detector_;
            beats_.start([detector] { detector->beat(); });
            scheduleBeat();
        });
}

void ContinuityLaunch::waitForBeats() { beats_.waitForDone(); }

void ContinuityLaunch::runWithBeats(std::function<void()> work) { beats_.start(std::move(work)); }

void ContinuityLaunch::markCleanQuit() {
    // The timer stops before the wait, so no new beat can be started after the wait and land after
    // the clean-quit mark.
    if (timer_) parts_.scheduler.cancel(*timer_);
    timer_.reset();
    beats_.waitForDone();  // a beat under way must not land after the clean one
    detector_->markCleanQuit();
}

}  // namespace vantorel
