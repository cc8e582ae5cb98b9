#pragma once
#include <cstddef>
#include <string>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/script/onboarding_ivu_values.h"
#include "qevkit/onboarding/script/onboarding_script.h"

namespace qevkit::onboarding {

// The flow's own words: scene titles and ledes, the step counter, the crew
// size lines and the finish screen. Whole numbers are written in the locale
// of the language the localisation has active.
namespace OnboardingWords {

std::string title(const L10n& l10n, OnboardingScene scene, OnboardingApp app, const std::string& ownerName);
std::string lede(const L10n& l10n, OnboardingScene scene, OnboardingApp app, std::size_t count);
std::string stepOf(const L10n& l10n, std::size_t current, std::size_t total);
std::string crewLine(const L10n& l10n, int seats);
std::string wholeNumber(const L10n& l10n, long long value);
std::string finishTitle(const L10n& l10n, const std::string& ownerName);
std::string finishLede(const L10n& l10n, OnboardingApp app);
std::string finishOpen(const L10n& l10n, OnboardingApp app);
// The assistant scene's choices: a word per choice, and what a speech choice means.
std::string speak(const L10n& l10n, OnboardingSpeak speak);
std::string speakDetail(const L10n& l10n, OnboardingSpeak speak);
std::string mic(const L10n& l10n, OnboardingMic mic);
// "{{name}} (default)": the default choice's title.
std::string defaultForm(const L10n& l10n, const std::string& name);
// "Still needed: …" for the missing answers, or empty when none are.
std::string stillNeeded(const L10n& l10n, const std::vector<OnboardingRequirement>& missing);

}  // namespace OnboardingWords

// The chrome's step dots and counter, from the current scene's first
// position in the script.
struct OnboardingSteps {
    std::size_t current = 1;  // one-based
    std::size_t total = 0;
    struct Dot {
        double width;
        double opacity;
        bool operator==(const Dot&) const = default;
    };
    std::vector<Dot> dots() const;
    static OnboardingSteps of(const OnboardingScript& script, OnboardingScene scene);
};

}  // namespace qevkit::onboarding
