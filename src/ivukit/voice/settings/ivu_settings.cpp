/*
 * Converts the assistant's settings between JSON and IvuSettings. Small readers each give none for
 * a missing key or a wrong JSON type, so decode applies every field's default separately, and the
 * three name tables serve both directions. decode also uses the stored "settingsVersion" to decide
 * how far to trust the orb and quiet-hours keys, and encode always writes the current version.
 */
#include "ivukit/voice/settings/ivu_settings.h"

#include <array>

#include <nlohmann/json.hpp>

namespace ivukit {
namespace {

using SettingsJson = nlohmann::json;

// Exact, case-sensitive match: "speak": "HeadlineOnly" gives none, and decode then falls back to
// silent.
template <class Enum, std::size_t N>
std::optional<Enum> settingsEnumOf(const SettingsJson& object, const char* key,
                                   const std::array<std::pair<Enum, std::string_view>, N>& names) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    for (const auto& [value, name] : names)
        if (name == text) return value;
    return std::nullopt;
}

constexpr std::array<std::pair<IvuSettings::Speak, std::string_view>, 3> kSpeakNames{
    {{IvuSettings::Speak::silent, "silent"},
     {IvuSettings::Speak::headlineOnly, "headlineOnly"},
     {IvuSettings::Speak::fullFinding, "fullFinding"}}};
constexpr std::array<std::pair<IvuSettings::Scope, std::string_view>, 3> kScopeNames{
    {{IvuSettings::Scope::perSeat, "perSeat"},
     {IvuSettings::Scope::allSeats, "allSeats"},
     {IvuSettings::Scope::summarized, "summarized"}}};
constexpr std::array<std::pair<IvuOrbSize, std::string_view>, 3> kOrbSizeNames{
    {{IvuOrbSize::small, "small"}, {IvuOrbSize::medium, "medium"}, {IvuOrbSize::large, "large"}}};

// A value not in the table gets the first entry's name, which decode still accepts.
template <class Enum, std::size_t N>
std::string_view settingsNameOf(Enum value, const std::array<std::pair<Enum, std::string_view>, N>& names) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return names.front().second;
}

// Only a JSON boolean counts; 1 or "true" give none.
std::optional<bool> settingsBool(const SettingsJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// Only integer JSON numbers count, so 30.5 gives none; an unsigned value above INT64_MAX, such as
// 18446744073709551615, is refused before the signed read.
std::optional<std::int64_t> settingsInteger(const SettingsJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !(it->is_number_integer())) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return it->get<std::int64_t>();
}

// Range 0 to 1439 inclusive: 1439 is kept, while 1440 or -1 gives the fallback.
std::int64_t settingsMinute(const SettingsJson& object, const char* key, std::int64_t fallback) {
    const std::optional<std::int64_t> minute = settingsInteger(object, key);
    return minute && *minute >= 0 && *minute <= 1439 ? *minute : fallback;
}

}  // namespace

namespace IvuSettingsNames {
std::string_view speak(IvuSettings::Speak value) { return settingsNameOf(value, kSpeakNames); }
std::string_view scope(IvuSettings::Scope value) { return settingsNameOf(value, kScopeNames); }
std::string_view orbSize(IvuOrbSize value) { return settingsNameOf(value, kOrbSizeNames); }
}  // namespace IvuSettingsNames

