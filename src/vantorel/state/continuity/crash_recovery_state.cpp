/*
 * Decides whether the crash-recovery banner shows at launch and finds the text it offers to copy.
 * evaluate reads the clean-quit marker, then clears it (through markerResetRunner_ when one is
 * set), so each launch reads what the previous run left and markCleanQuit sets it at quit. All
 * paths derive from the handoffs folder: latest.md inside it, and the continuity and inject
 * folders beside it.
 */
#include "vantorel/state/continuity/crash_recovery_state.h"

#include "qevkit/continuity/heartbeat/continuity_verdict.h"
#include "qevkit/continuity/recoverybatons/recovery_batons.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace vantorel {

CrashRecoveryState::CrashRecoveryState(qevkit::Defaults& defaults, std::string handoffsFolder, QObject* parent)
    : QObject(parent), defaults_(defaults), handoffsFolder_(std::move(handoffsFolder)) {}

void CrashRecoveryState::markCleanQuit(qevkit::Defaults& defaults) { defaults.set(kCleanQuitKey, true); }

// The setting may be stored as a JSON object or as a string holding one; a missing value, a
// non-object, a missing key or a non-boolean all allow the banner, so only an explicit false hides
// it.
bool CrashRecoveryState::bannerAllowed(const qevkit::Defaults& defaults) {
    std::optional<nlohmann::json> stored = defaults.value(kAutoHandoffConfigKey);
    if (stored && stored->is_string()) stored = qevkit::BoundedJson::parse(stored->get_ref<const std::string&>());
    if (!stored || !stored->is_object()) return true;
    const auto it = stored->find("showCrashRecoveryBanner");
    return it == stored->end() || !it->is_boolean() || it->get<bool>();
}

// For a handoffs folder "/x/handoffs" this gives "/x/handoffs/latest.md", and continuityFolder
// gives "/x/continuity".
std::string CrashRecoveryState::latestBriefPath() const { return handoffsFolder_ + "/latest.md"; }

std::string CrashRecoveryState::continuityFolder() const {
    return qevkit::LexicalPath::parentFolder(handoffsFolder_) + "/continuity";
}

std::string CrashRecoveryState::injectFolder() const {
    return qevkit::ContinuityRecovery::injectDirectory(qevkit::LexicalPath::parentFolder(handoffsFolder_));
}

LaunchVerdict CrashRecoveryState::fromContinuity(const qevkit::ContinuityVerdict& verdict) {
    using Kind = qevkit::ContinuityVerdict::Kind;
    switch (verdict.kind) {
        case Kind::reboot: return LaunchVerdict::reboot;
        case Kind::vantorelDied: return LaunchVerdict::vantorelDied;
        case Kind::unmeasured: return LaunchVerdict::unmeasured;
        case Kind::none: break;
    }
    return LaunchVerdict::none;
}

std::optional<std::string> CrashRecoveryState::textToCopy() const {
    // Open continuity recoveries take precedence over the latest brief.
    if (auto recoveries = qevkit::ContinuityRecovery::clipboardText(continuityFolder())) return recoveries;
    return latestBrief();
}

void CrashRecoveryState::closeRecoveries() const {
    qevkit::ContinuityRecovery::close(continuityFolder(), injectFolder());
}

std::optional<std::string> CrashRecoveryState::latestBrief() const {
    auto bytes = qevkit::QevSafeRead::regularFile(latestBriefPath(), kMaxBriefBytes);
    // Text that repair would change is rejected, so only valid UTF-8 is ever returned.
    if (!bytes || qevkit::repairedUtf8(*bytes) != *bytes) return std::nullopt;
    return bytes;
}

void CrashRecoveryState::evaluate(LaunchVerdict verdict) {
    verdict_ = verdict;
    // With the banner turned off, the marker is neither read nor cleared.
    if (!bannerAllowed(defaults_)) {
        setShowBanner(false);
        return;
    }
    // The marker is read before the reset is handed on, so a deferred reset cannot change this
    // launch's reading.
    const bool cleanQuit = defaults_.boolean(kCleanQuitKey).value_or(false);
    // Captures the defaults by reference, so they must outlive a reset the runner defers.
    std::function<void()> reset = [&defaults = defaults_] { defaults.set(kCleanQuitKey, false); };
    if (markerResetRunner_)
        markerResetRunner_(std::move(reset));
    else
        reset();
    const bool briefExists = latestBrief().has_value();
    // Shown for any verdict other than none, or for a brief left by a run that did not quit
    // cleanly: verdict none with a brief and no marker shows it.
    setShowBanner(verdict != LaunchVerdict::none || (briefExists && !cleanQuit));
    if (afterEvaluation_) afterEvaluation_();
}

void CrashRecoveryState::setShowBanner(bool show) {
    // Emits only on an actual change.
    if (show == showBanner_) return;
    showBanner_ = show;
    emit showBannerChanged(show);
}

}  // namespace vantorel
