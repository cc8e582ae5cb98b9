#pragma once
#include <optional>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/panes/heartbeat_status.h"
#include "qevkit/surfaces/doctor/qev_surface_doctor.h"

namespace vantorel {

// The doctor's snapshot as the review console's heartbeat pane shows it;
// the summary's last-run phrase is told against `now`.
qevkit::SurfaceDoctorReading surfaceDoctorReading(const qevkit::QevSurfaceDoctor& doctor, qevkit::TimePoint now);

}  // namespace vantorel
