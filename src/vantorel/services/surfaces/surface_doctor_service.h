#pragma once
#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/doctor/qev_surface_doctor.h"

namespace vantorel {

class ConfigurationState;
class SurfacesState;
class WorkerPool;

// Takes the surface doctor's snapshot on the worker pool with the current
// review configuration and self-tracking flag, and publishes it when it
// differs from the one shown. A snapshot asked for while one is taken is
// taken once more after it, so the last word is always the newest disk.
class SurfaceDoctorService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigurationState& configuration;
        SurfacesState& surfaces;
        WorkerPool& pool;
        std::shared_ptr<const qevkit::Clock> clock;
        qevkit::QevSurfaceDoctor::Places places;
    };
    explicit SurfaceDoctorService(Parts parts, QObject* parent = nullptr);

    void refresh();

signals:
    void refreshed();

private:
    Parts parts_;
    bool inFlight_ = false;
    bool again_ = false;
};

}  // namespace vantorel
