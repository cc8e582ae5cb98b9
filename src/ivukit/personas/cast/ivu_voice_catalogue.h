#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivukit {

// The local speech model's voices: language, gender and place among the
// voices of the same language and gender.
namespace IvuVoiceCatalogue {

enum class Gender { female, male };

struct Voice {
    std::string id;
    std::string language;  // "en-US"
    Gender gender = Gender::female;
    int ordinal = 1;
    bool operator==(const Voice&) const = default;

    // "American English · female voice 1".
    std::string label() const;
};

// The 54 voices in their fixed order.
const std::vector<Voice>& all();
// Voices from ids, skipping ids that are not well formed.
std::vector<Voice> fromIds(const std::vector<std::string>& ids);
std::optional<Voice> voice(std::string_view id);
// Only "en" has voices: American and British English.
bool canSpeak(std::string_view id, std::string_view locale);
std::optional<std::string> languageForPrefix(char prefix);
std::string_view genderRaw(Gender gender);

}  // namespace IvuVoiceCatalogue

}  // namespace ivukit
