#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/panes/heartbeat_status.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class ReviewSettingsSession;

struct HeartbeatPaneValues {
    qevkit::QevConfig config;
    qevkit::QevStatusSnapshot status;
    // Absent until the surface doctor has published a reading.
    std::optional<qevkit::SurfaceDoctorReading> doctor;
    std::vector<qevkit::QevRootHealth> rootHealth;
    std::optional<std::string> runStatus;
    bool runInFlight = false;
    qevkit::TimePoint now;
};

struct HeartbeatPaneActions {
    std::function<void(qevkit::QevConfig)> edit;
    std::function<void()> refreshDoctor;  // the hub's review refresh
    // Writes the Grok live rule, then refreshes; none leaves the button off.
    std::function<void()> installGrokRule;
    std::function<void(const std::string& root)> runRootLastWork;
};

// The heartbeat pane: how often findings are re-read, which findings alert
// and notify, session inject, then the pipeline's status, the surface
// doctor and each watch root's health, and the review tool's folder.
//
// Object names: "qev-heartbeat-slider", "qev-heartbeat-label",
// "qev-auto-push-high", "qev-desktop-notifications",
// "qev-notify-include-clean", "qev-session-inject", "qev-min-severity-<value>",
// "qev-tool-root", "qev-status-rows", "qev-posture-read-error",
// "qev-surface-doctor", "qev-surface-doctor-summary",
// "qev-surface-doctor-unchecked", "qev-review-hook-note",
// "qev-inject-hook-path", "qev-install-grok-rule", "qev-refresh-doctor",
// "qev-root-health", "qev-root-health-row-<n>", "qev-run-root-<name>",
// "qev-no-watch-roots-configured", "qev-run-status", "qev-doctor-refresh",
// and the save block's.
class HeartbeatPane : public QWidget {
    Q_OBJECT
public:
    HeartbeatPane(ReviewSettingsSession& session, HeartbeatPaneActions actions, QWidget* parent = nullptr);
    void setValues(const HeartbeatPaneValues& values);

private:
    void edit(const std::function<void(qevkit::QevConfig&)>& change);
    QWidget* statusSections(const HeartbeatPaneValues& values);

    HeartbeatPaneActions actions_;
    qevkit::QevConfig config_;
    QSlider* heartbeat_;
    qevkitui::KitText* heartbeatLabel_;
    QCheckBox* autoPush_;
    QCheckBox* notifications_;
    QCheckBox* includeClean_;
    QCheckBox* inject_;
    QButtonGroup* severity_;
    QLineEdit* toolRoot_;
    QVBoxLayout* statusHost_;
    QWidget* status_ = nullptr;
};

}  // namespace vantorel
