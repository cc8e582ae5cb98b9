/*
 * Builds the tool-paths card of the general tab. rows() turns each override text into an optional
 * override, asks PathResolver for node and kestrune-query.js, and passes each result to pathRow.
 * pathRow fills the shown value and the accessible label from localised strings. harnessLine
 * chooses between the inventory's summary and a "still checking" message.
 */
#include "qevkit/settings/general/tool_paths_section.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/live/inventory/harness_inventory.h"

namespace qevkit::ToolPathsSection {

namespace {
// An empty override text means automatic resolution, so it becomes nullopt. The returned view
// points into the caller's string, which outlives the resolver call made in rows().
std::optional<std::string_view> overrideOf(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return std::string_view(text);
}
}  // namespace

PathRow pathRow(const std::string& label, const std::optional<std::string>& resolved, const std::string& breaks) {
    const L10n& l10n = L10n::shared();
    PathRow row{label, resolved, {}, {}};
    if (resolved) {
        row.value = *resolved;
        row.accessibleLabel = l10n.t("vl.settings.pathFoundLabel", {{"label", label}, {"path", *resolved}});
    } else {
        // When nothing was resolved and the breaks text is empty, the "what breaks" part is
        // dropped and only the plain not-found word is shown.
        row.value = breaks.empty() ? l10n.t("vl.settings.notFound")
                                   : l10n.t("vl.settings.notFoundBreaks", {{"breaks", breaks}});
        row.accessibleLabel = l10n.t("vl.settings.pathNotFoundLabel", {{"label", label}});
    }
    return row;
}

std::vector<PathRow> rows(const std::string& nodeOverride, const std::string& kestruneOverride,
                          const std::string& home) {
    const L10n& l10n = L10n::shared();
    return {
        pathRow("node", PathResolver::resolveNode(overrideOf(nodeOverride), home), l10n.t("vl.settings.nodeBreaks")),
        pathRow("kestrune-query.js", PathResolver::resolveKestrune(overrideOf(kestruneOverride), home),
                l10n.t("vl.settings.kestruneBreaks"))};
}

std::string harnessLine(const HarnessInventory& inventory) {
    return inventory.wasCaptured() ? inventory.summaryLine() : L10n::shared().t("vl.settings.checkingAgentTools");
}

}  // namespace qevkit::ToolPathsSection
