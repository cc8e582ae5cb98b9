#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qevkit/connectors/catalog/connector_event_kind.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The kind of connector that can serve a product.
enum class IDEConnectorFamily {
    agentHooks,
    vscodeExtension,
    jetbrainsPlugin,
    editorPlugin,
    pluginSDK,
    cliWrapper,
    watchOnly
};

inline constexpr EnumName<IDEConnectorFamily> kIDEConnectorFamilyNames[] = {
    {IDEConnectorFamily::agentHooks, "agentHooks"},
    {IDEConnectorFamily::vscodeExtension, "vscodeExtension"},
    {IDEConnectorFamily::jetbrainsPlugin, "jetbrainsPlugin"},
    {IDEConnectorFamily::editorPlugin, "editorPlugin"},
    {IDEConnectorFamily::pluginSDK, "pluginSDK"},
    {IDEConnectorFamily::cliWrapper, "cliWrapper"},
    {IDEConnectorFamily::watchOnly, "watchOnly"}};
constexpr std::span<const EnumName<IDEConnectorFamily>> enumNames(IDEConnectorFamily) {
    return kIDEConnectorFamilyNames;
}
static_assert(isNameTable(kIDEConnectorFamilyNames));

// How deep a connector sees: the agent's sessions and turns, editor events,
// or nothing live.
enum class IDEConnectorDepth { agent, editor, watch };

inline constexpr EnumName<IDEConnectorDepth> kIDEConnectorDepthNames[] = {
    {IDEConnectorDepth::agent, "L3"}, {IDEConnectorDepth::editor, "L2"}, {IDEConnectorDepth::watch, "L1"}};
constexpr std::span<const EnumName<IDEConnectorDepth>> enumNames(IDEConnectorDepth) { return kIDEConnectorDepthNames; }
static_assert(isNameTable(kIDEConnectorDepthNames));

// One place where an installed product leaves a trace on this computer:
// `app` names a desktop entry (its file name without ".desktop") in the
// application folders; `homePath` is relative to the home folder; `binary`
// is absolute or begins with "~/".
struct IDEProbe {
    enum class Kind { app, homePath, binary };
    Kind kind = Kind::homePath;
    std::string text;

    static IDEProbe app(std::string name) { return {Kind::app, std::move(name)}; }
    static IDEProbe homePath(std::string relative) { return {Kind::homePath, std::move(relative)}; }
    static IDEProbe binary(std::string path) { return {Kind::binary, std::move(path)}; }
    bool operator==(const IDEProbe&) const = default;
    auto operator<=>(const IDEProbe&) const = default;
};

using ConnectorEventMap = std::map<std::string, ConnectorEventKind>;

// One catalogued agent or editor. `id` is also its spool folder, heartbeat
// file and the `ide` of its spool lines.
struct IDEConnectorEntry {
    std::string id;
    std::string name;
    std::vector<IDEConnectorFamily> families;
    IDEConnectorDepth depth = IDEConnectorDepth::watch;
    std::string mechanism;  // a plain English note, shown as it stands
    bool mechanismVerified = false;
    std::optional<std::string> platformId;
    std::vector<IDEProbe> probes;  // this computer's places, in the order detection looks
    ConnectorEventMap sourceEvents;

    // Any family but watch-only.
    bool hasSourceMechanism() const {
        for (IDEConnectorFamily f : families)
            if (f != IDEConnectorFamily::watchOnly) return true;
        return false;
    }
    bool operator==(const IDEConnectorEntry&) const = default;
};

}  // namespace qevkit
