#pragma once
#include <memory>
#include <string>

#include "qevkit/export/rows/export_sources.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/doctor/qev_surface_doctor.h"
#include "qevkit/surfaces/selftracking/self_track_status.h"
#include "vantorel/services/neighbours/export_neighbours.h"

namespace vantorel {

class HandoffState;
class SurfacesState;

// The data export's and the diagnostics report's view of what the hub
// itself holds: the surface doctor's last snapshot, the tracking of the
// application's own repository and the automatic handoff. Hooks start-up
// (or a test) already gave are kept.
struct HubExportHooks {
    static void fillMissing(ExportNeighbours& hooks, const SurfacesState& surfaces, const HandoffState& handoff,
                            std::string home, std::shared_ptr<const qevkit::Clock> clock);

    // The snapshot as the export words it; the summary told against `now`.
    static qevkit::SurfaceDoctorFacts surfaceDoctorFacts(const qevkit::QevSurfaceDoctor& doctor, qevkit::TimePoint now);
    // The status with its checklist; `summary` is the line shown for it.
    static qevkit::SelfTrackFacts selfTrackFacts(const qevkit::ProjectSelfTrack::Status& status,
                                                 const std::string& summary);
};

}  // namespace vantorel
