#include "qevkit/export/payload/export_kind.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string exportTitle(ExportKind kind) {
    switch (kind) {
        case ExportKind::live: return L10n::shared().t("vl.services.liveSessions");
        case ExportKind::qev: return L10n::shared().t("vl.services.findings");
        case ExportKind::audit: return L10n::shared().t("vl.services.commitActivity");
        case ExportKind::kestrune: return L10n::shared().t("vl.services.localArchive");
        case ExportKind::alerts: return L10n::shared().t("vl.services.alerts");
        case ExportKind::fleet: return L10n::shared().t("vl.services.fleetPackageAll");
    }
    return {};
}

std::string honestyNote(ExportKind kind) {
    switch (kind) {
        case ExportKind::live: return L10n::shared().t("vl.services.sessionRadarMetadataOnlyNo");
        case ExportKind::qev: return L10n::shared().t("vl.services.findingSummariesFilePathsFull");
        case ExportKind::audit: return L10n::shared().t("vl.services.gitHeatMetadataFromLocal");
        case ExportKind::kestrune: return L10n::shared().t("vl.services.localOnlyIncludesPlaintextBodies");
        case ExportKind::alerts: return L10n::shared().t("vl.services.opsAlertRowsNoSecrets");
        case ExportKind::fleet: return L10n::shared().t("vl.services.envelopeOfLiveQevAudit");
    }
    return {};
}

}  // namespace qevkit
