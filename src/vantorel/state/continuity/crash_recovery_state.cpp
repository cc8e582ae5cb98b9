#include "vantorel/state/continuity/crash_recovery_state.h"

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace vantorel {

CrashRecoveryState::CrashRecoveryState(qevkit::Defaults& defaults, std::string handoffsFolder, QObject* parent)
    : QObject(parent), defaults_(defaults), handoffsFolder_(std::move(handoffsFolder)) {}

void CrashRecoveryState::markCleanQuit(qevkit::Defaults& defaults) { defaults.set(kCleanQuitKey, true); }

bool CrashRecoveryState::bannerAllowed(const qevkit::Defaults& defaults) {
    std::optional<nlohmann::json> stored = defaults.value(kAutoHandoffConfigKey);
    if (stored && stored->is_string()) stored = qevkit::BoundedJson::parse(stored->get_ref<const std::string&>());
    if (!stored || !stored->is_object()) return true;
    const auto it = stored->find("showCrashRecoveryBanner");
    return it == stored->end() || !it->is_boolean() || it->get<bool>();
}

std::string CrashRecoveryState::latestBriefPath() const { return handoffsFolder_ + "/latest.md"; }

std::optional<std::string> CrashRecoveryState::latestBrief() const {
    auto bytes = qevkit::QevSafeRead::regularFile(latestBriefPath(), kMaxBriefBytes);
    if (!bytes || qevkit::repairedUtf8(*bytes) != *bytes) return std::nullopt;
    return bytes;
}

void CrashRecoveryState::evaluate(LaunchVerdict verdict) {
    verdict_ = verdict;
    if (!bannerAllowed(defaults_)) {
        setShowBanner(false);
        return;
    }
    const bool cleanQuit = defaults_.boolean(kCleanQuitKey).value_or(false);
    defaults_.set(kCleanQuitKey, false);
    const bool briefExists = latestBrief().has_value();
    setShowBanner(verdict != LaunchVerdict::none || (briefExists && !cleanQuit));
}

void CrashRecoveryState::setShowBanner(bool show) {
    if (show == showBanner_) return;
    showBanner_ = show;
    emit showBannerChanged(show);
}

}  // namespace vantorel
