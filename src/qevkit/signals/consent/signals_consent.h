#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qevkit {

enum class SignalsChoice { on, off };

// The consent state kept in the signals folder's state.json.
struct SignalsState {
    std::optional<SignalsChoice> choice;
    std::string installId;
    std::optional<std::string> lastAttemptDay;
    bool operator==(const SignalsState&) const = default;

    // Signals are on only after the user said yes, in every region.
    bool isOn() const { return choice == SignalsChoice::on; }
    bool bannerOwed() const { return !choice.has_value(); }

    nlohmann::json toJson() const;
    static std::optional<SignalsState> fromJson(const nlohmann::json& value);
};

// How the banner speaks: it asks for a yes. Every region gets `consent`;
// `notice` is kept for a region whose law would allow it, never chosen now.
enum class SignalsBannerMode { consent, notice };

namespace SignalsRegion {
// The regions whose law asks for consent first (the EU, the EEA, the UK,
// Switzerland and their territories).
const std::set<std::string>& consentFirst();
// The two-letter ISO regions ICU knows, without ZZ, AA and QO.
const std::set<std::string>& known();
// ICU's default locale's country, none when it has none.
std::optional<std::string> current();
// Every doubt resolves to consent.
bool requiresConsent(const std::optional<std::string>& regionCode);
SignalsBannerMode bannerMode(const std::optional<std::string>& regionCode);
}  // namespace SignalsRegion

}  // namespace qevkit