// Starts from a default-constructed value; only a non-object gives none. The minutes are read
// first because files before version 2 need them to decide the quiet-hours flag.
std::optional<IvuSettings> IvuSettings::decode(const SettingsJson& value) {
    if (!value.is_object()) return std::nullopt;
    IvuSettings s;
    s.quietHoursStartMinute = settingsMinute(value, "quietHoursStartMinute", 1320);
    s.quietHoursEndMinute = settingsMinute(value, "quietHoursEndMinute", 480);
    const std::optional<std::int64_t> version = settingsInteger(value, "settingsVersion");

    const std::optional<bool> storedVisible = settingsBool(value, "orbVisible");
    const bool chosenMarker = settingsBool(value, "orbVisibleChosen").value_or(false);
    // A stored value counts as the user's choice only with version 3 or later and
    // "orbVisibleChosen": true; otherwise true is kept as a choice of visible and false is
    // dropped. Example: {"orbVisible": false, "settingsVersion": 2} gives visible with no choice.
    if (!storedVisible) {
        s.readOrbVisible(true, {});
    } else if (version && *version >= 3 && chosenMarker) {
        s.readOrbVisible(*storedVisible, {*storedVisible});
    } else if (*storedVisible) {
        s.readOrbVisible(true, {true});
    } else {
        s.readOrbVisible(true, {});  // a hidden orb of an older writer is not carried forward
    }

    const auto quietIt = value.find("quietHoursEnabled");
    const bool quietWrongType = quietIt != value.end() && !quietIt->is_boolean();
    const bool quietStored = settingsBool(value, "quietHoursEnabled").value_or(false);
    // A non-boolean flag turns quiet hours off at any version. Before version 2, true counts only
    // when the window differs from the 1320 and 480 defaults, so a version-1 file with true, 1320
    // and 480 decodes as off.
    if (quietWrongType) {
        s.quietHoursEnabled = false;
    } else if (version && *version >= 2) {
        s.quietHoursEnabled = quietStored;
    } else {
        s.quietHoursEnabled = quietStored && (s.quietHoursStartMinute != 1320 || s.quietHoursEndMinute != 480);
    }

    // An unknown name becomes off; a missing or non-string key keeps the default.
    if (const auto raw = value.find("micMode"); raw != value.end() && raw->is_string())
        s.micMode = IvuMicModes::fromRawValue(raw->get_ref<const std::string&>()).value_or(IvuMicMode::off);
    s.speak = settingsEnumOf(value, "speak", kSpeakNames).value_or(Speak::silent);
    s.scope = settingsEnumOf(value, "scope", kScopeNames).value_or(Scope::summarized);
    s.speakGuardedDuringQuietHours = settingsBool(value, "speakGuardedDuringQuietHours").value_or(false);
    s.callAwareness = settingsBool(value, "callAwareness").value_or(false);
    // At least one: a stored 0 or -5 becomes 1, and a missing or non-integer key gives 30.
    s.silentSessionMinutes = std::max<std::int64_t>(1, settingsInteger(value, "silentSessionMinutes").value_or(30));
    s.keepHistory = settingsBool(value, "keepHistory").value_or(false);
    // All or nothing: one non-string entry, as in ["a", 5], empties the whole list.
    if (const auto consent = value.find("outboundConsent"); consent != value.end() && consent->is_array()) {
        for (const SettingsJson& project : *consent) {
            if (!project.is_string()) {
                s.outboundConsent.clear();
                break;
            }
            s.outboundConsent.push_back(project.get<std::string>());
        }
    }
    if (const auto persona = value.find("personaId"); persona != value.end() && persona->is_string())
        s.personaId = persona->get<std::string>();
    // These stay none when absent or unreadable, so encode leaves them out again.
    s.orbSize = settingsEnumOf(value, "orbSize", kOrbSizeNames);
    s.showMoments = settingsBool(value, "showMoments");
    s.learnSpeech = settingsBool(value, "learnSpeech");
    s.explicitLanguage = settingsBool(value, "explicitLanguage");
    return s;
}

// The orb keys come from orbChoice, so with no recorded choice both are left out; after
// setOrbVisible(false) the written false, marker and version 3 decode back as hidden.
SettingsJson IvuSettings::encode() const {
    SettingsJson out = SettingsJson::object();
    out["micMode"] = std::string(IvuMicModes::rawValue(micMode));
    if (orbChoice.chosen) {
        out["orbVisible"] = *orbChoice.chosen;
        out["orbVisibleChosen"] = true;
    }
    out["speak"] = std::string(IvuSettingsNames::speak(speak));
    out["scope"] = std::string(IvuSettingsNames::scope(scope));
    out["quietHoursEnabled"] = quietHoursEnabled;
    out["quietHoursStartMinute"] = quietHoursStartMinute;
    out["quietHoursEndMinute"] = quietHoursEndMinute;
    out["speakGuardedDuringQuietHours"] = speakGuardedDuringQuietHours;
    out["callAwareness"] = callAwareness;
    out["silentSessionMinutes"] = silentSessionMinutes;
    out["keepHistory"] = keepHistory;
    out["outboundConsent"] = outboundConsent;
    if (personaId) out["personaId"] = *personaId;
    if (orbSize) out["orbSize"] = std::string(IvuSettingsNames::orbSize(*orbSize));
    if (showMoments) out["showMoments"] = *showMoments;
    if (learnSpeech) out["learnSpeech"] = *learnSpeech;
    if (explicitLanguage) out["explicitLanguage"] = *explicitLanguage;
    out["settingsVersion"] = currentVersion;
    return out;
}

}  // namespace ivukit
