#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/process/process_result.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/workerenv/operator_env.h"

namespace qevkit::ReviewRun {

// The worker runs node over <toolRoot>/qev.mjs once per runnable root, one
// after the other; this is everything that decides how, before any child
// starts.
struct Inputs {
    std::string scope;                    // "last-work", "last-commit", "last-wave"
    std::optional<std::string> onlyRoot;  // blank: every runnable root
    QevConfig config;
    std::optional<std::string> node;  // the resolved node, if any
    // Whether the process runner would start this executable.
    std::function<bool(const std::string&)> isAllowedExecutable;
    QevService::OperatorEnvPlaces places;
    QevService::EnvLookup environment;
    std::string home;
    double timeoutSeconds = 300;
};

// The variables the hub sets beside the worker's provider settings. Two
// names of the repository are set, for workers old and new.
inline constexpr const char* kRepoKeys[] = {"QEV_REPO", "QEV_REPO_ROOT", "CLAUDE_PROJECT_DIR"};
inline constexpr const char* kWatchRootsKey = "QEV_WATCH_ROOTS";

struct Plan {
    std::string scope;
    std::string node;
    std::string worker;              // <toolRoot>/qev.mjs
    std::vector<std::string> roots;  // runnable, standardised, in order
    std::string watchRootsText;      // every existing configured root, ":"-joined
    QevService::OperatorEnv baseSettings;
    QevService::OperatorEnvPlaces places;
    QevService::EnvLookup environment;
    double timeoutSeconds = 300;

    // The child of one root; reads that root's environment files.
    ProcessRequest request(const std::string& root) const;
    // The worker's environment for one root (provider settings and the hub's variables).
    std::map<std::string, std::string> environmentFor(const std::string& root) const;
};

// A plan, or the localised reason no child may start.
std::expected<Plan, std::string> plan(const Inputs& inputs);

// The status lines (built in code, not localised).
std::string openingLine(const std::string& scope, std::size_t rootCount);
std::string progressLine(const std::string& scope, const std::string& displayName, std::size_t position,
                         std::size_t rootCount);
std::string displayName(const std::string& root);

// How the children of one run went.
struct Tally {
    int ran = 0;
    int failed = 0;
    int timedOut = 0;
    std::vector<std::string> phrases;

    void add(const std::string& displayName, const ProcessResult& result);
    std::string summaryLine(const std::string& scope) const;
};

}  // namespace qevkit::ReviewRun
