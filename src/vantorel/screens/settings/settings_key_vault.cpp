/*
 * Wraps the keychain in keychain primitives, then in a keyring backend, then in the vault. The
 * hub's keychain is shared, while the Secret Service fallback is made anew on each call.
 */
#include "vantorel/screens/settings/settings_key_vault.h"

#include "qevkit/foundation/keychain/keychain.h"
#include "vantorel/hub/hub_context.h"

namespace vantorel {

ivuoutbound::ZephraAIKeyVault settingsKeyVault(const HubContext& context) {
    std::shared_ptr<qevkit::Keychain> keyring =
        context.keychain ? context.keychain : std::make_shared<qevkit::SecretServiceKeychain>();
    return ivuoutbound::ZephraAIKeyVault(
        std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(std::move(keyring))));
}

}  // namespace vantorel
