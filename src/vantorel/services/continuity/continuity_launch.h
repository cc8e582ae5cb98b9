#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QThreadPool>

#include "qevkit/continuity/heartbeat/continuity_detector.h"
#include "qevkit/continuity/recovery/recovery_git.h"
#include "qevkit/foundation/core/scheduler.h"

namespace qevkit {
class Defaults;
class ProcessRunning;
}  // namespace qevkit

namespace vantorel {

// The launch check of start-up: settles how the previous run ended, writes
// the first heartbeat, rewrites it every 30 seconds through the scheduler
// (each write, the first among them, off the GUI thread) and, after an unclean end, starts
// crash recovery in the background without waiting for it. At a clean quit
// the timer stops and the clean-quit beat is written.
class ContinuityLaunch {
public:
    struct Parts {
        std::string supportFolder;
        qevkit::Defaults& defaults;
        std::shared_ptr<const qevkit::Clock> clock;
        qevkit::Scheduler& scheduler;
        qevkit::LaunchProbes probes = qevkit::LaunchProbes::system();
        std::string version;
        // Runs the recovery task; none: a thread of its own, detached.
        std::function<void(std::function<void()>)> startRecovery;
        // Git for the snapshots; none: /usr/bin/git through its own runner.
        qevkit::RecoveryGit::Run git;
    };

    explicit ContinuityLaunch(Parts parts);
    ~ContinuityLaunch();
    ContinuityLaunch(const ContinuityLaunch&) = delete;
    ContinuityLaunch& operator=(const ContinuityLaunch&) = delete;

    // Once, at start-up: the verdict at once, the first beat on the beats'
    // thread.
    qevkit::ContinuityVerdict launch();
    // Returns once the beats started so far are written.
    void waitForBeats();
    // Runs `work` on the beats' thread, in turn with the beats: the clean
    // quit waits for it as it waits for them.
    void runWithBeats(std::function<void()> work);
    void markCleanQuit();
    const qevkit::ContinuityVerdict& verdict() const { return detector_->launchVerdict(); }
    std::string continuityFolder() const;

private:
    void scheduleBeat();

    Parts parts_;
    std::shared_ptr<qevkit::ContinuityDetector> detector_;
    std::optional<qevkit::Scheduler::TaskId> timer_;
    QThreadPool beats_;
};

}  // namespace vantorel
