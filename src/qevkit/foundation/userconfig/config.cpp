/*
 * Loads the application's settings from the user defaults once, keeping a copy in each field, and
 * writes each one back through its matching setter. The constructor applies fallbacks for missing
 * or mistyped entries and removes the retired density key as a side effect of loading. Appearance
 * is read and written through AppearanceSetting rather than under a single key here.
 * extraWatchRoots derives the extra folder from the stored path and surface on demand.
 */
#include "qevkit/foundation/userconfig/config.h"

#include <sys/stat.h>

#include <cctype>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/defaults.h"

namespace qevkit {
namespace {

// The user defaults' Boolean reading of any stored value.
bool booleanReading(const nlohmann::json& value) {
    // Numbers are true when nonzero; arrays, objects and null fall through to false.
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lower-cased text is true for "yes", "true" or all digits with at least one nonzero
        // digit, so "007" and "TRUE" are true while "000", "-1" and "" are false.
        return text == "yes" || text == "true" ||
               (!text.empty() && text.find_first_not_of("0") != std::string::npos &&
                text.find_first_not_of("0123456789") == std::string::npos);
    }
    return false;
}

}  // namespace

Config::Config(Defaults& defaults, std::string home) : defaults_(defaults) {
    nodeOverride_ = defaults.string(Keys::nodeOverride).value_or("");
    kestruneOverride_ = defaults.string(Keys::kestruneOverride).value_or("");
    // A stored value of any type other than a number, such as the string "5", is ignored in favour
    // of the fallback.
    auto number = [&](const char* key, double fallback) {
        auto stored = defaults.value(key);
        return stored && stored->is_number() ? stored->get<double>() : fallback;
    };
    livePollSeconds_ = number(Keys::livePollSeconds, defaultLivePollSeconds);
    activeWindowMinutes_ = number(Keys::activeWindowMinutes, defaultActiveWindowMinutes);
    // An absent key keeps the field's default of true.
    if (auto stored = defaults.value(Keys::showMenuBarStatus)) showMenuBarStatus_ = booleanReading(*stored);
    // Removed on every construction, so the key is gone after the first load whatever it held.
    defaults.remove(Keys::retiredDensity);
    appearance_ = AppearanceSetting::read(defaults);
    extraWatchPath_ = defaults.string(Keys::extraWatchPath).value_or("");
    extraWatchSurface_ = defaults.string(Keys::extraWatchSurface).value_or(std::string(defaultExtraWatchSurface));
    // A blank or all-space endpoint falls back to the hosted one; otherwise the trimmed text is
    // what is kept.
    std::string endpoint(trimmedOf(defaults.string(Keys::teamCloudEndpoint).value_or("")));
    teamCloudEndpoint_ = endpoint.empty() ? std::string(hostedTeamCloudEndpoint) : endpoint;
    providerDir_ = home + "/.claude/projects";
}

void Config::setNodeOverride(std::string value) {
    nodeOverride_ = std::move(value);
    defaults_.set(Keys::nodeOverride, nodeOverride_);
}

void Config::setKestruneOverride(std::string value) {
    kestruneOverride_ = std::move(value);
    defaults_.set(Keys::kestruneOverride, kestruneOverride_);
}

void Config::setLivePollSeconds(double value) {
    livePollSeconds_ = value;
    defaults_.set(Keys::livePollSeconds, value);
}

void Config::setActiveWindowMinutes(double value) {
    activeWindowMinutes_ = value;
    defaults_.set(Keys::activeWindowMinutes, value);
}

void Config::setShowMenuBarStatus(bool value) {
    showMenuBarStatus_ = value;
    defaults_.set(Keys::showMenuBarStatus, value);
}

void Config::setExtraWatchPath(std::string value) {
    extraWatchPath_ = std::move(value);
    defaults_.set(Keys::extraWatchPath, extraWatchPath_);
}

void Config::setExtraWatchSurface(std::string value) {
    extraWatchSurface_ = std::move(value);
    defaults_.set(Keys::extraWatchSurface, extraWatchSurface_);
}

void Config::setTeamCloudEndpoint(std::string value) {
    teamCloudEndpoint_ = std::move(value);
    defaults_.set(Keys::teamCloudEndpoint, teamCloudEndpoint_);
}

void Config::setAppearance(AppearanceChoice value) {
    appearance_ = value;
    AppearanceSetting::write(value, defaults_);
}

std::vector<Config::ExtraWatchRoot> Config::extraWatchRoots() const {
    // Trimming happens here, not at assignment, so the stored path may keep its blanks.
    std::string path(trimmedOf(extraWatchPath_));
    struct stat st {};
    // stat accepts any kind of entry, file or folder; a path that cannot be stat'ed yields an
    // empty list.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    std::string surface(trimmedOf(extraWatchSurface_));
    if (surface.empty()) surface = defaultExtraWatchSurface;
    return {{std::move(path), std::move(surface)}};
}

}  // namespace qevkit
