/*
 * Gives each Export submenu entry its id, title and tooltip. Entries with bodies use the kind's
 * own title and honesty note. Metadata-only entries put the title into a localized template and
 * share one fixed tooltip.
 */
#include "vantorel/shell/commands/shell_export.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;

std::string_view shortId(ExportKind kind) { return qevkit::rawValue(kind); }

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
