/*
 * Runs the session-history tool for the hub: it finds node and the query script, records the
 * environment check, and sends each request through a bridge on the worker pool. Answers are
 * published into the history and activity state on the callback. Every request looks up the tool
 * paths again and returns early through done when they are missing. Project listings and searches
 * share listingGeneration_, so only the latest of them reaches applyRows. Statistics and runtime
 * status are published as they arrive.
 */
#include "vantorel/services/history/session_history_service.h"

#include <future>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/foundation/userconfig/config.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

namespace {

using qevkit::history::KestruneBridge;
using qevkit::history::KestruneError;
using qevkit::history::KestruneResult;

// An empty override setting counts as none, which leaves the resolver to look in its usual places.
std::optional<std::string_view> historyOverride(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

void finishWith(const std::function<void()>& done) {
    if (done) done();
}

}  // namespace

SessionHistoryService::SessionHistoryService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    if (!parts_.resolveNode) parts_.resolveNode = qevkit::PathResolver::resolveNode;
}

std::optional<KestruneToolPaths> SessionHistoryService::toolPaths() const {
    auto node = parts_.resolveNode(historyOverride(parts_.config.nodeOverride()), parts_.home);
    if (!node) return std::nullopt;
    auto script = qevkit::PathResolver::resolveKestrune(historyOverride(parts_.config.kestruneOverride()), parts_.home);
    if (!script) return std::nullopt;
    return KestruneToolPaths{std::move(*node), std::move(*script)};
}

void SessionHistoryService::checkEnvironment() {
    qevkit::EnvCheckState outcome = qevkit::EnvCheckState::ready();
    // Only the first missing tool is reported: when node is missing, the script is not looked for.
    if (!parts_.resolveNode(historyOverride(parts_.config.nodeOverride()), parts_.home))
        outcome = qevkit::EnvCheckState::problem("node not found. Set its path in Settings.");
    else if (!qevkit::PathResolver::resolveKestrune(historyOverride(parts_.config.kestruneOverride()), parts_.home))
        outcome = qevkit::EnvCheckState::problem("kestrune-query.js not found. Set its path in Settings.");
    parts_.activity.setEnvCheck(outcome);
    // Alert rows are rebuilt after every check so that they match the new environment state.
    if (parts_.rebuildAlerts) parts_.rebuildAlerts();
}

std::string SessionHistoryService::unreachableText() const {
    const auto& env = parts_.activity.envCheck();
    if (env.isProblem()) return env.problemText;
    return qevkit::L10n::shared().t("vl.app.kestruneUnavailable");
}

std::shared_ptr<SessionHistoryService::PoolBridge> SessionHistoryService::bridgeFor(
    const KestruneToolPaths& paths) const {
    // The bridge is built over the runner that the struct also holds, so the runner's owner
    // travels with the bridge into the pool work.
    return std::make_shared<PoolBridge>(
        PoolBridge{parts_.runner, KestruneBridge(paths.node, paths.script, *parts_.runner)});
}

void SessionHistoryService::loadStatsAndProjects(std::function<void()> done) {
    checkEnvironment();
    const auto paths = toolPaths();
    // Missing tools set an error state with the unreachable text, and the alerts are still rebuilt
    // before done.
    if (!paths) {
        parts_.history.setLoadState(qevkit::LoadState::error(unreachableText()));
        if (parts_.rebuildAlerts) parts_.rebuildAlerts();
        return finishWith(done);
    }
    parts_.history.setLoadState(qevkit::LoadState::loading());
    using Loaded = std::pair<KestruneResult<qevkit::history::KestruneStats>,
                             KestruneResult<std::vector<qevkit::history::KestruneProject>>>;
    parts_.pool.run(
        this,
        [tool = bridgeFor(*paths)]() -> Loaded {
            // Both at once; the statistics are waited for first.
            auto projects = std::async(std::launch::async, [&tool] { return tool->bridge.projects(); });
            // Statistics run on the pool thread while projects run on their own thread. get()
            // waits for projects before the lambda returns, so the captured reference to tool
            // stays valid.
            auto stats = tool->bridge.stats();
            return {std::move(stats), projects.get()};
        },
        [this, done = std::move(done)](Loaded loaded) {
            auto& [stats, projects] = loaded;
            if (!stats || !projects) {
                // When both requests fail, the statistics error is the one shown.
                const KestruneError& error = !stats ? stats.error() : projects.error();
                parts_.history.setLoadState(qevkit::LoadState::error(error.description()));
            } else {
                parts_.history.setStatsAndProjects(std::move(*stats), std::move(*projects));
                parts_.history.setLoadState(qevkit::LoadState::ready());
                // Only a full success stamps the refresh time.
                parts_.activity.stampRefresh(parts_.clock->now());
            }
            if (parts_.rebuildAlerts) parts_.rebuildAlerts();
            finishWith(done);
        });
}

