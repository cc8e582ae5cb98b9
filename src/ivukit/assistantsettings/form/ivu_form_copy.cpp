/*
 * Builds the assistant settings form's user-facing strings and its quiet-hours wording, all
 * through the shared L10n service, so callers pass values and get finished text. IvuFormCopy maps
 * setting values (consent count, history cap, response length, speak and mic modes) to keys and
 * fills their placeholders. IvuQuietHoursWords formats minute-of-day values as clock times and
 * builds window, read-aloud and help sentences from them. It treats a start equal to its end as no
 * window at all.
 */
#include "ivukit/assistantsettings/form/ivu_form_copy.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukit {

namespace IvuFormCopy {

std::string text(const char* key) { return qevkit::L10n::shared().t(key); }

std::string cloudLine(std::size_t consentCount) {
    // Zero consents uses a separate off line rather than the plural lookup's zero form.
    if (consentCount == 0) return text("qev.settings.ivu.cloudOff");
    return qevkit::L10n::shared().plural("qev.settings.ivu.cloudOn", static_cast<std::int64_t>(consentCount));
}

std::string historyHelp(std::int64_t cap) {
    // The cap is formatted in the current locale before it is substituted, so the key never sees a
    // raw number.
    const std::string grouped = qevkit::L10nFormat::number(cap, qevkit::L10nFormat::currentLocale());
    return qevkit::L10n::shared().t("qev.ivu.history.keepHelp", {{"cap", grouped}});
}

std::string preview(qevkit::IvuResponseLength length) {
    // Medium is the default, so any length other than short_ and long_ reads as medium.
    const char* key = "qev.settings.ivu.previewLine.medium";
    if (length == qevkit::IvuResponseLength::short_) key = "qev.settings.ivu.previewLine.short";
    if (length == qevkit::IvuResponseLength::long_) key = "qev.settings.ivu.previewLine.long";
    return qevkit::L10n::shared().t("qev.settings.ivu.preview", {{"line", text(key)}});
}

std::string notSaved(const std::string& error) {
    return qevkit::L10n::shared().t("qev.settings.ivu.notSaved", {{"error", error}});
}

std::string micOnlyOff(const std::string& line) {
    return qevkit::L10n::shared().t("qev.ivu.micMode.onlyOff", {{"line", line}});
}

std::string speakWord(IvuSettings::Speak speak) {
    switch (speak) {
        case IvuSettings::Speak::silent: return text("qev.settings.ivu.speakWord.silent");
        case IvuSettings::Speak::headlineOnly: return text("qev.settings.ivu.speakWord.headline");
        case IvuSettings::Speak::fullFinding: return text("qev.settings.ivu.speakWord.full");
    }
    // This fallback is reached only for a value outside the three listed enumerators.
    return {};
}

std::string micWord(IvuMicMode mode) {
    switch (mode) {
        case IvuMicMode::off: return text("qev.settings.ivu.mic.off");
        case IvuMicMode::pushToTalk: return text("qev.settings.ivu.mic.hold");
        case IvuMicMode::liveSession: return text("qev.settings.ivu.mic.live");
    }
    return {};
}

}  // namespace IvuFormCopy

namespace IvuQuietHoursWords {

std::string time(std::int64_t minutes) {
    // A clock time of the day, read in UTC so that no clock change moves it.
    const auto when = qevkit::L10nFormat::TimePoint{} + std::chrono::minutes(minutes);
    // The minutes are added to a default-constructed time point and printed as a short time with
    // no date, in UTC, so the local offset cannot shift the displayed hour.
    return qevkit::L10nFormat::date(when, qevkit::L10nFormat::DateStyle::omitted,
                                    qevkit::L10nFormat::TimeStyle::shortened, qevkit::L10nFormat::currentLocale(),
                                    "UTC");
}

std::optional<std::string> window(const IvuSettings& settings) {
    // An equal start and end gives no window even when quiet hours are enabled, which also makes
    // active false.
    if (settings.quietHoursStartMinute == settings.quietHoursEndMinute) return std::nullopt;
    return qevkit::L10n::shared().t("qev.ivu.quietHours.window", {{"start", time(settings.quietHoursStartMinute)},
                                                                  {"end", time(settings.quietHoursEndMinute)}});
}

bool active(const IvuSettings& settings) { return settings.quietHoursEnabled && window(settings).has_value(); }

std::string readAloudOn(const IvuSettings& settings) {
    // The window sentence is used only when quiet hours are enabled and the window is not empty;
    // otherwise the any-hour sentence is used.
    if (const auto shown = window(settings); settings.quietHoursEnabled && shown)
        return qevkit::L10n::shared().t("qev.ivu.quietHours.readAloudWindow", {{"window", *shown}});
    return qevkit::L10n::shared().t("qev.ivu.quietHours.readAloudAnyHour");
}

std::string settingsHelp(const IvuSettings& settings) {
    const std::optional<std::string> own = window(settings);
    // When the user's own window is empty, the help text quotes the default settings' window, or
    // an empty string if that one is empty too.
    const std::string shown = own ? *own : window(IvuSettings{}).value_or("");
    // helpOn needs both the enabled flag and a real window; a disabled user still sees a window
    // quoted in helpOff.
    if (settings.quietHoursEnabled && own)
        return qevkit::L10n::shared().t("qev.ivu.quietHours.helpOn", {{"window", shown}});
    return qevkit::L10n::shared().t("qev.ivu.quietHours.helpOff", {{"window", shown}});
}

}  // namespace IvuQuietHoursWords

}  // namespace ivukit
