/*
 * Decides which actions a row of the IDEs pane offers, and builds the coverage sentence for the
 * rows. The connect and extension-sheet checks look up the row's id in `IDEConnectorCatalog`; an
 * id with no entry gets neither. Disconnect also needs the ids the installer reported. `words`
 * counts the rows whose entry has a source mechanism by their state, then picks one of five
 * localized messages.
 */
#include "qevkit/connectors/pane/ide_row_actions.h"

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit {

namespace {

using RowState = IDEConnectorState::Kind;

bool isStaleOrConnected(const IDEConnectorRow& row) {
    return row.state.kind == RowState::stale || row.state.kind == RowState::connected;
}

std::string coverageNumber(std::int64_t n) { return L10nFormat::number(n, L10nFormat::currentLocale()); }

}  // namespace

bool IDERowActions::offersConnect(const IDEConnectorRow& row) {
    const IDEConnectorEntry* entry = IDEConnectorCatalog::find(row.id);
    return entry && entry->hasSourceMechanism() && row.state.kind == RowState::neverConnected;
}

bool IDERowActions::offersTest(const IDEConnectorRow& row) { return isStaleOrConnected(row); }

bool IDERowActions::offersDisconnect(const IDEConnectorRow& row,
                                     const std::optional<std::set<std::string>>& installerIDs) {
    // With `installerIDs` none, disconnect is never offered.
    return isStaleOrConnected(row) && installerIDs && installerIDs->contains(row.id);
}

bool IDERowActions::connectOpensExtensionSheet(const IDEConnectorRow& row) {
    const IDEConnectorEntry* entry = IDEConnectorCatalog::find(row.id);
    // An entry with no families does not open the sheet; only the first family is considered.
    if (!entry || entry->families.empty()) return false;
    const IDEConnectorFamily first = entry->families.front();
    return first == IDEConnectorFamily::vscodeExtension || first == IDEConnectorFamily::jetbrainsPlugin;
}

std::string IDECoverageLine::words(const std::optional<std::vector<IDEConnectorRow>>& rows) {
    const L10n& l = L10n::shared();
    // Rows that are none give "not measured yet", while an empty list falls through to "none
    // here".
    if (!rows) return l.t("vl.prefs.review.idesCoverage.notMeasuredYet");
    std::int64_t total = 0;
    std::int64_t connected = 0;
    std::vector<std::string> reasons;
    for (const IDEConnectorRow& row : *rows) {
        const IDEConnectorEntry* entry = IDEConnectorCatalog::find(row.id);
        // Rows with no entry, with no source mechanism, or not on this Mac are left out of every
        // count. Rows that are not measured add only their reason.
        if (!entry || !entry->hasSourceMechanism() || row.state.kind == RowState::notOnThisMac) continue;
        switch (row.state.kind) {
            case RowState::notMeasured: reasons.push_back(row.state.reason); break;
            case RowState::neverConnected:
            case RowState::stale: ++total; break;
            case RowState::connected:
                ++total;
                ++connected;
                break;
            case RowState::notOnThisMac: break;
        }
    }
    // For example, two connected rows, one stale, one never connected and one not measured give
    // the count 2 of 4, followed by one not measured.
    if (total > 0) {
        const std::string count = l.t("vl.prefs.review.idesCoverage.count",
                                      {{"connected", coverageNumber(connected)}, {"total", coverageNumber(total)}});
        if (reasons.empty()) return count;
        return l.t("vl.prefs.review.idesCoverage.countPartly",
                   {{"count", count}, {"notMeasured", coverageNumber(static_cast<std::int64_t>(reasons.size()))}});
    }
    // With nothing counted, only the first row's reason is shown.
    if (!reasons.empty()) return l.t("vl.prefs.review.idesCoverage.notMeasured", {{"reason", reasons.front()}});
    return l.t("vl.prefs.review.idesCoverage.noneHere");
}

}  // namespace qevkit
