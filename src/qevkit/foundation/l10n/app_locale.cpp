/*
 * Gives each supported language its names, its whole-number plural rules and its JSON form, and
 * maps outside locale identifiers onto a supported language. Plural answers come from a
 * per-language family table. ICU is used only to add likely subtags when an identifier gives no
 * script. normalize settles a language and script, then tries the bare language. negotiate takes
 * the first identifier normalize accepts, and resolve falls back to English after that.
 */
#include "qevkit/foundation/l10n/app_locale.h"

#include <unicode/locid.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/ascii_trim.h"

namespace qevkit {

namespace AppLocales {

namespace {

struct Row {
    AppLocale locale;
    std::string_view endonym;
    std::string_view englishName;
};

// row() indexes this by the enum's value, so the rows must follow AppLocale's declaration order.
constexpr Row kRows[] = {
    {AppLocale::en, "English", "English"},
    {AppLocale::es, "Español", "Spanish"},
    {AppLocale::fr, "Français", "French"},
    {AppLocale::pt, "Português", "Portuguese"},
    {AppLocale::de, "Deutsch", "German"},
    {AppLocale::it, "Italiano", "Italian"},
    {AppLocale::nl, "Nederlands", "Dutch"},
    {AppLocale::ja, "日本語", "Japanese"},
    {AppLocale::cs, "Čeština", "Czech"},
    {AppLocale::ko, "한국어", "Korean"},
    {AppLocale::sv, "Svenska", "Swedish"},
    {AppLocale::da, "Dansk", "Danish"},
    {AppLocale::zhHans, "简体中文", "Chinese (Simplified)"},
};

const Row& row(AppLocale locale) { return kRows[static_cast<int>(locale)]; }

// The plural families of the thirteen languages (CLDR's rules restricted to
// whole numbers).
enum class Family { oneOther, oneManyOther, zeroOneManyOther, czech, otherOnly };

// en, de, nl, sv and da fall to the default, one and other.
Family family(AppLocale locale) {
    switch (locale) {
        case AppLocale::es:
        case AppLocale::it: return Family::oneManyOther;
        case AppLocale::fr:
        case AppLocale::pt: return Family::zeroOneManyOther;
        case AppLocale::cs: return Family::czech;
        case AppLocale::ja:
        case AppLocale::ko:
        case AppLocale::zhHans: return Family::otherOnly;
        default: return Family::oneOther;
    }
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // ASCII only; bytes of other characters pass unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isAsciiLetters(std::string_view s) {
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

std::vector<std::string> splitTag(std::string_view s, std::string_view separators) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : s) {
        // Runs of separators, and separators at either end, make no empty pieces: "_de--AT_" gives
        // de and AT.
        if (separators.find(c) != std::string_view::npos) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// The tag with its likely subtags added ("zh" -> "zh-Hans-CN"), or empty
// when ICU cannot read the tag.
std::string maximized(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    // Each ICU step reports through status. Any failure, or a tag ICU cannot read, gives the empty
    // string.
    if (U_FAILURE(status) || locale.isBogus()) return {};
    locale.addLikelySubtags(status);
    if (U_FAILURE(status)) return {};
    std::string out = locale.toLanguageTag<std::string>(status);
    if (U_FAILURE(status)) return {};
    return out;
}

}  // namespace

std::string_view endonym(AppLocale locale) { return row(locale).endonym; }
std::string_view englishName(AppLocale locale) { return row(locale).englishName; }

std::string pickerLabel(AppLocale locale) {
    const Row& r = row(locale);
    // English's two names are equal, so it shows alone.
    if (r.endonym == r.englishName) return std::string(r.endonym);
    return std::string(r.endonym) + " · " + std::string(r.englishName);
}

// The language id itself serves as the ICU identifier.
std::string formatLocale(AppLocale locale) { return std::string(rawValue(locale)); }

// Whole numbers only, so the table is exact for every 64-bit count
// (ICU's rules take a double past 32 bits, which loses divisibility).
PluralCategory pluralCategory(AppLocale locale, std::int64_t count) {
    // Negated in unsigned arithmetic so the most negative count has a magnitude without overflow:
    // -5 gives 5, and INT64_MIN gives 2^63.
    const std::uint64_t n = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    switch (family(locale)) {
        case Family::oneOther: return n == 1 ? PluralCategory::one : PluralCategory::other;
        case Family::oneManyOther:
            if (n == 1) return PluralCategory::one;
            // Spanish and Italian: 2,000,000 is many, while 0 and 7 are other.
            if (n != 0 && n % 1'000'000 == 0) return PluralCategory::many;
            return PluralCategory::other;
        case Family::zeroOneManyOther:
            // French and Portuguese count 0 as one; 1,000,000 is many.
            if (n <= 1) return PluralCategory::one;
            if (n % 1'000'000 == 0) return PluralCategory::many;
            return PluralCategory::other;
        case Family::czech:
            if (n == 1) return PluralCategory::one;
            // No whole number is given many here, though allowedPluralCategories accepts it for
            // Czech.
            if (n >= 2 && n <= 4) return PluralCategory::few;
            return PluralCategory::other;
        case Family::otherOnly: return PluralCategory::other;
    }
    return PluralCategory::other;
}

// many is never required, even where pluralCategory can return it; allowedPluralCategories lists
// it as optional.
std::vector<PluralCategory> requiredPluralCategories(AppLocale locale) {
    switch (family(locale)) {
        case Family::czech: return {PluralCategory::one, PluralCategory::few, PluralCategory::other};
        case Family::otherOnly: return {PluralCategory::other};
        default: return {PluralCategory::one, PluralCategory::other};
    }
}

std::set<PluralCategory> allowedPluralCategories(AppLocale locale) {
    switch (family(locale)) {
        case Family::oneOther: return {PluralCategory::one, PluralCategory::other};
        case Family::oneManyOther:
        case Family::zeroOneManyOther: return {PluralCategory::one, PluralCategory::many, PluralCategory::other};
        case Family::czech:
            return {PluralCategory::one, PluralCategory::few, PluralCategory::many, PluralCategory::other};
        case Family::otherOnly: return {PluralCategory::other};
    }
    return {PluralCategory::other};
}

std::optional<AppLocale> normalize(std::string_view identifier) {
    // Trimmed, then split on both - and _, so de_AT and de-AT read alike.
    const std::vector<std::string> pieces = splitTag(trimmedOf(identifier), "-_");
    if (pieces.empty()) return std::nullopt;
    const std::string language = lower(pieces[0]);

    // A second piece of four ASCII letters is read as a script, as in zh-Hant-TW; otherwise ICU
    // supplies the likely one.
    const bool explicitScript = pieces.size() >= 2 && pieces[1].size() == 4 && isAsciiLetters(pieces[1]);
    if (explicitScript) {
        std::string script = lower(pieces[1]);
        // Title-cases the script to match the ids: hans becomes Hans.
        script[0] = static_cast<char>(script[0] - 'a' + 'A');
        if (auto found = fromRawValue<AppLocale>(language + "-" + script)) return found;
    } else {
        std::string joined;
        // Rejoined with - only, the form ICU's language-tag parser reads.
        for (const auto& p : pieces) joined += (joined.empty() ? "" : "-") + p;
        const std::vector<std::string> full = splitTag(maximized(joined), "-");
        // An ICU failure leaves full empty and skips this step. For example, zh-CN maximizes to
        // zh-Hans-CN and yields zhHans, while pt-BR gives pt-Latn, which is no id, and goes on
        // below.
        if (full.size() >= 2 && full[1].size() == 4) {
            if (auto found = fromRawValue<AppLocale>(language + "-" + full[1])) return found;
        }
    }
    // Supported in one script only: another script of it is not ours.
    const std::string prefix = language + "-";
    // zh_Hant_TW ends here: zh-Hant is no id and zh-Hans exists, so plain zh is not taken.
    for (const auto& name : kAppLocaleNames) {
        if (name.raw.starts_with(prefix)) return std::nullopt;
    }
    // Otherwise the bare language is used, as for pt-BR or de_AT; an unknown language gives none.
    return fromRawValue<AppLocale>(language);
}

std::optional<AppLocale> negotiate(const std::vector<std::string>& identifiers) {
    for (const auto& identifier : identifiers) {
        // List order sets the priority; once one identifier maps, the rest are not looked at.
        if (auto found = normalize(identifier)) return found;
    }
    return std::nullopt;
}

AppLocale resolve(std::optional<AppLocale> explicitLocale, const std::vector<std::string>& preferred) {
    if (explicitLocale) return *explicitLocale;
    return negotiate(preferred).value_or(fallback);
}

}  // namespace AppLocales

void to_json(nlohmann::json& j, AppLocale locale) { j = std::string(rawValue(locale)); }

void from_json(const nlohmann::json& j, AppLocale& locale) {
    // Throws nlohmann's own exception types, with ids 302 and 401, for a non-string and for an
    // unknown id.
    if (!j.is_string()) throw nlohmann::json::type_error::create(302, "a language id must be a string", &j);
    auto found = fromRawValue<AppLocale>(j.get_ref<const std::string&>());
    if (!found) throw nlohmann::json::out_of_range::create(401, "unknown language id", &j);
    locale = *found;
}

}  // namespace qevkit
