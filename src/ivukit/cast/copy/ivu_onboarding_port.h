#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// How a voice is named to the user: its gender in a word, then its language
// and place among that language's voices of that gender.
struct OnboardingVoiceLine {
    std::string genderWord;  // "Female"
    std::string label;       // "American English · voice 2"
    bool operator==(const OnboardingVoiceLine&) const = default;
};

// The assistant's side of the first-run flow. For now it only names voices;
// the persona list, the values and the voice step join it with the flow.
struct IvuOnboardingPort {
    // None for a voice the catalogue lacks. A language without a name in the
    // voice words shows its code.
    static std::optional<OnboardingVoiceLine> line(std::string_view voiceId,
                                                   const qevkit::L10n& l10n = qevkit::L10n::shared());
};

}  // namespace ivukit
