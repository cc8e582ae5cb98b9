#pragma once
#include <QObject>
#include <optional>
#include <string>

#include "qevkit/surfaces/doctor/qev_surface_doctor.h"
#include "qevkit/surfaces/selftracking/self_track_status.h"

namespace vantorel {

// The agent surfaces as the screens see them: the surface doctor's last
// snapshot (`qevSurfaceDoctor`, none before the first) and the tracking of
// the application's own repository (`selfTrackReady`, `selfTrackSummary`,
// `selfTrackStatus`).
class SurfacesState : public QObject {
    Q_OBJECT
public:
    explicit SurfacesState(QObject* parent = nullptr);

    const std::optional<qevkit::QevSurfaceDoctor>& qevSurfaceDoctor() const { return doctor_; }
    // Publishes only a snapshot that differs from the one shown; whether it did.
    bool setQevSurfaceDoctor(qevkit::QevSurfaceDoctor doctor);

    bool selfTrackReady() const { return selfTrackReady_; }
    const std::string& selfTrackSummary() const { return selfTrackSummary_; }
    const std::optional<qevkit::ProjectSelfTrack::Status>& selfTrackStatus() const { return selfTrackStatus_; }
    void setSelfTrack(bool ready, std::string summary, std::optional<qevkit::ProjectSelfTrack::Status> status);

signals:
    void qevSurfaceDoctorChanged();
    void selfTrackChanged();

private:
    std::optional<qevkit::QevSurfaceDoctor> doctor_;
    bool selfTrackReady_ = false;
    std::string selfTrackSummary_;
    std::optional<qevkit::ProjectSelfTrack::Status> selfTrackStatus_;
};

}  // namespace vantorel
