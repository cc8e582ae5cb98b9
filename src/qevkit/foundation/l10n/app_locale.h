#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// The plural forms a text can take; a plural key carries one as its suffix
// ("_one", "_other").
enum class PluralCategory { zero, one, two, few, many, other };

// The thirteen languages the application speaks. Declaration order is the
// order of the language picker after English and of identifier mapping.
enum class AppLocale { en, es, fr, pt, de, it, nl, ja, cs, ko, sv, da, zhHans };

namespace PluralCategories {
inline constexpr std::array<PluralCategory, 6> allCases = {PluralCategory::zero, PluralCategory::one,
                                                           PluralCategory::two,  PluralCategory::few,
                                                           PluralCategory::many, PluralCategory::other};
// "zero", "one", ... "other".
std::string_view rawValue(PluralCategory category);
// Exact match of one of the six names.
std::optional<PluralCategory> fromRaw(std::string_view raw);
}  // namespace PluralCategories

namespace AppLocales {

inline constexpr std::array<AppLocale, 13> allCases = {
    AppLocale::en, AppLocale::es, AppLocale::fr, AppLocale::pt, AppLocale::de, AppLocale::it,    AppLocale::nl,
    AppLocale::ja, AppLocale::cs, AppLocale::ko, AppLocale::sv, AppLocale::da, AppLocale::zhHans};

inline constexpr AppLocale fallback = AppLocale::en;

// The language id ("en", "zh-Hans"): the catalog's file name and the
// formatting locale's identifier.
std::string_view id(AppLocale locale);
// Exact, case-sensitive ("zh-hans" is not an id).
std::optional<AppLocale> fromId(std::string_view id);

// The language's name in itself ("Deutsch") and in English ("German").
std::string_view endonym(AppLocale locale);
std::string_view englishName(AppLocale locale);
// "Deutsch · German"; the endonym alone where both names are equal.
std::string pickerLabel(AppLocale locale);
// Every language is written left to right.
inline constexpr bool isRightToLeft(AppLocale) { return false; }

// The ICU locale identifier for formatting numbers and dates in the language.
std::string formatLocale(AppLocale locale);

// The plural category of a whole number; only its magnitude counts.
PluralCategory pluralCategory(AppLocale locale, std::int64_t count);
// The forms a catalog must give for a plural key, and those it may give.
std::vector<PluralCategory> requiredPluralCategories(AppLocale locale);
std::set<PluralCategory> allowedPluralCategories(AppLocale locale);

// Maps a locale identifier from the system or a file (de_AT, pt-BR,
// zh-Hant-TW) onto a supported language, or none. A language supported in
// one script only is never taken for another script of it.
std::optional<AppLocale> normalize(std::string_view identifier);
// The first identifier that maps onto a language.
std::optional<AppLocale> negotiate(const std::vector<std::string>& identifiers);
// The explicit language, else the first preferred one that maps, else English.
AppLocale resolve(std::optional<AppLocale> explicitLocale, const std::vector<std::string>& preferred);

}  // namespace AppLocales

// JSON holds a language as its id; an unknown id fails to decode.
void to_json(nlohmann::json& j, AppLocale locale);
void from_json(const nlohmann::json& j, AppLocale& locale);

}  // namespace qevkit
