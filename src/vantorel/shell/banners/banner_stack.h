#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "vantorel/shell/banners/banner_model.h"

namespace vantorel {

class StateBridge;
class NavigationState;
class CrashRecoveryState;

// What the banners' buttons do beyond the state they change.
struct BannerActions {
    // True when something was copied: the banner then shows the Copied mark.
    std::function<bool()> copyLatestHandoff;
    std::function<void()> revealLatestHandoff;
    // After the crash-recovery banner is dismissed: closes open recoveries.
    std::function<void()> closeRecoveries;
};

// Up to three banners above the destination, one under the other without
// gaps: the environment problem ("env-banner"), the continuity baton after an
// unclean end ("crash-recovery-banner") and the last export's outcome
// ("export-feedback-banner"). Rebuilt whenever what they show changes, and
// only then: a change elsewhere in the state leaves them standing.
class BannerStack : public QWidget {
    Q_OBJECT
public:
    BannerStack(StateBridge& state, NavigationState& navigation, CrashRecoveryState& recovery, BannerActions actions,
                QWidget* parent = nullptr);

    void rebuild();

private:
    // What the banners are made from.
    struct Face {
        std::vector<Banner> banners;
        std::string envProblem;
        std::optional<CrashRecoveryTexts> crashRecovery;
        std::optional<std::string> exportNote;
        bool exportFailed = false;
        bool operator==(const Face&) const = default;
    };

    QWidget* crashRecoveryBanner();
    QWidget* exportFeedbackBanner(const QString& note);

    StateBridge& state_;
    NavigationState& navigation_;
    CrashRecoveryState& recovery_;
    BannerActions actions_;
    std::optional<Face> shown_;
};

}  // namespace vantorel
