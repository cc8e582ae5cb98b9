/*
 * Stores the consent choice and the last attempt day alongside the install ID, and decides from a
 * region code whether signals need consent first. fromJson accepts only the keys toJson writes, in
 * their written types, and refuses the whole state on a mistyped value. requiresConsent treats an
 * absent, malformed or unrecognised code as needing consent, and bannerMode returns consent for
 * every region.
 */
#include "qevkit/signals/consent/signals_consent.h"

#include <algorithm>

#include <unicode/locid.h>

namespace qevkit {

nlohmann::json SignalsState::toJson() const {
    nlohmann::json out = {{"installId", installId}};
    // An unset choice is left out rather than written as null, so fromJson reads it back as unset.
    if (choice) out["choice"] = *choice == SignalsChoice::on ? "on" : "off";
    if (lastAttemptDay) out["lastAttemptDay"] = *lastAttemptDay;
    return out;
}

std::optional<SignalsState> SignalsState::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto id = value.find("installId");
    if (id == value.end() || !id->is_string()) return std::nullopt;
    SignalsState state;
    state.installId = id->get<std::string>();
    // Only "on" and "off" are accepted; any other string refuses the state instead of falling back
    // to a default.
    if (const auto choice = value.find("choice"); choice != value.end()) {
        if (!choice->is_string()) return std::nullopt;
        const auto& text = choice->get_ref<const std::string&>();
        if (text == "on") {
            state.choice = SignalsChoice::on;
        } else if (text == "off") {
            state.choice = SignalsChoice::off;
        } else {
            return std::nullopt;
        }
    }
    if (const auto day = value.find("lastAttemptDay"); day != value.end()) {
        if (!day->is_string()) return std::nullopt;
        state.lastAttemptDay = day->get<std::string>();
    }
    return state;
}

namespace SignalsRegion {

const std::set<std::string>& consentFirst() {
    static const std::set<std::string> kRegions = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                                   "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                                   "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH", "AX",
                                                   "GF", "GP", "MQ", "RE", "YT", "MF", "GI", "IM", "JE", "GG"};
    return kRegions;
}

const std::set<std::string>& known() {
    static const std::set<std::string> kKnown = [] {
        std::set<std::string> out;
        // Keeps ICU's two-letter codes except the three excluded here.
        for (const char* const* code = icu::Locale::getISOCountries(); code && *code; ++code) {
            const std::string c(*code);
            if (c.size() == 2 && c != "ZZ" && c != "AA" && c != "QO") out.insert(c);
        }
        // ICU's list is older than some territories the consent list names.
        for (const auto& c : consentFirst()) out.insert(c);
        return out;
    }();
    return kKnown;
}

std::optional<std::string> current() {
    // An empty result means the default locale names no country, and requiresConsent then asks for
    // consent.
    const std::string country = icu::Locale::getDefault().getCountry();
    if (country.empty()) return std::nullopt;
    return country;
}

bool requiresConsent(const std::optional<std::string>& regionCode) {
    if (!regionCode) return true;
    std::string code = *regionCode;
    // Upper-cased byte by byte, so "de" and "De" both match "DE".
    std::ranges::transform(code, code.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // A code of the wrong length, or one not found in known, needs consent; for example, "XYZ" or
    // "Q1".
    if (code.size() != 2 || !known().contains(code)) return true;
    return consentFirst().contains(code);
}

SignalsBannerMode bannerMode(const std::optional<std::string>&) { return SignalsBannerMode::consent; }

}  // namespace SignalsRegion

}  // namespace qevkit
