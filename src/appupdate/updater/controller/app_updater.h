#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "appupdate/updater/controller/update_settings.h"
#include "appupdate/updater/controller/update_status.h"
#include "appupdate/updater/feed/update_channel.h"
#include "appupdate/updater/install/update_installer.h"
#include "appupdate/updater/transport/update_transport.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"

namespace appupdate {

// Keeps the application up to date: reads the signed feed on schedule or on
// request, admits its newest item, downloads, verifies and stages it, and
// installs it on restart or on quit. Every outcome ends in `status()`.
//
// `check` blocks (fetch, download, unpack): the application runs it off the
// GUI thread through `runOffMain`; the observer hears every status change on
// the thread that made it.
class AppUpdater {
public:
    struct Environment {
        nlohmann::json info;
        qevkit::Defaults* defaults = nullptr;
        UpdateTransporting* transport = nullptr;
        UpdateInstalling* installer = nullptr;
        const qevkit::Clock* clock = nullptr;
        std::string systemVersion;
        std::string downloads;  // where each check makes its own download folder
    };
    using Runner = std::function<void(std::function<void()>)>;
    using Observer = std::function<void(const UpdateStatus&)>;

    static constexpr double maximumFeedAge = 1'209'600;
    static constexpr double maximumFeedLead = 86'400;
    static constexpr std::int64_t maximumFeedBytes = 1'048'576;
    static constexpr std::chrono::seconds firstCheckDelay{60};
    static constexpr std::chrono::seconds dueTestEvery{3600};

    AppUpdater(Environment env, qevkit::Scheduler& scheduler, Runner runOffMain);
    ~AppUpdater();

    void setObserver(Observer observer);
    UpdateStatus status() const;
    const UpdateChannel& channel() const { return channel_; }
    UpdateSettings& settings() { return settings_; }

    std::string currentVersion() const;
    std::string currentBuild() const;
    std::string appName() const;
    std::optional<qevkit::TimePoint> buildDate() const;
    std::optional<std::string> updatedFrom() const;

    // The due test a minute after start and then every hour; idempotent.
    void start();
    // A check at once, whatever the schedule; returns at once.
    void checkNow();
    void check(bool userInitiated);
    bool isAutomaticCheckDue() const;
    std::optional<InstallRefusal> restartToUpdate();
    bool installIfReadyOnQuit();
    // Ends a running fetch or download at its next chunk.
    void cancel();

private:
    void setStatus(UpdateStatus status);
    void checkIfDue();
    void scheduleDueTest(std::chrono::milliseconds delay);
    void recordInstalled(const StagedUpdate& staged);
    void installFailed(const StagedUpdate& staged, const std::string& version, const InstallRefusal& refusal);
    std::string infoText(const char* key) const;

    Environment env_;
    qevkit::Scheduler& scheduler_;
    Runner runOffMain_;
    UpdateChannel channel_;
    UpdateSettings settings_;
    mutable std::mutex mutex_;
    UpdateStatus status_;
    std::optional<StagedUpdate> staged_;
    Observer observer_;
    std::atomic<bool> inFlight_{false};
    bool started_ = false;
    std::optional<qevkit::Scheduler::TaskId> pending_;
    std::stop_source stop_;
};

}  // namespace appupdate
