#pragma once
#include <optional>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/spend_snapshot.h"
#include "vantorel/screens/team/faces/team_provider_faces.h"

namespace vantorel {

// Everything the Accounts & Spend lens draws at `now` from the spend model's
// reading, its time and whether a reading runs. Pure; texts looked up at
// each call.
TeamSpendLensFace teamSpendLensFace(const std::optional<qevkit::SpendSnapshot>& snapshot,
                                    std::optional<qevkit::TimePoint> fetchedAt, bool loading, qevkit::TimePoint now);

// Whether the lens offers the usage tool's project page: only when the tool
// was looked for and not found (nothing read yet offers nothing).
bool teamSpendOffersInstall(const std::optional<qevkit::SpendSnapshot>& snapshot);

}  // namespace vantorel
