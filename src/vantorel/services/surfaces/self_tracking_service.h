#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/surfaces/selftracking/project_self_track.h"
#include "vantorel/services/workers/coalescing_pass.h"

namespace qevkit {
class QevConfigService;
}

namespace vantorel {

class ConfigurationState;
class SurfacesState;
class WorkerPool;

// Keeps the application's own repository tracked by the review pipeline:
// the read-only check, or the repairing pass that writes to disk, adopts the
// changed review configuration, saves it and re-stages the inject hook
// where it is registered. The repairing pass rewrites files in every
// watched repository, so it runs on the worker pool; the GUI thread only
// adopts and publishes what it found.
class SelfTrackingService : public QObject {
public:
    using Status = qevkit::ProjectSelfTrack::Status;
    struct Parts {
        ConfigurationState& configuration;
        qevkit::QevConfigService& configService;
        SurfacesState& surfaces;
        WorkerPool& pool;
        std::string home;
        qevkit::SurfacePaths shared;
        std::optional<std::string> resourceFolder;  // holds the shipped hook script
        std::optional<std::string> managedSettingsPath;
        std::shared_ptr<const qevkit::Clock> clock;
    };
    explicit SelfTrackingService(Parts parts, QObject* parent = nullptr);

    // Read only, on the calling thread; published.
    Status checkSelfTracking();
    // The repairing pass on the pool; `done` on the GUI thread once a pass
    // that started after this call has been published. A pass asked for
    // while one runs is folded into one more after it.
    void ensureSelfTracking(std::function<void(const Status&)> done = {});
    bool passUnderWay() const { return pass_.underWay(); }

private:
    struct Pass;
    void startPass();
    void finishPass(Pass pass);
    void publish(const Status& status);

    Parts parts_;
    CoalescingPass<Status> pass_{[this] { startPass(); }};
};

}  // namespace vantorel
