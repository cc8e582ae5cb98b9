#pragma once
#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/views/radar_chrome.h"
#include "qevkit/radar/views/radar_filter_bar_model.h"

class QBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace qevkitui {
class VantorButton;
}

namespace vantorel {

// The chips under the search field (Category, Severity, Project, Source,
// When: "radar-chip-<kind>"), "Clear filters" ("radar-filter-reset") and the
// one primary action the state calls for ("radar-primary-action"). It writes
// only the store's filter and asks the store to refresh.
class RadarFilterBar : public QWidget {
    Q_OBJECT
public:
    RadarFilterBar(qevkit::RadarStore& store, const qevkit::Clock& clock, const qevkit::RadarChrome& chrome,
                   QWidget* parent = nullptr);

    // Shows the store's published values again.
    void render();
    qevkit::RadarWindow window() const { return window_; }
    const qevkit::RadarFilterBarModel& model() const { return model_; }
    void choose(qevkit::RadarChipKind kind, const qevkit::RadarChipEntry& entry);
    void reset();
    void runPrimary();

private:
    qevkit::RadarStore& store_;
    const qevkit::Clock& clock_;
    qevkit::RadarChrome chrome_;
    qevkit::RadarWindow window_ = qevkit::RadarWindow::any;
    qevkit::RadarFilterBarModel model_;
    std::vector<QToolButton*> chips_;
    qevkitui::VantorButton* reset_ = nullptr;
    // The chips, then the actions: abreast while they fit, else the actions
    // on a line of their own.
    QBoxLayout* outer_ = nullptr;
    QBoxLayout* row_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    qevkitui::VantorButton* primary_ = nullptr;
};

}  // namespace vantorel
