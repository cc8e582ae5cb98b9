#pragma once
#include <QColor>
#include <QFrame>
#include <QRectF>
#include <QString>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/radar/views/radar_chrome.h"

class QPainter;

namespace qevkitui {
class KitText;
}

namespace vantorel {

QString radarText(const std::string& text);
QColor radarColor(const qevkit::ColorToken& token, double opacity = 1.0);
// A rounded panel: fill, then a 1-point border inside its edge.
void paintRadarPanel(QPainter& painter, const QRectF& rect, const qevkit::ColorToken& fill,
                     const qevkit::ColorToken& line, double radius, double lineOpacity = 1.0);
// One bar of a chart: solid in the severity's colour; not measured as a
// dashed outline over a light fill, never solid.
void paintRadarSegment(QPainter& painter, const QRectF& rect, qevkit::RadarSeverity severity);
// The 8-point severity dot; not measured as a dashed ring.
void paintRadarSwatch(QPainter& painter, const QPointF& centre, qevkit::RadarSeverity severity);
// A kit text in the radar's sizes and colours.
qevkitui::KitText* radarLabel(const std::string& text, double points, const qevkit::ColorToken& color,
                              qevkit::FontWeight weight = qevkit::FontWeight::regular, int maxLines = 1,
                              bool mono = false);

// A widget that paints a rounded radar panel behind its children.
class RadarPanel : public QFrame {
    Q_OBJECT
public:
    RadarPanel(qevkit::ColorToken fill, qevkit::ColorToken line, double radius, QWidget* parent = nullptr);
    // The border's colour; the search row outlines itself in the accent
    // while its field has the focus.
    void setLine(qevkit::ColorToken line, double opacity = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::ColorToken fill_;
    qevkit::ColorToken line_;
    double lineOpacity_ = 1.0;
    double radius_;
};

}  // namespace vantorel
