#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/status/qev_root_health.h"
#include "vantorel/screens/reviewpanes/event_bus_health_strip.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class ReviewSettingsSession;

struct PipelinePaneValues {
    qevkit::QevConfig config;
    std::vector<qevkit::QevRootHealth> health;
    EventBusHealth bus;
    qevkit::TimePoint now;
};

struct PipelinePaneActions {
    std::function<void(qevkit::QevConfig)> edit;  // assigns the whole changed configuration at once
    std::function<void()> absorbLiveRoots;        // absorb, then refresh
    std::function<void()> pickWatchRootFolder;
};

// The pipeline settings pane: the event bus's health, the kill switch, the
// scopes and their cadence, research mode and the watch roots. Every
// control edits the configuration at once; the repositories see it on Save.
// Controls are updated in place, so a text field keeps its focus while the
// configuration it edits is republished on every keystroke.
//
// Object names: "qev-pipeline-enabled", "qev-scope-last-work",
// "qev-scope-last-commit", "qev-scope-last-wave", "qev-every-n-stops",
// "qev-every-n-commits", "qev-min-minutes", "qev-research-mode",
// "qev-root-count", "qev-pipeline-absorb-now", "qev-pipeline-root-<i>",
// "qev-pipeline-remove-root-<i>", "qev-pipeline-add-root",
// "qev-pipeline-absorb", and the save block's.
class PipelinePane : public QWidget {
    Q_OBJECT
public:
    PipelinePane(ReviewSettingsSession& session, PipelinePaneActions actions, QWidget* parent = nullptr);
    void setValues(const PipelinePaneValues& values);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edit(const std::function<void(qevkit::QevConfig&)>& change);
    void rebuildRootRows();

    ReviewSettingsSession& session_;
    PipelinePaneActions actions_;
    qevkit::QevConfig config_;
    EventBusHealthStrip* bus_;
    QCheckBox* enabled_;
    QCheckBox* scopes_[3];
    QSpinBox* everyNStops_;
    QSpinBox* everyNCommits_;
    QSpinBox* minMinutes_;
    qevkitui::KitText* everyNStopsLabel_;
    qevkitui::KitText* everyNCommitsLabel_;
    qevkitui::KitText* minMinutesLabel_;
    QCheckBox* research_;
    qevkitui::KitText* rootCount_;
    QVBoxLayout* rootRows_;
    std::vector<QLineEdit*> rootFields_;
};

}  // namespace vantorel
