/*
 * Records the last export's note and failed flag together, emitting lastExportChanged only when
 * either one differs.
 */
#include "vantorel/state/exports/export_state.h"

namespace vantorel {

void ExportState::setOutcome(std::optional<std::string> note, bool failed) {
    if (note == note_ && failed == failed_) return;
    note_ = std::move(note);
    failed_ = failed;
    emit lastExportChanged();
}

}  // namespace vantorel
