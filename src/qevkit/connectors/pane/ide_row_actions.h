#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/connectors/doctor/connector_doctor.h"

namespace qevkit {

// Which of connect, test and disconnect a row of the IDEs pane offers.
// Pure; the pane only shows what these say.
namespace IDERowActions {

// Connect: a catalog entry with a source mechanism, on this computer but
// never connected.
bool offersConnect(const IDEConnectorRow& row);
// Test: the row is stale or connected.
bool offersTest(const IDEConnectorRow& row);
// Disconnect: stale or connected, and the installer has answered with a
// registration for the row.
bool offersDisconnect(const IDEConnectorRow& row, const std::optional<std::set<std::string>>& installerIDs);
// Connect opens the editor-extension sheet: the entry's first family is the
// VS Code extension or the JetBrains plugin.
bool connectOpensExtensionSheet(const IDEConnectorRow& row);

}  // namespace IDERowActions

// The one-line count of the rows for the settings window's domains section.
namespace IDECoverageLine {

std::string words(const std::optional<std::vector<IDEConnectorRow>>& rows);

}  // namespace IDECoverageLine

}  // namespace qevkit
