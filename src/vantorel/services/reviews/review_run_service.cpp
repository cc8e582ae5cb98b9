/*
 * Drives one review run. runQevReview claims the in-flight flag on ReviewsState, optionally
 * absorbs live roots and waits for self-tracking, then planAndRun builds a plan from the
 * configuration and the parts. runRoot then walks the plan's roots one at a time on the worker
 * pool, and each result callback starts the next index. A shared Run carries the plan, the running
 * tally and the caller's completion through every step. After the last root the summary line is
 * published and a review refresh is requested; end then clears the flag and calls the completion.
 */
#include "vantorel/services/reviews/review_run_service.h"

#include <QPointer>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/review/run/review_run_plan.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

// State of one run, held by shared_ptr so that each queued step keeps it alive between pool
// callbacks.
struct ReviewRunService::Run {
    qevkit::ReviewRun::Plan plan;
    qevkit::ReviewRun::Tally tally;
    std::function<void()> done;
};

ReviewRunService::ReviewRunService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void ReviewRunService::runQevReview(const std::string& scope, const std::optional<std::string>& onlyRoot,
                                    std::function<void()> done) {
    auto& reviews = parts_.reviews;
    // A second request while the flag is set returns without calling its done. The flag is cleared
    // only by a failed plan or by end.
    if (reviews.qevRunInFlight()) return;
    reviews.setQevRunInFlight(true);
    if (parts_.absorbLiveRoots) parts_.absorbLiveRoots();
    // The run plans over the watch roots self-tracking leaves.
    if (parts_.neighbours.ensureSelfTracking)
        parts_.neighbours.ensureSelfTracking(
            [this, guard = QPointer<ReviewRunService>(this), scope, onlyRoot, done = std::move(done)]() mutable {
                if (guard) planAndRun(scope, onlyRoot, std::move(done));
            });
    else
        planAndRun(scope, onlyRoot, std::move(done));
}

void ReviewRunService::planAndRun(const std::string& scope, const std::optional<std::string>& onlyRoot,
                                  std::function<void()> done) {
    auto& reviews = parts_.reviews;
    qevkit::ReviewRun::Inputs inputs;
    inputs.scope = scope;
    inputs.onlyRoot = onlyRoot;
    inputs.config = parts_.configuration.qevConfig();
    inputs.node = qevkit::PathResolver::resolveNode(parts_.configuration.config().nodeOverride(), parts_.home);
    // The runner pointer is copied into the predicate, so the plan checks executables without
    // referring to this service.
    auto runner = parts_.runner;
    inputs.isAllowedExecutable = [runner](const std::string& path) { return runner->isAllowedExecutable(path); };
    inputs.places = parts_.places;
    inputs.environment = parts_.environment;
    inputs.home = parts_.home;
    inputs.timeoutSeconds = parts_.timeoutSeconds;
    auto plan = qevkit::ReviewRun::plan(inputs);
    // On a failed plan the error text becomes the run status, the flag is released and done still
    // runs, so the caller is not left waiting.
    if (!plan) {
        reviews.setQevRunStatus(plan.error());
        reviews.setQevRunInFlight(false);
        if (done) done();
        return;
    }
    // Example: a plan with three roots shows the opening line for 3 and starts at index 0. The
    // recursion stops when index reaches 3.
    auto run = std::make_shared<Run>(Run{std::move(*plan), {}, std::move(done)});
    reviews.setQevRunStatus(qevkit::ReviewRun::openingLine(scope, run->plan.roots.size()));
    runRoot(run, 0);
}

void ReviewRunService::runRoot(std::shared_ptr<Run> run, std::size_t index) {
    const auto& plan = run->plan;
    // The end is detected by index equality, so an empty plan goes straight to the summary line.
    if (index == plan.roots.size()) {
        parts_.reviews.setQevRunStatus(run->tally.summaryLine(plan.scope));
        // With a refresh hook, end is deferred to the refresh's completion, so done follows the
        // refresh rather than the last process.
        if (parts_.refreshQev)
            parts_.refreshQev([this, run] { end(run); });
        else
            end(run);
        return;
    }
    const std::string root = plan.roots[index];
    const std::string name = qevkit::ReviewRun::displayName(root);
    parts_.reviews.setQevRunStatus(qevkit::ReviewRun::progressLine(plan.scope, name, index + 1, plan.roots.size()));
    auto runner = parts_.runner;
    // The process runs on the pool. Its result callback adds it to the tally and only then starts
    // the next root, so roots never overlap.
    parts_.pool.run(
        this, [run, runner, root] { return runner->run(run->plan.request(root)); },
        [this, run, index, name](qevkit::ProcessResult result) {
            run->tally.add(name, result);
            runRoot(run, index + 1);
        });
}

void ReviewRunService::end(const std::shared_ptr<Run>& run) {
    parts_.reviews.setQevRunInFlight(false);
    if (run->done) run->done();
}

}  // namespace vantorel
