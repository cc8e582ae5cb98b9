#pragma once

#include "qevkit/overview/rows/overview_row.h"
#include "vantorel/screens/audit/fleet_health_text.h"

namespace vantorel {

// One project as the tray popup lists it: the overview's own row.
using OverviewRow = qevkit::OverviewRow;

}  // namespace vantorel
