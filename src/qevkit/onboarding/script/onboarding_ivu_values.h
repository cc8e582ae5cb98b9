#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit::onboarding {

// What the assistant says out loud when a review arrives.
enum class OnboardingSpeak { silent, headlineOnly, fullFinding };
inline constexpr EnumName<OnboardingSpeak> kOnboardingSpeakNames[] = {{OnboardingSpeak::silent, "silent"},
                                                                      {OnboardingSpeak::headlineOnly, "headlineOnly"},
                                                                      {OnboardingSpeak::fullFinding, "fullFinding"}};
constexpr std::span<const EnumName<OnboardingSpeak>> enumNames(OnboardingSpeak) { return kOnboardingSpeakNames; }
static_assert(isNameTable(kOnboardingSpeakNames));

// How the assistant may listen.
enum class OnboardingMic { off, pushToTalk, liveSession };
inline constexpr EnumName<OnboardingMic> kOnboardingMicNames[] = {{OnboardingMic::off, "off"},
                                                                  {OnboardingMic::pushToTalk, "pushToTalk"},
                                                                  {OnboardingMic::liveSession, "liveSession"}};
constexpr std::span<const EnumName<OnboardingMic>> enumNames(OnboardingMic) { return kOnboardingMicNames; }
static_assert(isNameTable(kOnboardingMicNames));

// The assistant choices the flow collects.
struct OnboardingIvuValues {
    std::optional<std::string> personaId;
    OnboardingSpeak speak = OnboardingSpeak::silent;
    bool quietHours = false;
    bool callAwareness = false;
    OnboardingMic mic = OnboardingMic::off;
    bool operator==(const OnboardingIvuValues&) const = default;
};

// How a voice is named to the user: its gender in a word, then its language
// and place among that language's voices of that gender.
struct OnboardingVoiceLine {
    std::string genderWord;  // "Female"
    std::string label;       // "American English · voice 2"
    bool operator==(const OnboardingVoiceLine&) const = default;
};

// A persona the user can choose in the assistant scene, told apart by `id`.
struct OnboardingPersona {
    std::string id;
    std::string name;
    std::optional<std::string> sample;  // its own greeting line
    std::optional<OnboardingVoiceLine> voice;
    bool operator==(const OnboardingPersona&) const = default;
};

// The assistant as the flow reaches it. The assistant kit sits above this
// kit, so the host hands an implementation in; without one the flow skips
// the assistant's reads and writes.
class OnboardingIvuPort {
public:
    virtual ~OnboardingIvuPort() = default;
    // In the order to show them; may be empty.
    virtual std::vector<OnboardingPersona> personas() const = 0;
    // The persona the host uses while none is chosen.
    virtual const std::string& defaultPersonaId() const = 0;
    virtual OnboardingIvuValues values() const = 0;
    // False: its settings could not be read and nothing may be written.
    virtual bool readable() const = 0;
    virtual void apply(const OnboardingIvuValues& values) = 0;
    virtual void stopHearing() = 0;
};

}  // namespace qevkit::onboarding
