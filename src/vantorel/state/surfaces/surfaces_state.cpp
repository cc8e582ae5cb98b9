#include "vantorel/state/surfaces/surfaces_state.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

// Holds the surface doctor's latest snapshot and the self-tracking fields. Each setter compares
// the new value with the one held and emits its signal only when something differs. Before any
// report arrives, the summary holds the localized not-checked-yet text.
SurfacesState::SurfacesState(QObject* parent)
    : QObject(parent), selfTrackSummary_(qevkit::L10n::shared().t("vl.app.selfTrackNotCheckedYet")) {}

bool SurfacesState::setQevSurfaceDoctor(qevkit::QevSurfaceDoctor doctor) {
    // When no snapshot is held yet, any doctor counts as a change, so the first snapshot is always
    // published.
    if (doctor_ && *doctor_ == doctor) return false;
    doctor_ = std::move(doctor);
    emit qevSurfaceDoctorChanged();
    return true;
}

void SurfacesState::setSelfTrack(bool ready, std::string summary,
                                 std::optional<qevkit::ProjectSelfTrack::Status> status) {
    // All three fields are compared together, and one signal covers a change in any of them.
    if (ready == selfTrackReady_ && summary == selfTrackSummary_ && status == selfTrackStatus_) return;
    selfTrackReady_ = ready;
    selfTrackSummary_ = std::move(summary);
    selfTrackStatus_ = std::move(status);
    emit selfTrackChanged();
}

}  // namespace vantorel
