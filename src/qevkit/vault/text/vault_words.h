#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

// The language every vault note is written in, and the localisation service
// its texts come from. Lookups are safe from any thread.
struct VaultWords {
    AppLocale language = AppLocale::en;
    const L10n* l10n = nullptr;

    VaultWords(AppLocale lang, const L10n& service) : language(lang), l10n(&service) {}

    // The shared service in its active language.
    static VaultWords app();

    std::string t(std::string_view key, const L10nArgs& args = {}) const { return l10n->t(key, args, language); }
    std::string plural(std::string_view key, std::int64_t count, const L10nArgs& args = {}) const {
        return l10n->plural(key, count, args, language);
    }
    // A whole number with the language's digit grouping.
    std::string count(std::int64_t value) const;
};

}  // namespace qevkit
