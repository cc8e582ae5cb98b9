#include "vantorel/state/team/team_state.h"

namespace vantorel {

bool TeamState::setVault(qevkit::TeamVaultSummary vault) {
    if (vault == vault_) return false;
    vault_ = std::move(vault);
    emit vaultChanged();
    return true;
}

}  // namespace vantorel
