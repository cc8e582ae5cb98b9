#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/surfaces/hooks/qev_inject_hook.h"
#include "qevkit/surfaces/hooks/qev_review_hook.h"
#include "qevkit/surfaces/paths/surface_paths.h"

namespace qevkit {

// One look at every channel that carries findings to the agents and the
// user: the review worker, the notify queue, the global inbox and live
// file, the inject hook's script, registrations and last run, the review
// hook, the Grok rule and sessions. A snapshot never changes; what it cannot
// read counts as absent, and the tone and summary say so.
struct QevSurfaceDoctor {
    int notifyPending = 0;
    bool globalInjectPresent = false;
    bool globalInjectUnconsumed = false;
    bool globalLivePresent = false;
    bool injectHookPresent = false;
    std::string injectHookPath;
    bool sessionInjectEnabled = false;
    bool desktopNotifications = false;
    bool grokRulePresent = false;
    int grokSessionCount = 0;
    int runnableRootCount = 0;
    int watchRootCount = 0;
    bool selfTrackReady = false;
    bool toolPresent = false;
    std::vector<QevInjectHook::RootStatus> injectHookRoots;
    std::vector<QevReviewHook::RootStatus> reviewHookRoots;
    std::vector<QevReviewHook::OffRootRegistration> reviewHookOffRoot;
    std::optional<TimePoint> injectHookLastRunAt;

    bool operator==(const QevSurfaceDoctor&) const = default;

    struct Places {
        std::string home;
        SurfacePaths shared;
        std::optional<std::string> managedSettingsPath;
    };
    static QevSurfaceDoctor snapshot(const QevConfig& config, bool selfTrackReady, const Places& places, TimePoint now);

    // Derived; root lists keep the order of the root statuses.
    bool injectHookRegistered() const;
    std::vector<std::string> injectHookDarkRoots() const;
    std::vector<std::string> injectHookDoubleRegisteredRoots() const;
    std::vector<std::string> reviewHookDarkRoots() const;
    std::vector<std::string> reviewHookDoubleRegisteredRoots() const;
    std::vector<std::string> reviewHookMissedRoots() const;
    std::vector<std::string> reviewHookRefusedRoots() const;
    std::optional<std::string> reviewHookNote() const;

    enum class Tone { signal, beacon, alert };
    Tone tone() const;
    // One line over every channel; the last run is told against `now`.
    std::string summaryLine(TimePoint now) const;

    // The marker's modification time when it is a regular file.
    static std::optional<TimePoint> lastRun(const std::string& markerPath);
    static std::string lastRunPhrase(std::optional<double> ageSeconds);
};

std::string_view toneWord(QevSurfaceDoctor::Tone tone);  // "signal", "beacon", "alert"

}  // namespace qevkit
