/*
 * Reads and writes the updater's lasting values through a Defaults store. Dates are kept as
 * numbers of seconds, versions as strings and the failed install as a JSON object. Passing none to
 * a setter removes the key. isDue judges from a last check date and an interval whether a check is
 * owed.
 */
#include "appupdate/updater/controller/update_settings.h"

namespace appupdate {

namespace {

// Both switches read as on whenever the store gives no boolean for the key.
bool settingsSwitch(const qevkit::Defaults& defaults, const char* key) { return defaults.boolean(key).value_or(true); }

}  // namespace

bool UpdateSettings::automaticChecks() const { return settingsSwitch(*defaults_, automaticChecksKey); }
void UpdateSettings::setAutomaticChecks(bool on) { defaults_->set(automaticChecksKey, on); }
bool UpdateSettings::automaticInstall() const { return settingsSwitch(*defaults_, automaticInstallKey); }
void UpdateSettings::setAutomaticInstall(bool on) { defaults_->set(automaticInstallKey, on); }

// Dates are kept as seconds since 1970 (a JSON number).
std::optional<qevkit::TimePoint> UpdateSettings::date(const char* key) const {
    // Anything but a JSON number reads as no date. The double seconds are cast to the TimePoint's
    // duration, which drops any finer fraction.
    const auto value = defaults_->value(key);
    if (!value || !value->is_number()) return std::nullopt;
    return qevkit::TimePoint{
        std::chrono::duration_cast<qevkit::TimePoint::duration>(std::chrono::duration<double>(value->get<double>()))};
}

void UpdateSettings::setDate(const char* key, std::optional<qevkit::TimePoint> when) {
    if (!when) return defaults_->remove(key);
    defaults_->set(key, std::chrono::duration<double>(when->time_since_epoch()).count());
}

void UpdateSettings::setText(const char* key, const std::optional<std::string>& text) {
    if (!text) return defaults_->remove(key);
    defaults_->set(key, *text);
}

std::optional<qevkit::TimePoint> UpdateSettings::lastCheck() const { return date(lastCheckKey); }
void UpdateSettings::setLastCheck(std::optional<qevkit::TimePoint> when) { setDate(lastCheckKey, when); }
std::optional<qevkit::TimePoint> UpdateSettings::newestFeedDate() const { return date(newestFeedDateKey); }
void UpdateSettings::setNewestFeedDate(std::optional<qevkit::TimePoint> when) { setDate(newestFeedDateKey, when); }
std::optional<std::string> UpdateSettings::updatedFrom() const { return defaults_->string(updatedFromKey); }
void UpdateSettings::setUpdatedFrom(std::optional<std::string> version) { setText(updatedFromKey, version); }
std::optional<std::string> UpdateSettings::updatedTo() const { return defaults_->string(updatedToKey); }
void UpdateSettings::setUpdatedTo(std::optional<std::string> version) { setText(updatedToKey, version); }

std::optional<UpdateSettings::FailedInstall> UpdateSettings::failedInstall() const {
    const auto value = defaults_->value(failedInstallKey);
    if (!value || !value->is_object()) return std::nullopt;
    const auto version = value->find("version");
    const auto refusal = value->find("refusal");
    // A record without a string version or without a refusal reads as none, as does one whose
    // refusal does not decode. The stored value is left in place.
    if (version == value->end() || !version->is_string() || refusal == value->end()) return std::nullopt;
    auto decoded = InstallRefusal::fromJson(*refusal);
    if (!decoded) return std::nullopt;
    return FailedInstall{version->get<std::string>(), std::move(*decoded)};
}

void UpdateSettings::setFailedInstall(const std::optional<FailedInstall>& record) {
    if (!record) return defaults_->remove(failedInstallKey);
    // The refusal is written with its own toJson, so that fromJson above can read it back.
    defaults_->set(failedInstallKey, {{"version", record->version}, {"refusal", record->refusal.toJson()}});
}

bool UpdateSettings::isDue(std::optional<qevkit::TimePoint> lastCheck, qevkit::TimePoint now, double intervalSeconds) {
    // No last check, or one later than now, makes a check due. Otherwise, with a 3600-second
    // interval, a check 1800 seconds ago is not due, while one exactly 3600 seconds ago is due.
    if (!lastCheck || *lastCheck > now) return true;
    return std::chrono::duration<double>(now - *lastCheck).count() >= intervalSeconds;
}

}  // namespace appupdate
