#include "vantorel/shell/commands/shell_export.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;

std::string_view shortId(ExportKind kind) {
    switch (kind) {
        case ExportKind::live: return "live";
        case ExportKind::qev: return "qev";
        case ExportKind::audit: return "audit";
        case ExportKind::kestrune: return "kestrune";
        case ExportKind::alerts: return "alerts";
        case ExportKind::fleet: return "fleet";
    }
    return {};
}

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

std::string ShellExport::id() const { return std::string(shortId(kind)) + (includesArchiveBodies ? "-full" : "-meta"); }

std::string ShellExport::title() const {
    if (includesArchiveBodies) return exportTitle(kind);
    return L10n::shared().t("vl.app.metadataOnly", {{"title", exportTitle(kind)}});
}

std::string ShellExport::tooltip() const {
    if (includesArchiveBodies) return honestyNote(kind);
    return L10n::shared().t("vl.app.idsRolesAndTimestampsOnly");
}

}  // namespace vantorel
