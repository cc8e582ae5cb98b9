/*
 * Shared drawing helpers for the radar widgets: they turn std::string text and colour tokens into
 * Qt values, paint panels, chart segments and severity dots, and build kit text labels. Each
 * painting helper saves and restores the painter, so the caller's pen, brush and render hints
 * survive the call. RadarPanel paints itself through paintRadarPanel with the border colour and
 * opacity last given to setLine.
 */
#include "vantorel/screens/radar/radar_painting.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"

namespace vantorel {

// The std::string is read as UTF-8.
QString radarText(const std::string& text) { return QString::fromStdString(text); }

QColor radarColor(const qevkit::ColorToken& token, double opacity) { return qevkitui::tokenColor(token, opacity); }

void paintRadarPanel(QPainter& painter, const QRectF& rect, const qevkit::ColorToken& fill,
                     const qevkit::ColorToken& line, double radius, double lineOpacity) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point border inside rect instead of half of it being
    // clipped at the edge.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(radarColor(fill));
    painter.setPen(QPen(radarColor(line, lineOpacity), 1));
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

void paintRadarSegment(QPainter& painter, const QRectF& rect, qevkit::RadarSeverity severity) {
    const qevkit::ColorToken color = qevkit::RadarPalette::color(severity);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A dashed severity gets a 12% tint and a dashed outline inset by half a point; any other gets
    // a solid fill with no outline.
    if (qevkit::RadarPalette::dashed(severity)) {
        painter.setBrush(radarColor(color, 0.12));
        QPen pen(radarColor(color), 1);
        pen.setDashPattern({2, 1.5});
        painter.setPen(pen);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(radarColor(color));
        painter.drawRoundedRect(rect, 1.5, 1.5);
    }
    painter.restore();
}

void paintRadarSwatch(QPainter& painter, const QPointF& centre, qevkit::RadarSeverity severity) {
    const qevkit::ColorToken color = qevkit::RadarPalette::color(severity);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (qevkit::RadarPalette::dashed(severity)) {
        QPen pen(radarColor(color), 1.2);
        // Dash lengths are multiples of the pen width, so 2 / 1.2 at a width of 1.2 gives 2-point
        // dashes and gaps; the 3.4 radius plus half of the pen reaches 4, the solid dot's radius.
        pen.setDashPattern({2 / 1.2, 2 / 1.2});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 3.4, 3.4);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(radarColor(color));
        painter.drawEllipse(centre, 4, 4);
    }
    painter.restore();
}

qevkitui::KitText* radarLabel(const std::string& text, double points, const qevkit::ColorToken& color,
                              qevkit::FontWeight weight, int maxLines, bool mono) {
    // The label is created without a parent; whoever adds it to a layout or widget takes
    // ownership.
    auto* label = new qevkitui::KitText(radarText(text));
    label->setFont(
        qevkitui::kitFont(points, weight, mono ? qevkit::FontDesign::monospaced : qevkit::FontDesign::standard));
    label->setColor(color);
    label->setMaxLines(maxLines);
    return label;
}

RadarPanel::RadarPanel(qevkit::ColorToken fill, qevkit::ColorToken line, double radius, QWidget* parent)
    : QFrame(parent), fill_(fill), line_(line), radius_(radius) {}

void RadarPanel::setLine(qevkit::ColorToken line, double opacity) {
    line_ = line;
    lineOpacity_ = opacity;
    // Repaints so that the new border shows at once.
    update();
}

void RadarPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRadarPanel(painter, QRectF(rect()), fill_, line_, radius_, lineOpacity_);
}

}  // namespace vantorel
