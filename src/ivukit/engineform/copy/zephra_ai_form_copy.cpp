/*
 * Turns each engine-form text key into the active language's string through the shared localizer,
 * filling named placeholders from the arguments. The keyring helpers work as a pair:
 * keyringTrouble sorts a key vault reason into one of three troubles, and the state, help and
 * save-error texts switch on that trouble, with generic texts for any other reason. bytes formats
 * sizes with the localizer's current number locale.
 */
#include "ivukit/engineform/copy/zephra_ai_form_copy.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukit::ZephraAIFormCopy {

namespace {

// Every text goes through this helper, and no result is kept here, so each call reads the language
// active at that moment and a language switch shows on the next call.
std::string formText(const char* key, qevkit::L10nArgs args = {}) { return qevkit::L10n::shared().t(key, args); }

}  // namespace

// Fixed texts: each returns its key's translation with no placeholders.
std::string reviewsOverline() { return formText("qev.zephraai.reviews.overline"); }
std::string reviewsTitle() { return formText("qev.zephraai.reviews.title"); }
std::string reviewsHelp() { return formText("qev.zephraai.reviews.help"); }
std::string ivuOverline() { return formText("qev.zephraai.ivu.overline"); }
std::string ivuTitle() { return formText("qev.zephraai.ivu.title"); }
std::string ivuHelp() { return formText("qev.zephraai.ivu.help"); }
std::string familyLocal() { return formText("qev.zephraai.family.local"); }
std::string familyProvider() { return formText("qev.zephraai.family.provider"); }
std::string notChosen() { return formText("qev.zephraai.state.notChosen"); }
std::string unreadable() { return formText("qev.zephraai.state.unreadable"); }
std::string modelsDiffer() { return formText("qev.zephraai.state.modelsDiffer"); }
std::string answeredUnreadable() { return formText("qev.zephraai.local.answeredUnreadable"); }
std::string detecting() { return formText("qev.zephraai.local.detecting"); }
std::string noModels() { return formText("qev.zephraai.local.noModels"); }
std::string defaultChip() { return formText("qev.zephraai.local.default"); }
std::string localityChecked() { return formText("qev.zephraai.local.localityChecked"); }
std::string localityRemote() { return formText("qev.zephraai.local.localityRemote"); }
std::string localityNotMeasured() { return formText("qev.zephraai.local.localityNotMeasured"); }
std::string memoryNotMeasured() { return formText("qev.zephraai.local.memoryNotMeasured"); }
std::string remoteRefused() { return formText("qev.zephraai.local.remoteRefused"); }
std::string addServerTitle() { return formText("qev.zephraai.local.addServerTitle"); }
std::string addServerHelp() { return formText("qev.zephraai.local.addServerHelp"); }
std::string addServerAction() { return formText("qev.zephraai.local.addServerAction"); }
std::string addServerAddress() { return formText("qev.zephraai.local.addServerAddress"); }
std::string addServerPort() { return formText("qev.zephraai.local.addServerPort"); }
std::string addServerBadPort() { return formText("qev.zephraai.local.addServerBadPort"); }
std::string addServerAdd() { return formText("qev.zephraai.local.addServerAdd"); }
std::string cancel() { return formText("qev.zephraai.cancel"); }
std::string refresh() { return formText("qev.zephraai.local.refresh"); }
std::string provider() { return formText("qev.zephraai.provider.provider"); }
std::string providerHelpReviews() { return formText("qev.zephraai.provider.helpReviews"); }
std::string providerHelpIvu() { return formText("qev.zephraai.provider.helpIvu"); }
std::string model() { return formText("qev.zephraai.provider.model"); }
std::string modelPlaceholder() { return formText("qev.zephraai.provider.modelPlaceholder"); }
std::string modelInvalid() { return formText("qev.zephraai.provider.modelInvalid"); }
std::string yourKey() { return formText("qev.zephraai.key.title"); }
std::string yourKeyHelp() { return formText("qev.zephraai.key.help"); }
std::string keySaved() { return formText("qev.zephraai.key.saved"); }
std::string keyNotSaved() { return formText("qev.zephraai.key.notSaved"); }
std::string keyUnreadable() { return formText("qev.zephraai.key.unreadable"); }
std::string keyUnreadableHelp() { return formText("qev.zephraai.key.unreadableHelp"); }
std::string keyPlaceholder() { return formText("qev.zephraai.key.placeholder"); }
std::string keySave() { return formText("qev.zephraai.key.save"); }
std::string keyRemove() { return formText("qev.zephraai.key.remove"); }
std::string untilSavedTitle() { return formText("qev.zephraai.key.untilSavedTitle"); }
std::string untilSavedHelp() { return formText("qev.zephraai.key.untilSavedHelp"); }
std::string consentIvuOverline() { return formText("qev.zephraai.consent.ivuOverline"); }
std::string consentIvuWhat() { return formText("qev.zephraai.consent.ivuWhat"); }
std::string consentReviewsOverline() { return formText("qev.zephraai.consent.reviewsOverline"); }
std::string consentReviewsWhat() { return formText("qev.zephraai.consent.reviewsWhat"); }
std::string consentSheetBody() { return formText("qev.zephraai.consent.sheetBody"); }
std::string consentSheetKeyLine() { return formText("qev.zephraai.consent.sheetKeyLine"); }
std::string consentKeepLocal() { return formText("qev.zephraai.consent.keepLocal"); }
std::string noProjects() { return formText("qev.zephraai.consent.noProjects"); }
std::string stateNotRead() { return formText("qev.zephraai.consent.stateNotRead"); }

