#pragma once
#include <optional>
#include <string>

#include <QObject>

#include "vantorel/state/continuity/launch_verdict.h"

namespace qevkit {
class Defaults;
}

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

    // `handoffsFolder` holds the latest room brief, `latest.md`.
    CrashRecoveryState(qevkit::Defaults& defaults, std::string handoffsFolder, QObject* parent = nullptr);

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

signals:
    void showBannerChanged(bool show);

private:
    qevkit::Defaults& defaults_;
    const std::string handoffsFolder_;
    LaunchVerdict verdict_ = LaunchVerdict::none;
    bool showBanner_ = false;
};

}  // namespace vantorel
