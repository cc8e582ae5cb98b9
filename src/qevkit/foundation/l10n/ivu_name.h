#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The rules for the assistant's name, which the user may change: what is
// refused and why, how a name and its pronunciation are cleaned, and its
// possessive form in sentences. Pure functions; nothing is stored.
namespace IvuName {

inline constexpr std::string_view defaultName = "Ivu";
// User-perceived characters of the cleaned name / pronunciation.
inline constexpr int maxLength = 24;
inline constexpr int maxPronunciationLength = 40;

// Why a proposed name is refused, in the order the checks run.
enum class Refusal { empty, tooLong, characters, url, reserved };

inline constexpr EnumName<Refusal> kRefusalNames[] = {
    {Refusal::empty, "empty"}, {Refusal::tooLong, "tooLong"},   {Refusal::characters, "characters"},
    {Refusal::url, "url"},     {Refusal::reserved, "reserved"},
};
constexpr std::span<const EnumName<Refusal>> enumNames(Refusal) { return kRefusalNames; }
static_assert(isNameTable(kRefusalNames));
inline constexpr std::array<Refusal, 5> allRefusals = {Refusal::empty, Refusal::tooLong, Refusal::characters,
                                                       Refusal::url, Refusal::reserved};
// "qev.ivu.name.refused.<raw value>": the sentence the user reads.
std::string key(Refusal refusal);

// White space trimmed, runs of it collapsed to one space.
std::string normalized(std::string_view name);
// The comparison form against the reserved names: lower-cased, without
// apostrophes, hyphens, space separators and tabs.
std::string fold(std::string_view name);

// The names an assistant may not take, folded: a built-in list of other
// makers' products and the maker's own AI brand, plus the names the caller
// hands in (the provider catalog's brand names, which this layer does not
// know).
class ReservedNames {
public:
    // The built-in list alone.
    ReservedNames();
    ReservedNames(std::span<const std::string> more);
    // True when the folded name is reserved.
    bool containsFold(std::string_view folded) const;

private:
    std::unordered_set<std::string> folds_;
};

// The first refusal that applies, or none.
std::optional<Refusal> refusal(std::string_view name, const ReservedNames& reserved);
// The name to use: the cleaned name when it is acceptable, else "Ivu".
std::string resolved(const std::optional<std::string>& name, const ReservedNames& reserved);
// The cleaned pronunciation, or none when it is absent, too long or holds
// something other than letters, marks, spaces, apostrophes and hyphens.
std::optional<std::string> pronunciation(const std::optional<std::string>& raw);
// The possessive form ("Ivu’s", German "Hans’", Swedish "Lars"); the
// language code is compared exactly ("de-CH" takes the general form).
std::string genitive(std::string_view name, std::string_view languageCode);

}  // namespace IvuName

}  // namespace qevkit
