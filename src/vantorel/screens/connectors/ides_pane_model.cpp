/*
 * Derives everything the IDEs pane shows from three inputs held in the model: the doctor's rows,
 * the installer's set of registered ids, and the test state. present and absent split the rows by
 * whether the IDE is on this Mac, and statusLine and absentTitle read those splits.
 * registrationsRead folds each installer answer into withdrawn, which shown then uses to overwrite
 * a row's state, and buttons works on the shown row rather than the doctor's. connect and
 * disconnect only record a Sheet, while testStarted and testFinished keep testing and tests in
 * step.
 */
#include "vantorel/screens/connectors/ides_pane_model.h"

#include <chrono>

#include "qevkit/connectors/pane/ide_row_actions.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace vantorel {

namespace {

// Rows the doctor marks notOnThisMac go to absent(); every other kind counts as present.
bool paneRowIsAbsent(const qevkit::IDEConnectorRow& row) {
    return row.state.kind == qevkit::IDEConnectorState::Kind::notOnThisMac;
}

}  // namespace

std::string IDEsPaneModel::Sheet::identity() const {
    switch (kind) {
        case Kind::connect: return "connect-" + row.id;
        case Kind::disconnect: return "disconnect-" + row.id;
        case Kind::installExtension: return "extension-" + row.id;
    }
    // Reached only if kind holds a value outside the three listed, and then gives an empty
    // identity.
    return {};
}

// present() and absent() filter the same rows with the same predicate, so each row lands in
// exactly one of them; both are empty until rows has been read.
std::vector<qevkit::IDEConnectorRow> IDEsPaneModel::present() const {
    std::vector<qevkit::IDEConnectorRow> out;
    if (rows)
        for (const auto& r : *rows)
            if (!paneRowIsAbsent(r)) out.push_back(r);
    return out;
}

std::vector<qevkit::IDEConnectorRow> IDEsPaneModel::absent() const {
    std::vector<qevkit::IDEConnectorRow> out;
    if (rows)
        for (const auto& r : *rows)
            if (paneRowIsAbsent(r)) out.push_back(r);
    return out;
}

std::optional<std::string> IDEsPaneModel::statusLine() const {
    // Unread rows win over an empty list: an empty read or one with only absent rows gives the
    // none-found line instead.
    if (!rows) return qevkit::L10n::shared().t("vl.prefs.ides.notReadYet");
    if (present().empty()) return qevkit::L10n::shared().t("vl.prefs.ides.noneFound");
    return std::nullopt;
}

std::string IDEsPaneModel::absentTitle() const {
    return qevkit::L10n::shared().t("vl.prefs.ides.notOnThisMac",
                                    {{"count", qevkit::L10nFormat::number(static_cast<std::int64_t>(absent().size()),
                                                                          qevkit::L10nFormat::currentLocale())}});
}

// Example: installerIDs {a,b} and a new answer {b,c} put a into withdrawn and erase b and c from
// it. On the first answer nothing joins. A nullopt answer leaves withdrawn alone but still clears
// installerIDs.
void IDEsPaneModel::registrationsRead(std::optional<std::set<std::string>> ids) {
    if (ids) {
        if (installerIDs)
            for (const std::string& id : *installerIDs)
                if (!ids->contains(id)) withdrawn.insert(id);
        for (const std::string& id : *ids) withdrawn.erase(id);
    }
    installerIDs = std::move(ids);
}

qevkit::IDEConnectorRow IDEsPaneModel::shown(const qevkit::IDEConnectorRow& row) const {
    using Kind = qevkit::IDEConnectorState::Kind;
    const bool registered = installerIDs && installerIDs->contains(row.id);
    qevkit::IDEConnectorRow out = row;
    if (registered && row.state.kind == Kind::neverConnected) {
        out.words = qevkit::L10n::shared().t("vl.prefs.ides.registeredNoEvent");
    } else if (!registered && withdrawn.contains(row.id) &&
               (row.state.kind == Kind::connected || row.state.kind == Kind::stale)) {
        // Only a withdrawn row the doctor still calls connected or stale is rewritten: it becomes
        // neverConnected, with words recomputed for the current time.
        out.state = qevkit::IDEConnectorState::neverConnected(false);
        out.words = qevkit::ConnectorDoctor::words(out.state, std::chrono::system_clock::now());
    }
    return out;
}

IDEsPaneModel::RowButtons IDEsPaneModel::buttons(const qevkit::IDEConnectorRow& doctorRow) const {
    const qevkit::L10n& l = qevkit::L10n::shared();
    const qevkit::IDEConnectorRow row = shown(doctorRow);
    // Same case as the first branch of shown(): Connect is hidden, and Test and Disconnect are
    // offered whatever IDERowActions says.
    const bool waiting = installerIDs && installerIDs->contains(row.id) &&
                         row.state.kind == qevkit::IDEConnectorState::Kind::neverConnected;
    RowButtons b;
    b.connect = qevkit::IDERowActions::offersConnect(row) && !waiting;
    b.test = qevkit::IDERowActions::offersTest(row) || waiting;
    // While the id is in testing, Test stays visible but disabled and takes the running title.
    b.testEnabled = !testing.contains(row.id);
    b.disconnect = qevkit::IDERowActions::offersDisconnect(row, installerIDs) || waiting;
    b.connectTitle = l.t("vl.prefs.ides.connect", {{"ide", row.name}});
    b.testTitle = l.t(testing.contains(row.id) ? "vl.prefs.ides.test.running" : "vl.prefs.ides.test.button");
    b.disconnectTitle = l.t("vl.prefs.ides.disconnect.button");
    return b;
}

void IDEsPaneModel::connect(const qevkit::IDEConnectorRow& row) {
    sheet = Sheet{
        qevkit::IDERowActions::connectOpensExtensionSheet(row) ? Sheet::Kind::installExtension : Sheet::Kind::connect,
        row};
}

void IDEsPaneModel::disconnect(const qevkit::IDEConnectorRow& row) { sheet = Sheet{Sheet::Kind::disconnect, row}; }

// insert().second is false for an id already in testing, so a repeated start while a run is going
// is refused.
bool IDEsPaneModel::testStarted(const std::string& id) { return testing.insert(id).second; }

void IDEsPaneModel::testFinished(const std::string& id, qevkit::ConnectorTestOutcome outcome) {
    // The newest outcome replaces any earlier one, and leaving testing enables Test again.
    tests.insert_or_assign(id, std::move(outcome));
    testing.erase(id);
}

}  // namespace vantorel
