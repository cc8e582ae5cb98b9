/*
 * Takes one doctor snapshot at a time on the pool, using inFlight_ and again_. Any number of
 * refresh calls during a run collapse into a single rerun. refreshed is emitted only when a run
 * ends with no request pending.
 */
#include "vantorel/services/surfaces/surface_doctor_service.h"

#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

SurfaceDoctorService::SurfaceDoctorService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void SurfaceDoctorService::refresh() {
    if (inFlight_) {
        again_ = true;
        return;
    }
    inFlight_ = true;
    // The configuration and ready flag are read when a run starts, so a rerun picks up any change
    // made during the previous run.
    auto config = parts_.configuration.qevConfig();
    const bool ready = parts_.surfaces.selfTrackReady();
    auto places = parts_.places;
    auto clock = parts_.clock;
    parts_.pool.run(
        this,
        [config, ready, places, clock] {
            return qevkit::QevSurfaceDoctor::snapshot(config, ready, places, clock->now());
        },
        [this](qevkit::QevSurfaceDoctor doctor) {
            parts_.surfaces.setQevSurfaceDoctor(std::move(doctor));
            inFlight_ = false;
            // Because the rerun starts before refreshed, listeners hear once, after the newest
            // snapshot.
            if (again_) {
                again_ = false;
                refresh();
                return;
            }
            emit refreshed();
        });
}

}  // namespace vantorel
