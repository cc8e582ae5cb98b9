#pragma once
#include <span>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// What one line of the connector event spool reports. The raw values are
// the `event` texts the emitter writes and the radar's words build on.
enum class ConnectorEventKind {
    sessionStart,
    sessionEnd,
    turnPrompt,
    turnStop,
    subagentStop,
    fileEdit,
    connectorTest,
    other
};

inline constexpr EnumName<ConnectorEventKind> kConnectorEventKindNames[] = {
    {ConnectorEventKind::sessionStart, "session.start"},   {ConnectorEventKind::sessionEnd, "session.end"},
    {ConnectorEventKind::turnPrompt, "turn.prompt"},       {ConnectorEventKind::turnStop, "turn.stop"},
    {ConnectorEventKind::subagentStop, "subagent.stop"},   {ConnectorEventKind::fileEdit, "file.edit"},
    {ConnectorEventKind::connectorTest, "connector.test"}, {ConnectorEventKind::other, "other"}};
constexpr std::span<const EnumName<ConnectorEventKind>> enumNames(ConnectorEventKind) {
    return kConnectorEventKindNames;
}
static_assert(isNameTable(kConnectorEventKindNames));

}  // namespace qevkit
