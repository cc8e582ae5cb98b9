/*
 * Prepares a review run before any child starts and shapes what each child gets. `plan` checks the
 * inputs and returns either a Plan or a localised reason; the Plan then builds one ProcessRequest
 * per root through `request`, whose environment comes from `environmentFor`. The status-line
 * helpers and Tally format progress, and each finished child is fed to `Tally::add` before
 * `summaryLine` reports the whole run.
 */
#include "qevkit/review/run/review_run_plan.h"

#include <sys/stat.h>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit::ReviewRun {
namespace {

// Only the stat result is used: a file or a directory both count, and any stat failure, including
// a denied permission, reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The separator goes only between parts once text is non-empty, so an empty vector gives "" and
// {"", "a"} gives "a" with no leading separator.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

// The checks run in a fixed order (node resolved, node allowed, worker present, any runnable
// root), and the first that fails decides the message returned.
std::expected<Plan, std::string> plan(const Inputs& inputs) {
    const L10n& l10n = L10n::shared();
    if (!inputs.node) return std::unexpected(l10n.t("vl.app.nodeNotResolvedSetPath"));
    // The runner would refuse it and every root would fail without a word.
    if (inputs.isAllowedExecutable && !inputs.isAllowedExecutable(*inputs.node))
        return std::unexpected(l10n.t("vl.app.nodeRefusedNotOnTheList", {{"path", *inputs.node}}));
    // The worker path is a plain concatenation, so a toolRoot with a trailing slash yields a
    // doubled slash, which stat still accepts.
    std::string worker = inputs.config.toolRoot + "/qev.mjs";
    if (!exists(worker)) return std::unexpected(l10n.t("vl.app.qevMjsNotFoundAt", {{"qevPath", worker}}));
    // The view points into `inputs.onlyRoot`, which outlives the call that reads it.
    std::optional<std::string_view> only;
    if (inputs.onlyRoot) only = *inputs.onlyRoot;
    std::vector<std::string> roots = QevService::runnableWatchRoots(inputs.config, only, inputs.home);
    // No configured roots asks the operator to add one; roots configured but none runnable gives
    // the other message.
    if (roots.empty())
        return std::unexpected(l10n.t(inputs.config.watchRoots.empty() ? "vl.app.noValidWatchRootsAdd"
                                                                       : "vl.app.noRunnableRootsAllPipeline"));
    // The watch-roots text lists every configured root that standardises to a non-empty path that
    // exists, whatever `onlyRoot` or runnability say, so each child is told of its sibling roots
    // too; duplicates are kept.
    std::vector<std::string> existing;
    for (const auto& root : inputs.config.watchRoots) {
        std::string standard = QevService::standardizedRoot(root, inputs.home);
        if (!standard.empty() && exists(standard)) existing.push_back(standard);
    }
    Plan plan;
    plan.scope = inputs.scope;
    plan.node = *inputs.node;
    plan.worker = std::move(worker);
    plan.roots = std::move(roots);
    plan.watchRootsText = joined(existing, ":");
    // The settings with no root are loaded once here; each root's own settings are loaded per
    // child in `environmentFor`.
    plan.baseSettings = QevService::loadOperatorEnvForWorker(std::nullopt, inputs.places, inputs.environment);
    plan.places = inputs.places;
    plan.environment = inputs.environment;
    plan.timeoutSeconds = inputs.timeoutSeconds;
    return plan;
}

// The root's settings are merged over the base by workerProviderSettings, then the hub's variables
// are written last, so they replace any same-named key from the settings files.
std::map<std::string, std::string> Plan::environmentFor(const std::string& root) const {
    auto forRoot = QevService::loadOperatorEnvForWorker(root, places, environment);
    std::map<std::string, std::string> env = QevService::workerProviderSettings(baseSettings, forRoot);
    for (const char* key : kRepoKeys) env[key] = root;
    env[kWatchRootsKey] = watchRootsText;
    return env;
}

// For worker "/t/qev.mjs", scope "last-work" and root "/r" the child is: node /t/qev.mjs run
// --scope last-work --repo /r, started in /r.
ProcessRequest Plan::request(const std::string& root) const {
    ProcessRequest request;
    request.executable = node;
    request.arguments = {worker, "run", "--scope", scope, "--repo", root};
    request.timeout = timeoutSeconds;
    request.cwd = root;
    request.extraPath = {"/usr/local/bin", "/usr/bin", "/bin"};
    request.extraEnv = environmentFor(root);
    return request;
}

// The last path component names the root in status lines.
std::string displayName(const std::string& root) { return LexicalPath::lastComponentOrRoot(root); }

// openingLine("last-work", 3) gives "QEV last-work · 3 project(s)…".
std::string openingLine(const std::string& scope, std::size_t rootCount) {
    return "QEV " + scope + " · " + std::to_string(rootCount) + " project(s)…";
}

// `position` is printed as given, so the caller decides whether counting starts at 1;
// ("last-work", "api", 2, 3) gives "QEV last-work · api (2/3)…".
std::string progressLine(const std::string& scope, const std::string& name, std::size_t position,
                         std::size_t rootCount) {
    return "QEV " + scope + " · " + name + " (" + std::to_string(position) + "/" + std::to_string(rootCount) + ")…";
}

// A timeout is checked first, so a timed-out child counts only as timed out even if it also has a
// non-zero exit code; every call adds exactly one phrase, in call order.
void Tally::add(const std::string& name, const ProcessResult& result) {
    if (result.timedOut) {
        phrases.push_back("timed out " + name);
        ++timedOut;
    } else if (result.launchFailed || result.exitCode != 0) {
        phrases.push_back("failed " + name);
        ++failed;
    } else {
        phrases.push_back("ran " + name);
        ++ran;
    }
}

// Any failure or timeout gives all three counts, e.g. "QEV s done · ran 2 · failed 1 · timed out 0
// — ran a · failed b · ran c"; otherwise only the ran count is shown, and with no children the
// phrase list after the colon is empty.
std::string Tally::summaryLine(const std::string& scope) const {
    if (failed > 0 || timedOut > 0)
        return "QEV " + scope + " done · ran " + std::to_string(ran) + " · failed " + std::to_string(failed) +
               " · timed out " + std::to_string(timedOut) + " — " + joined(phrases, " · ");
    return "QEV " + scope + " ran on " + std::to_string(ran) +
           " project(s) — open each review; a run is not a verdict: " + joined(phrases, " · ");
}

}  // namespace qevkit::ReviewRun
