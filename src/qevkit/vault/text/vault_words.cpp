/*
 * Builds vault words from the shared localisation service's active locale, and formats whole
 * numbers in the number locale of the words' language.
 */
#include "qevkit/vault/text/vault_words.h"

#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit {

VaultWords VaultWords::app() {
    L10n& shared = L10n::shared();
    return VaultWords(shared.activeLocale(), shared);
}

std::string VaultWords::count(std::int64_t value) const {
    return L10nFormat::number(value, AppLocales::formatLocale(language));
}

}  // namespace qevkit
