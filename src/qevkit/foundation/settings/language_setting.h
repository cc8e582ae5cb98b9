#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/settings/shared_language.h"

namespace qevkit {

class L10n;

// The language picker of the settings window and onboarding, over the
// shared language file: the current choice, storing and applying a choice,
// the labels, and which languages are offered at all.
class LanguageSetting {
public:
    struct Selection {
        enum class Kind { language, matchThisMac };
        Kind kind = Kind::matchThisMac;
        AppLocale locale = AppLocale::en;  // for language

        static Selection language(AppLocale l) { return {Kind::language, l}; }
        static Selection matchThisMac() { return {}; }
        // "system", or the language id ("de", "zh-Hans").
        std::string id() const;
        bool operator==(const Selection&) const = default;
    };

    struct Current {
        Selection selection;
        std::optional<std::string> unreadable;  // the file's reason, when it cannot be used
        bool operator==(const Current&) const = default;
    };

    // The floor keys that begin with one of these are the texts a language
    // must translate to be offered.
    static const std::vector<std::string>& p0Prefixes();

    // `preferredLanguages` gives the computer's preferred language
    // identifiers in the system's order.
    using PreferredLanguages = std::function<std::vector<std::string>()>;
    LanguageSetting(SharedLanguage store, PreferredLanguages preferredLanguages);

    Current current() const;
    // Stores the choice (following the computer is stored as no language);
    // then, when `l10n` is given, sets its language. A write failure is
    // passed on and nothing is applied.
    std::expected<void, SharedLanguage::WriteError> choose(const Selection& selection, L10n* l10n) const;
    std::string label(const Selection& selection) const;

    // Following the computer and English always, in that order; then each
    // other language whose catalog in `catalogDirectory` covers every
    // required key of `floor`.
    static std::vector<Selection> offered(const std::optional<std::string>& catalogDirectory,
                                          const EnglishFloor::Table& floor);
    // The dotted key paths of the text leaves of a catalog object.
    static std::vector<std::string> flatten(const nlohmann::json& object, const std::string& prefix);

private:
    AppLocale preferredOrEnglish() const;

    SharedLanguage store_;
    PreferredLanguages preferredLanguages_;
};

}  // namespace qevkit
