#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "qevkit/connectors/catalog/ide_connector_entry.h"

namespace qevkit {

// Where each catalogued product leaves a trace on a Linux computer, keyed by
// catalog id: desktop entries in the application folders, dot folders in
// the home, and binaries in /usr/bin, /usr/local/bin, /snap/bin,
// ~/.local/bin and ~/.npm-global/bin. A product without a Linux build has
// a row with no probes, so it reads "not on this computer".
struct IDELinuxProbeRow {
    std::string_view id;
    std::vector<IDEProbe> probes;
};

namespace IDELinuxProbes {

// One row per catalog entry, in catalog order.
std::span<const IDELinuxProbeRow> table();
// The row's probes; empty for an id the table lacks.
std::vector<IDEProbe> probesFor(std::string_view id);

}  // namespace IDELinuxProbes

}  // namespace qevkit
