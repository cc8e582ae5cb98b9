#pragma once
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/registry/decision_registry.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "vantorel/services/live/live_scan_readers.h"
#include "vantorel/state/decisions/decisions_state.h"

namespace qevkit {
class DriftDetector;
class GitWorkspaceCache;
class ProcessRunning;
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class ConfigurationState;
class LiveState;
class WorkerPool;

// Drives the decisions: loads decisions.json, finds the repositories (watch
// roots, the live sessions' git roots, else a one-off scan), seeds from
// their history, sweeps every decision on the worker pool and folds the
// answers into the records, and carries out the user's edits. Every change
// takes a fresh copy of the published registry, so edits made while a
// refresh is away on the pool survive it. An unreadable file is never
// written; a save that fails is published (and retried by the next load)
// rather than dropped.
class DecisionsService : public QObject {
    Q_OBJECT
public:
    using Scanner = std::function<qevkit::LiveScanReport()>;

    struct Parts {
        DecisionsState& decisions;
        LiveState& live;
        ConfigurationState& configuration;
        ActivityState& activity;
        WorkerPool& pool;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<const qevkit::ProcessRunning> runner;
        qevkit::GitWorkspaceCache& git;
        std::string home;
        std::string registryFile;  // <data folder>/decisions.json
        Scanner scanner;           // optional: replaces the one-off scan
        std::shared_ptr<qevkit::DriftDetector> detector;
    };

    explicit DecisionsService(Parts parts, QObject* parent = nullptr);
    ~DecisionsService() override;

    void loadDecisions();
    // The registry read on the pool, as at start; once read and seeded, the
    // drift of its decisions is swept too. Dropped when the registry was
    // read or changed in the meantime.
    void loadDecisionsOnPool();
    // A second call while one runs returns at once (its `done` too).
    void refreshDecisions(bool rescan, std::function<void()> done = {});
    // The repositories decisions live in, standardised, each once.
    void decisionRepoRoots(std::function<void(std::vector<std::string>)> done);

    void supersedeDecision(const std::string& id, const std::string& reason);
    // At least one day ahead.
    void deferDecision(const std::string& id, const std::string& reason, int days);
    void reopenDecision(const std::string& id);
    void dismissDecisionSeed(const std::string& id);
    // Attaches, then refreshes without a rescan.
    void attachCheck(const qevkit::AcceptanceCheck& check, const std::string& id, std::function<void()> done = {});
    DecisionsState::RecordOutcome recordDecision(const qevkit::RecordDecisionForm& form);
    // One check evaluated against the folder, off the GUI thread.
    void previewCheck(const qevkit::AcceptanceCheck& check, const std::string& repo,
                      std::function<void(qevkit::DriftEvaluation)> done);

    qevkit::DriftDetector& detector() { return *parts_.detector; }

private:
    void applyLoadOutcome(const qevkit::DecisionLoadOutcome& outcome);
    // Counts the registry's readings and changes, so a late reading from
    // the pool never replaces a newer one.
    std::uint64_t registryTurns_ = 0;
    // The registry file as this application last wrote or read it whole: a
    // file still so is not read again, since the published registry is it.
    struct FileStamp {
        std::filesystem::file_time_type written;
        std::uintmax_t bytes = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const std::string& path);
    std::optional<FileStamp> knownFile_;
    void reproject();
    // Publishes the registry and saves it; the failure is published.
    void publishAndSave(qevkit::DecisionRegistry registry);
    bool save(const qevkit::DecisionRegistry& registry);
    void edit(const std::function<bool(qevkit::DecisionRegistry&, qevkit::TimePoint)>& change);
    // `added`: the decisions a re-scan just added, none for a sweep alone.
    void sweep(bool rescan, std::function<void()> done, std::optional<int> added = std::nullopt);
    std::vector<std::string> knownRepoRoots() const;

    Parts parts_;
    LiveScanReaders readers_;
};

}  // namespace vantorel