// Every placeholder value is a string, so the route is inserted exactly as the caller passes it.
std::string notChosenLegacy(const std::string& route) {
    return formText("qev.zephraai.state.notChosenLegacy", {{"route", route}});
}
// std::to_string writes the port with no locale separators, so 8080 stays "8080" in every
// language.
std::string running(int port) { return formText("qev.zephraai.local.running", {{"port", std::to_string(port)}}); }
std::string notRunning(int port) { return formText("qev.zephraai.local.notRunning", {{"port", std::to_string(port)}}); }
// The apps list arrives as one finished string and is inserted as given.
std::string port8080(const std::string& apps) { return formText("qev.zephraai.local.port8080", {{"apps", apps}}); }
std::string customServer(int port) {
    return formText("qev.zephraai.local.customServer", {{"port", std::to_string(port)}});
}
// Three variants cover a memory figure, a download figure, or both, so the caller picks the one
// that matches the sizes it has.
std::string memoryLoaded(const std::string& memory, const std::string& download) {
    return formText("qev.zephraai.local.memoryLoaded", {{"memory", memory}, {"download", download}});
}
std::string memoryLoadedOnly(const std::string& memory) {
    return formText("qev.zephraai.local.memoryLoadedOnly", {{"memory", memory}});
}
std::string memoryDownloadOnly(const std::string& download) {
    return formText("qev.zephraai.local.memoryDownloadOnly", {{"download", download}});
}
// The text the user typed is echoed inside the refusal as given.
std::string addServerRefused(const std::string& typed) {
    return formText("qev.zephraai.local.addServerRefused", {{"typed", typed}});
}
// A reason that keyringTrouble recognises gets its own text, without the raw error. Any other
// reason falls through to the generic text with the error inserted under "error", as does any
// value the switch does not list. Example: "keychain-status--128" gives the dismissed text, while
// "timeout" gives the generic text with "timeout" in it.
std::string keyNotSavedError(const std::string& error) {
    if (const auto trouble = keyringTrouble(error)) {
        switch (*trouble) {
            case KeyringTrouble::noKeyring: return formText("qev.zephraai.key.saveFailedNoKeyring");
            case KeyringTrouble::dismissed: return formText("qev.zephraai.key.saveFailedDismissed");
            case KeyringTrouble::notAnswering: return formText("qev.zephraai.key.saveFailedNotAnswering");
        }
    }
    return formText("qev.zephraai.key.saveFailed", {{"error", error}});
}

// The key vault's reasons for the keyring's own statuses: no Secret Service
// (-25291), the unlock prompt dismissed (-128), no answer in time (-25990).
std::optional<KeyringTrouble> keyringTrouble(const std::string& reason) {
    // Matches are exact and case-sensitive on the whole string, so a status with any text before
    // or after it is not recognised and yields none.
    if (reason == "keychain-status--25291") return KeyringTrouble::noKeyring;
    if (reason == "keychain-status--128") return KeyringTrouble::dismissed;
    if (reason == "keychain-status--25990") return KeyringTrouble::notAnswering;
    return std::nullopt;
}

// The empty return after the switch is reached only for a value outside the three enumerators.
std::string keyringTroubleState(KeyringTrouble trouble) {
    switch (trouble) {
        case KeyringTrouble::noKeyring: return formText("qev.zephraai.keyring.noKeyring");
        case KeyringTrouble::dismissed: return formText("qev.zephraai.keyring.dismissed");
        case KeyringTrouble::notAnswering: return formText("qev.zephraai.keyring.notAnswering");
    }
    return {};
}

// Same mapping as keyringTroubleState, to the help keys, so one row shows a matching state and
// help line.
std::string keyringTroubleHelp(KeyringTrouble trouble) {
    switch (trouble) {
        case KeyringTrouble::noKeyring: return formText("qev.zephraai.keyring.noKeyringHelp");
        case KeyringTrouble::dismissed: return formText("qev.zephraai.keyring.dismissedHelp");
        case KeyringTrouble::notAnswering: return formText("qev.zephraai.keyring.notAnsweringHelp");
    }
    return {};
}
// Consent texts insert the project name, and the provider name where the text has one, as given.
std::string consentOff(const std::string& project) {
    return formText("qev.zephraai.consent.off", {{"project", project}});
}
std::string consentOffReviews(const std::string& project) {
    return formText("qev.zephraai.consent.offReviews", {{"project", project}});
}
std::string consentOn(const std::string& project, const std::string& provider) {
    return formText("qev.zephraai.consent.on", {{"project", project}, {"provider", provider}});
}
std::string consentSheetTitle(const std::string& project, const std::string& provider) {
    return formText("qev.zephraai.consent.sheetTitle", {{"project", project}, {"provider", provider}});
}
std::string consentAllow(const std::string& project) {
    return formText("qev.zephraai.consent.allow", {{"project", project}});
}
// The error is shown word for word inside the generic not-saved text.
std::string notSaved(const std::string& error) { return formText("qev.zephraai.notSaved", {{"error", error}}); }

std::string bytes(std::int64_t count) {
    // The locale is read on every call, so digits and separators follow the current language.
    const std::string locale = qevkit::L10n::shared().formatLocale();
    if (count >= 1'000'000'000) return qevkit::L10nFormat::number(double(count) / 1e9, 1, locale) + " GB";
    // Below 10 MB one decimal is kept, so 5'200'000 gives 5.2 MB. From 10 MB up there are no
    // decimals, so 250'000'000 gives 250 MB. Negative counts are also below 10 and keep one
    // decimal.
    const double megabytes = double(count) / 1e6;
    return qevkit::L10nFormat::number(megabytes, megabytes < 10 ? 1 : 0, locale) + " MB";
}

}  // namespace ivukit::ZephraAIFormCopy