void SessionHistoryService::publishListing(std::uint64_t generation, KestruneBridge::PlainAnswer answer,
                                           const std::optional<std::string>& prior, const std::function<void()>& done) {
    // Overtaken by a later listing or search: that one publishes.
    if (generation == listingGeneration_) {
        parts_.history.applyRows(std::move(answer.rows), std::move(answer.note), prior);
        if (parts_.rebuildAlerts) parts_.rebuildAlerts();
    }
    // done is called for stale answers too, so every caller is released.
    finishWith(done);
}

void SessionHistoryService::selectProject(const std::string& name, std::function<void()> done) {
    parts_.history.setSelectedProject(name);
    // Selecting a project clears the search term and notifies the journey before the listing
    // starts, even when the tools are missing.
    parts_.history.setSearchTerm("");
    if (parts_.projectSelected) parts_.projectSelected();
    const auto paths = toolPaths();
    if (!paths) return finishWith(done);
    parts_.history.setLoadState(qevkit::LoadState::loading());
    // The selected exchange is captured now and handed to applyRows together with the new rows.
    const auto prior = parts_.history.selectedExchangeId();
    // A new generation here makes any listing or search that is still running stale.
    const std::uint64_t generation = ++listingGeneration_;
    parts_.pool.run(
        this,
        [tool = bridgeFor(*paths), name] {
            return KestruneBridge::parsePlain(tool->bridge.run({"project", name}, kListingTimeout));
        },
        [this, generation, prior, done = std::move(done)](KestruneBridge::PlainAnswer answer) {
            publishListing(generation, std::move(answer), prior, done);
        });
}

void SessionHistoryService::runSearch(std::function<void()> done) {
    const std::string term(qevkit::UnicodeText::trimmed(parts_.history.searchTerm()));
    // A blank term skips the tool lookup and returns at once through done.
    const auto paths = term.empty() ? std::nullopt : toolPaths();
    if (!paths) return finishWith(done);
    parts_.history.setLoadState(qevkit::LoadState::loading());
    const auto prior = parts_.history.selectedExchangeId();
    // The search is scoped to the selected project, if there is one.
    const auto project = parts_.history.selectedProject();
    const std::uint64_t generation = ++listingGeneration_;
    parts_.pool.run(
        this, [tool = bridgeFor(*paths), term, project] { return tool->bridge.search(term, project, kListingTimeout); },
        [this, generation, prior, done = std::move(done)](KestruneBridge::PlainAnswer answer) {
            publishListing(generation, std::move(answer), prior, done);
        });
}

void SessionHistoryService::setRoleFilter(const std::string& role) { parts_.history.setRoleFilter(role); }

void SessionHistoryService::refreshRuntime(std::function<void()> done) {
    using Status = qevkit::history::KestruneRuntimeStatus;
    const auto paths = toolPaths();
    if (!paths) {
        parts_.history.setRuntime(Status::unavailable("kestrune not configured"));
        return finishWith(done);
    }
    parts_.pool.run(
        this,
        [tool = bridgeFor(*paths)] {
            auto version = tool->bridge.version(kVersionTimeout);
            if (version) return Status::from(*version);
            // A tool too old for the version verb gets its own message; other errors show their
            // description.
            if (version.error().kind == KestruneError::Kind::unsupportedVerb)
                return Status::unavailable("update kestrune CLI to enable drift detection");
            return Status::unavailable(version.error().description());
        },
        [this, done = std::move(done)](Status status) {
            parts_.history.setRuntime(std::move(status));
            finishWith(done);
        });
}

}  // namespace vantorel
