#pragma once
#include <functional>

#include <QScrollArea>
#include <QWidget>

#include "qevkit/radar/views/radar_chrome.h"
#include "qevkit/radar/views/radar_panels.h"
#include "qevkit/radar/views/radar_screen_model.h"
#include "vantorel/screens/radar/radar_painting.h"

class QVBoxLayout;

namespace vantorel {

// One record's provenance beside the results ("radar-inspector"); values
// can be selected as text; its one button ("radar-inspector-close") closes it.
class RadarInspectorView : public QScrollArea {
    Q_OBJECT
public:
    RadarInspectorView(const qevkit::RadarChrome& chrome, const qevkit::RadarInspectorModel& model,
                       QWidget* parent = nullptr);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::RadarChrome chrome_;
};

// How much of every source was read ("radar-coverage"); hidden without a
// snapshot or coverage.
class RadarCoverageBanner : public RadarPanel {
    Q_OBJECT
public:
    explicit RadarCoverageBanner(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    void setModel(const qevkit::RadarCoverageModel& model);
    const qevkit::RadarCoverageModel& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::RadarChrome chrome_;
    qevkit::RadarCoverageModel model_;
    QVBoxLayout* lines_ = nullptr;
    qevkitui::KitText* overline_ = nullptr;
    qevkitui::KitText* sentence_ = nullptr;
    qevkitui::KitText* stamp_ = nullptr;
    QWidget* reasons_ = nullptr;
};

// The 8-point dot of a severity, for the legend and the skeleton's tiles.
class RadarSwatchView : public QWidget {
    Q_OBJECT
public:
    explicit RadarSwatchView(qevkit::RadarSeverity severity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::RadarSeverity severity_;
};

// The state card ("radar-state") and, under it, the skeleton
// ("radar-state-skeleton") of the kind the state calls for.
QWidget* makeRadarStateCard(const qevkit::RadarChrome& chrome, const qevkit::RadarContent& content);
QWidget* makeRadarSkeleton(const qevkit::RadarChrome& chrome, qevkit::RadarSkeletonKind kind);

}  // namespace vantorel
