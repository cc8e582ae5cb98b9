#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "qevkit/connectors/catalog/ide_connector_entry.h"

namespace qevkit {

// The fixed, ordered table of the 52 agents and editors the connectors know.
// Built once on first use (safely from several threads) and never changed.
namespace IDEConnectorCatalog {

const std::vector<IDEConnectorEntry>& all();
// The first entry whose id is exactly `id`; none otherwise.
std::optional<IDEConnectorEntry> entry(std::string_view id);
// The same without a copy; null when there is none.
const IDEConnectorEntry* find(std::string_view id);

// The hook-event maps the catalog wires.
const ConnectorEventMap& claudeEvents();
const ConnectorEventMap& claudeShapedNoPrompt();
const ConnectorEventMap& grokEvents();
const ConnectorEventMap& cursorEvents();
const ConnectorEventMap& geminiEvents();
const ConnectorEventMap& kiroEvents();

}  // namespace IDEConnectorCatalog

}  // namespace qevkit
