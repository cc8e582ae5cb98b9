/*
 * Decides whether the microphone may be offered and derives the listening locale. check normalises
 * the locale first, then needs every usage description to be a non-blank string and the
 * entitlement grant to be the Boolean true. buildDescriptions and desktopGrants make the inputs
 * this desktop feeds to check. observe follows locale changes on the scheduler until its callback
 * declines.
 */
#include "ivukit/voice/readiness/ivu_mic_readiness.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

namespace {

// Lowers only A to Z and leaves every other byte as it is.
char readinessLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool readinessDescribed(const nlohmann::json& descriptions, std::string_view key) {
    const auto found = descriptions.find(std::string(key));
    if (found == descriptions.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    // Blank means spaces and tabs only: "  \t" or an empty string counts as missing, while a
    // string holding a newline counts as text.
    return text.find_first_not_of(" \t") != std::string::npos;
}

}  // namespace

IvuMicReadiness IvuMicReadinesses::check(const std::optional<nlohmann::json>& descriptions,
                                         const std::optional<nlohmann::json>& grants, std::string_view locale) {
    std::string spelled(locale);
    std::replace(spelled.begin(), spelled.end(), '_', '-');
    // Example: "EN_us" becomes "en-us" and passes, while a bare "en" is unsupportedLanguage;
    // listeningLocale maps "en" to "en-US" before this check sees it.
    std::transform(spelled.begin(), spelled.end(), spelled.begin(), readinessLower);
    if (spelled != "en-us") return IvuMicReadiness::unsupportedLanguage;
    // A missing, non-object or empty descriptions value makes described false. It matters only
    // once a true grant is found, so missing descriptions alone give needsSignedBuild, never
    // unsupportedLanguage.
    const bool described = descriptions && descriptions->is_object() && !descriptions->empty() &&
                           std::all_of(usageKeys.begin(), usageKeys.end(), [&descriptions](std::string_view key) {
                               return readinessDescribed(*descriptions, key);
                           });
    if (!grants || !grants->is_object() || grants->empty()) return IvuMicReadiness::needsSignedBuild;
    const auto granted = grants->find(std::string(entitlement));
    // The value is read only after is_boolean, so a grant of 1 or "true" is refused rather than
    // converted.
    if (granted != grants->end() && granted->is_boolean() && granted->get<bool>() && described)
        return IvuMicReadiness::ready;
    return IvuMicReadiness::needsSignedBuild;
}

nlohmann::json IvuMicReadinesses::buildDescriptions() {
    return {{std::string(usageKeys[0]), "The assistant listens to your spoken questions while the microphone is on."},
            {std::string(usageKeys[1]), "Speech is recognised on this computer; no audio leaves it."}};
}

nlohmann::json IvuMicReadinesses::desktopGrants(bool captureDeviceOpens) {
    return {{std::string(entitlement), captureDeviceOpens}};
}

std::string IvuMicReadinesses::needsSignedBuildLine(const qevkit::L10n& l10n) {
    return l10n.t("qev.ivu.mic.needsSignedBuild");
}

std::string IvuLanguage::listeningLocale(std::string_view appLanguage) {
    // Only the first two characters are compared: "en", "EN-GB" and "english" all give "en-US".
    if (appLanguage.size() >= 2 && readinessLower(appLanguage[0]) == 'e' && readinessLower(appLanguage[1]) == 'n')
        return "en-US";
    return std::string(appLanguage);
}

std::string IvuLanguage::current(const qevkit::L10n& l10n) { return std::string(qevkit::rawValue(l10n.locale())); }

std::string IvuLanguage::listeningLocale(const qevkit::L10n& l10n) { return listeningLocale(current(l10n)); }

void IvuLanguage::observe(qevkit::L10n& l10n, std::shared_ptr<qevkit::Scheduler> scheduler,
                          std::function<bool()> onChange) {
    struct Watch {
        std::function<bool()> onChange;
        qevkit::L10n::ListenerToken token = 0;
        bool watching = true;
    };
    // The watch is shared by the listener closure and every posted task. If two changes post two
    // tasks, the first false answer clears watching, so the second task returns before calling
    // onChange again.
    auto watch = std::make_shared<Watch>();
    watch->onChange = std::move(onChange);
    qevkit::L10n* service = &l10n;
    watch->token = l10n.addListener([watch, scheduler, service](qevkit::L10n::Property property) {
        if (property != qevkit::L10n::Property::locale) return;
        scheduler->post([watch, service] {
            // The listener is removed from inside a scheduler task, not from within the
            // localisation service's own notification.
            if (!watch->watching || watch->onChange()) return;
            watch->watching = false;
            service->removeListener(watch->token);
        });
    });
}

}  // namespace ivukit
