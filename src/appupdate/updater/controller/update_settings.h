/*
 * Holds only a pointer to a Defaults store that the caller owns, which must outlive it. Every
 * value lives under one of the fixed keys below.
 */
#pragma once
#include <optional>
#include <string>

#include "appupdate/updater/install/install_refusal.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"

namespace appupdate {

// The updater's few lasting facts in the user defaults: the two switches,
// the last check, the newest feed date, the last version change and the last
// failed install. Each read and write goes to the store at once.
class UpdateSettings {
public:
    // These strings are the persisted names, so changing one loses whatever was stored under the
    // old name.
    static constexpr const char* automaticChecksKey = "AppUpdate.automaticChecks";
    static constexpr const char* automaticInstallKey = "AppUpdate.automaticInstall";
    static constexpr const char* lastCheckKey = "AppUpdate.lastCheck";
    static constexpr const char* newestFeedDateKey = "AppUpdate.newestFeedDate";
    static constexpr const char* updatedFromKey = "AppUpdate.updatedFrom";
    static constexpr const char* updatedToKey = "AppUpdate.updatedTo";
    static constexpr const char* failedInstallKey = "AppUpdate.failedInstall";

    // A refusal that stopped a version from installing, kept so that a later launch can still
    // report it. Records compare member by member.
    struct FailedInstall {
        std::string version;
        InstallRefusal refusal;
        bool operator==(const FailedInstall&) const = default;
    };

    explicit UpdateSettings(qevkit::Defaults& defaults) : defaults_(&defaults) {}

    bool automaticChecks() const;
    void setAutomaticChecks(bool on);
    bool automaticInstall() const;
    void setAutomaticInstall(bool on);
    std::optional<qevkit::TimePoint> lastCheck() const;
    void setLastCheck(std::optional<qevkit::TimePoint> when);
    std::optional<qevkit::TimePoint> newestFeedDate() const;
    void setNewestFeedDate(std::optional<qevkit::TimePoint> when);
    std::optional<std::string> updatedFrom() const;
    void setUpdatedFrom(std::optional<std::string> version);
    std::optional<std::string> updatedTo() const;
    void setUpdatedTo(std::optional<std::string> version);
    std::optional<FailedInstall> failedInstall() const;
    void setFailedInstall(const std::optional<FailedInstall>& record);

    // Static, so it judges any dates without a store; the interval is in seconds.
    static bool isDue(std::optional<qevkit::TimePoint> lastCheck, qevkit::TimePoint now, double intervalSeconds);

private:
    std::optional<qevkit::TimePoint> date(const char* key) const;
    void setDate(const char* key, std::optional<qevkit::TimePoint> when);
    void setText(const char* key, const std::optional<std::string>& text);
    // Never null, since it is set from a reference in the constructor.
    qevkit::Defaults* defaults_;
};

}  // namespace appupdate
