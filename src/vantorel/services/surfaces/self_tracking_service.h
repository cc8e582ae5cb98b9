#pragma once
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/surfaces/selftracking/project_self_track.h"

namespace qevkit {
class QevConfigService;
}

namespace vantorel {

class ConfigurationState;
class SurfacesState;

// Keeps the application's own repository tracked by the review pipeline:
// the read-only check, or the repairing pass that writes to disk, adopts the
// changed review configuration, saves it and re-stages the inject hook
// where it is registered. Runs on the GUI thread, as the main window's start
// and each review run call it.
class SelfTrackingService {
public:
    struct Parts {
        ConfigurationState& configuration;
        qevkit::QevConfigService& configService;
        SurfacesState& surfaces;
        std::string home;
        qevkit::SurfacePaths shared;
        std::optional<std::string> resourceFolder;  // holds the shipped hook script
        std::optional<std::string> managedSettingsPath;
        std::shared_ptr<const qevkit::Clock> clock;
    };
    explicit SelfTrackingService(Parts parts);

    qevkit::ProjectSelfTrack::Status ensureSelfTracking(bool writeDisk);
    void applySelfTrackStatus(const qevkit::ProjectSelfTrack::Status& status);

private:
    Parts parts_;
};

}  // namespace vantorel
