#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "vantorel/state/continuity/launch_verdict.h"

namespace qevkit {
class Defaults;
struct ContinuityVerdict;
}  // namespace qevkit

namespace vantorel {

// Whether the main window offers the continuity baton after the previous run
// ended uncleanly. The clean-quit marker ("vlCleanQuit" in the defaults) is
// set when the application quits and consumed by the next start-up's
// evaluation, so it speaks only for the run just before.
class CrashRecoveryState : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCleanQuitKey = "vlCleanQuit";
    static constexpr const char* kAutoHandoffConfigKey = "autoHandoffConfig.v1";
    // A handoff brief larger than this is not one the application wrote.
    static constexpr std::size_t kMaxBriefBytes = 8 * 1024 * 1024;

    // `handoffsFolder` holds the latest room brief, `latest.md`; the
    // continuity and session-inject folders are its siblings.
    CrashRecoveryState(qevkit::Defaults& defaults, std::string handoffsFolder, QObject* parent = nullptr);

    // The verdict of this process's launch check, before the evaluation.
    void setLaunchVerdict(LaunchVerdict verdict) { verdict_ = verdict; }
    static LaunchVerdict fromContinuity(const qevkit::ContinuityVerdict& verdict);
    // Runs after an evaluation with the banner allowed (the handoff history
    // is loaded then).
    void setAfterEvaluation(std::function<void()> then) { afterEvaluation_ = std::move(then); }
    // Runs the evaluation's reset of the marker, a synced write of the
    // defaults file, where the start does not wait for it; it must land
    // before the quit sets the marker again. Without one it runs in place.
    using Runner = std::function<void(std::function<void()>)>;
    void setMarkerResetRunner(Runner runner) { markerResetRunner_ = std::move(runner); }

    static void markCleanQuit(qevkit::Defaults& defaults);
    // The automatic-handoff setting that allows the banner (on unless the
    // stored settings turn it off).
    static bool bannerAllowed(const qevkit::Defaults& defaults);

    // Once at start-up: with the banner allowed, reads and resets the
    // clean-quit marker; a reboot, a died or an unmeasured verdict shows the
    // banner; with no verdict it shows when a brief exists and the marker
    // was not set.
    void evaluate(LaunchVerdict verdict);
    LaunchVerdict verdict() const { return verdict_; }

    bool showBanner() const { return showBanner_; }
    void setShowBanner(bool show);

    // The latest room brief when it can be read as non-empty UTF-8.
    std::optional<std::string> latestBrief() const;
    std::string latestBriefPath() const;
    // What the copy actions put on the clipboard: the open recoveries'
    // batons, else the latest room brief.
    std::optional<std::string> textToCopy() const;
    // The banner's dismissal: every open recovery is closed.
    void closeRecoveries() const;
    std::string continuityFolder() const;
    std::string injectFolder() const;

signals:
    void showBannerChanged(bool show);

private:
    qevkit::Defaults& defaults_;
    const std::string handoffsFolder_;
    LaunchVerdict verdict_ = LaunchVerdict::none;
    bool showBanner_ = false;
    std::function<void()> afterEvaluation_;
    Runner markerResetRunner_;
};

}  // namespace vantorel
