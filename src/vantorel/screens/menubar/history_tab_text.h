#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/history/records/kestrune_exchange.h"

namespace vantorel {

// What the tray popup's session-history tab says while its list is not
// part of this build: how the archive's last read went, never a list.
std::string historyTabText(const qevkit::LoadState& state, const std::optional<qevkit::history::KestruneStats>& stats);

}  // namespace vantorel
