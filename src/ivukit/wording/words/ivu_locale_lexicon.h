#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace ivukit {

using qevkit::AppLocale;

// The honesty word lists of one interface language other than English, and
// how an entry is matched as a whole word in that language's text.
// Matching ignores case; an entry of two or more characters ending in "*" is
// a stem matching any word that begins with it.
struct IvuLocaleLexicon {
    std::vector<std::string> calm;
    std::vector<std::string> unmeasuredZero;
    std::vector<std::string> refused;
    std::vector<std::string> downgradeHigh;
    std::vector<std::string> downgradeMed;
    std::vector<std::string> fixClaims;
    std::vector<std::string> notMeasured;
    std::vector<std::string> ordinaryEnglish;
    std::vector<std::string> calmUnlessNegated;
    std::vector<std::string> negators;

    bool operator==(const IvuLocaleLexicon&) const = default;

    // The twelve languages' lists, compiled in; English has none.
    static const std::map<AppLocale, IvuLocaleLexicon>& byLocale();
    // Languages written without spaces between words: ja, ko, zh-Hans.
    static bool unspaced(AppLocale locale);

    // The whole-word pattern of an entry in a language; none for an entry
    // with no words ("", "-").
    static std::optional<std::string> pattern(std::string_view entry, AppLocale locale);
    // Whether the entry occurs in the text; an entry without a pattern never
    // does, a pattern that does not compile always does.
    static bool contains(std::string_view text, std::string_view entry, AppLocale locale);
    // This lexicon's negation-aware test of an entry: an entry of
    // `calmUnlessNegated` counts only where the text claims it.
    bool says(std::string_view text, std::string_view entry, AppLocale locale) const;
};

}  // namespace ivukit
