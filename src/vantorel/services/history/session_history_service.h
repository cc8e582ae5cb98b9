#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/history/bridge/kestrune_bridge.h"

namespace qevkit {
class Config;
class ProcessRunning;
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class SessionHistoryState;
class WorkerPool;

// Where node and the query script were found.
struct KestruneToolPaths {
    std::string node;
    std::string script;
};

// The hub's driver of the session-history tool: the environment check, the
// runtime status, statistics and projects, a project's exchanges and
// searches. Each request runs the tool on the pool and is published on the
// GUI thread. A listing and a search share one request generation: only the
// newest one asked for publishes, so a slow older answer never replaces the
// answer to what the user asked last.
class SessionHistoryService : public QObject {
    Q_OBJECT
public:
    static constexpr double kListingTimeout = 15;
    static constexpr double kVersionTimeout = 10;

    struct Parts {
        SessionHistoryState& history;
        ActivityState& activity;
        WorkerPool& pool;
        const qevkit::Config& config;
        std::shared_ptr<const qevkit::ProcessRunning> runner;
        std::string home;
        std::shared_ptr<const qevkit::Clock> clock;
        std::function<void()> rebuildAlerts;
        // A project was selected: the journey's loaded scope is forgotten.
        std::function<void()> projectSelected;
        // Where node is found; none: PathResolver::resolveNode.
        std::function<std::optional<std::string>(std::optional<std::string_view> override, const std::string& home)>
            resolveNode;
    };

    explicit SessionHistoryService(Parts parts, QObject* parent = nullptr);

    // Node by its override or where it is usually installed, then the script
    // the same way; none when either is missing. Looked for afresh each time.
    std::optional<KestruneToolPaths> toolPaths() const;
    // Publishes what is missing (node first), or ready, then the alert rows.
    void checkEnvironment();
    // The error text when the tool cannot be run: the environment's problem,
    // else "kestrune unavailable".
    std::string unreachableText() const;

    void loadStatsAndProjects(std::function<void()> done = {});
    void selectProject(const std::string& name, std::function<void()> done = {});
    // Searches for the trimmed search term; a blank term starts nothing.
    void runSearch(std::function<void()> done = {});
    void setRoleFilter(const std::string& role);
    void refreshRuntime(std::function<void()> done = {});

    // A bridge over the given paths for a pool thread: it holds the runner.
    struct PoolBridge {
        std::shared_ptr<const qevkit::ProcessRunning> runner;
        qevkit::history::KestruneBridge bridge;
    };
    std::shared_ptr<PoolBridge> bridgeFor(const KestruneToolPaths& paths) const;

private:
    void publishListing(std::uint64_t generation, qevkit::history::KestruneBridge::PlainAnswer answer,
                        const std::optional<std::string>& prior, const std::function<void()>& done);

    Parts parts_;
    std::uint64_t listingGeneration_ = 0;
};

}  // namespace vantorel
