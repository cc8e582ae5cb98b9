#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ivukit/voice/vocabulary/ivu_orb_size.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// The assistant's own settings, as `settings.json` in the assistant folder
// holds them. Reading is tolerant: a bad or missing key takes its default
// and never spoils another.
struct IvuSettings {
    enum class Speak { silent, headlineOnly, fullFinding };
    enum class Scope { perSeat, allSeats, summarized };
    // The user's explicit choice about showing the orb, if any.
    struct OrbChoice {
        std::optional<bool> chosen;  // none: never chosen
        bool operator==(const OrbChoice&) const = default;
    };

    static constexpr bool orbVisibleByDefault = true;
    static constexpr int currentVersion = 3;

    IvuMicMode micMode = IvuMicMode::off;
    OrbChoice orbChoice;
    Speak speak = Speak::silent;
    Scope scope = Scope::summarized;
    bool quietHoursEnabled = false;
    std::int64_t quietHoursStartMinute = 1320;
    std::int64_t quietHoursEndMinute = 480;
    bool speakGuardedDuringQuietHours = false;
    bool callAwareness = false;
    std::int64_t silentSessionMinutes = 30;
    bool keepHistory = false;
    std::vector<std::string> outboundConsent;
    std::optional<std::string> personaId;
    std::optional<IvuOrbSize> orbSize;
    std::optional<bool> showMoments;
    std::optional<bool> learnSpeech;
    std::optional<bool> explicitLanguage;

    bool orbVisible() const { return orbVisible_; }
    // Also records the choice.
    void setOrbVisible(bool visible) {
        orbVisible_ = visible;
        orbChoice.chosen = visible;
    }
    bool momentsOn() const { return showMoments.value_or(true); }
    bool speechPatternsOn() const { return learnSpeech.value_or(true); }
    bool explicitOn() const { return explicitLanguage.value_or(false); }

    bool operator==(const IvuSettings&) const = default;

    // None only when the value is not an object.
    static std::optional<IvuSettings> decode(const nlohmann::json& value);
    nlohmann::json encode() const;

    // Read from a file only.
    void readOrbVisible(bool visible, OrbChoice choice) {
        orbVisible_ = visible;
        orbChoice = choice;
    }

private:
    bool orbVisible_ = orbVisibleByDefault;
};

namespace IvuSettingsNames {
std::string_view speak(IvuSettings::Speak value);
std::string_view scope(IvuSettings::Scope value);
std::string_view orbSize(IvuOrbSize value);
}  // namespace IvuSettingsNames

}  // namespace ivukit
