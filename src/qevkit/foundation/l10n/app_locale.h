#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The plural forms a text can take; a plural key carries one as its suffix
// ("_one", "_other").
enum class PluralCategory { zero, one, two, few, many, other };

// A plural key's suffix.
inline constexpr EnumName<PluralCategory> kPluralCategoryNames[] = {
    {PluralCategory::zero, "zero"}, {PluralCategory::one, "one"},   {PluralCategory::two, "two"},
    {PluralCategory::few, "few"},   {PluralCategory::many, "many"}, {PluralCategory::other, "other"},
};
constexpr std::span<const EnumName<PluralCategory>> enumNames(PluralCategory) { return kPluralCategoryNames; }
static_assert(isNameTable(kPluralCategoryNames));

// The thirteen languages the application speaks. Declaration order is the
// order of the language picker after English and of identifier mapping.
enum class AppLocale { en, es, fr, pt, de, it, nl, ja, cs, ko, sv, da, zhHans };

// The language id (exact: "zh-hans" is not one): the catalog's file name and
// the formatting locale's identifier.
inline constexpr EnumName<AppLocale> kAppLocaleNames[] = {
    {AppLocale::en, "en"},          {AppLocale::es, "es"}, {AppLocale::fr, "fr"}, {AppLocale::pt, "pt"},
    {AppLocale::de, "de"},          {AppLocale::it, "it"}, {AppLocale::nl, "nl"}, {AppLocale::ja, "ja"},
    {AppLocale::cs, "cs"},          {AppLocale::ko, "ko"}, {AppLocale::sv, "sv"}, {AppLocale::da, "da"},
    {AppLocale::zhHans, "zh-Hans"},
};
constexpr std::span<const EnumName<AppLocale>> enumNames(AppLocale) { return kAppLocaleNames; }
static_assert(isNameTable(kAppLocaleNames));

namespace PluralCategories {
inline constexpr std::array<PluralCategory, 6> allCases = {PluralCategory::zero, PluralCategory::one,
                                                           PluralCategory::two,  PluralCategory::few,
                                                           PluralCategory::many, PluralCategory::other};
}  // namespace PluralCategories

namespace AppLocales {

inline constexpr std::array<AppLocale, 13> allCases = {
    AppLocale::en, AppLocale::es, AppLocale::fr, AppLocale::pt, AppLocale::de, AppLocale::it,    AppLocale::nl,
    AppLocale::ja, AppLocale::cs, AppLocale::ko, AppLocale::sv, AppLocale::da, AppLocale::zhHans};

inline constexpr AppLocale fallback = AppLocale::en;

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
