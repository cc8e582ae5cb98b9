/*
 * Builds the texts of the export-and-trust settings tab from fixed localisation keys and the
 * export kinds. The diagnostics note counts the report's non-empty lines and asks the shared L10n
 * for the plural form of that count. Export buttons are built in the order of `allExportKinds` and
 * grouped three to a row. Trust lines pair a localised title with a localised body, in the order
 * `trustKeys` lists them.
 */
#include "qevkit/settings/trust/export_trust_tab.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::ExportTrustTab {

std::size_t reportLineCount(std::string_view report) {
    std::size_t count = 0;
    std::size_t start = 0;
    // For "a\n\nb\n", the lines counted are "a" and "b": the empty stretch between the two
    // newlines and the stretch after the last newline have `end == start`. An empty report gives
    // 0.
    while (start <= report.size()) {
        const std::size_t end = std::min(report.find('\n', start), report.size());
        if (end > start) ++count;
        start = end + 1;
    }
    return count;
}

std::string diagnosticsNote(std::string_view report) {
    return L10n::shared().plural("vl.settings.diagnosticsCopied", static_cast<std::int64_t>(reportLineCount(report)));
}

std::vector<std::vector<ExportButton>> exportRows() {
    std::vector<std::vector<ExportButton>> rows(2);
    std::size_t index = 0;
    for (ExportKind kind : allExportKinds) {
        // `index / 3` sends the first three kinds to row 0 and the next three to row 1.
        rows[index++ / 3].push_back(
            {kind, "settings-export-" + std::string(rawValue(kind)), exportTitle(kind), honestyNote(kind)});
    }
    return rows;
}

const std::vector<std::pair<const char*, const char*>>& trustKeys() {
    static const std::vector<std::pair<const char*, const char*>> keys{
        {"vl.settings.trust.localFirst", "vl.settings.trust.localFirstBody"},
        {"vl.settings.trust.network", "vl.settings.trust.networkBody"},
        {"vl.settings.trust.programs", "vl.settings.trust.programsBody"},
        {"vl.settings.trust.cloud", "vl.settings.trust.cloudBody"},
        {"vl.settings.trust.sandbox", "vl.settings.trust.sandboxBody"},
    };
    return keys;
}

std::vector<TrustLine> trustLines() {
    const L10n& l10n = L10n::shared();
    std::vector<TrustLine> lines;
    for (const auto& [title, body] : trustKeys()) lines.push_back({l10n.t(title), l10n.t(body)});
    return lines;
}

}  // namespace qevkit::ExportTrustTab
