#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/review/workerenv/operator_env.h"

namespace qevkit {
class ProcessRunner;
}

namespace vantorel {

class ConfigurationState;
class ReviewsState;
class WorkerPool;
struct HubNeighbours;

// Runs the outside review worker (node over <toolRoot>/qev.mjs) once per
// runnable watch root, one root after the other on the worker pool, keeping
// `qevRunStatus` current, and ends with the summary line and a review
// refresh. One run at a time: a request while one runs does nothing.
class ReviewRunService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigurationState& configuration;
        ReviewsState& reviews;
        WorkerPool& pool;
        std::shared_ptr<const qevkit::ProcessRunner> runner;
        const HubNeighbours& neighbours;
        std::string home;
        qevkit::QevService::OperatorEnvPlaces places;
        qevkit::QevService::EnvLookup environment;
        double timeoutSeconds = 300;
        std::function<void()> absorbLiveRoots;
        std::function<void(std::function<void()> done)> refreshQev;
    };

    explicit ReviewRunService(Parts parts, QObject* parent = nullptr);

    // `scope` is handed to the worker unchanged; a blank `onlyRoot` means
    // every runnable root. `done` runs when the run has ended (also when it
    // could not start); not for a refused second request.
    void runQevReview(const std::string& scope, const std::optional<std::string>& onlyRoot,
                      std::function<void()> done = {});

private:
    struct Run;
    void planAndRun(const std::string& scope, const std::optional<std::string>& onlyRoot, std::function<void()> done);
    void runRoot(std::shared_ptr<Run> run, std::size_t index);
    void end(const std::shared_ptr<Run>& run);

    Parts parts_;
};

}  // namespace vantorel
