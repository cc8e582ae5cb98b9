#pragma once
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"

namespace vantorel {

struct HubContext;

// The AI engines' key vault as the settings window reads and writes it: over
// the hub's keyring, or the desktop's Secret Service when it has none. Its
// calls may wait on the keyring: make them away from the GUI thread.
ivuoutbound::ZephraAIKeyVault settingsKeyVault(const HubContext& context);

}  // namespace vantorel
