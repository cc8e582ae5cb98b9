/*
 * Paints a directive's stage track: one dot per stage in kStages, joined by short lines, with dot
 * and line states taken from the board face for the row's own stage. wideWidth measures the full
 * form with every label, and paintEvent switches to the compact form whenever the widget is
 * narrower than that. Both methods therefore depend on the same spacing. The verified stage is
 * labelled with its own not-measured text in both forms.
 */
#include "vantorel/screens/directives/stage_track.h"

#include <QFontMetricsF>
#include <QPainter>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/directives/face/directive_board_face.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace {

using qevkit::DirectiveBoard::Stage;
namespace Face = qevkit::DirectiveBoardFace;

// Diameter of a stage dot and length of a connector line, in pixels.
constexpr double kDot = 8;
constexpr double kLine = 10;

QString stageLabel(Stage s) {
    const auto& l10n = qevkit::L10n::shared();
    // Verified is never shown with its plain stage word, only with the not-measured text.
    return QString::fromStdString(s == Stage::verified ? l10n.t("qev.autonomous.board.verifiedNotMeasured")
                                                       : Face::word(s, l10n));
}

QFont labelFont(bool bold) {
    return qevkitui::kitFont(10, bold ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular);
}

void drawDot(QPainter& p, QPointF centre, Face::Dot dot) {
    // A square of kDot - 1 offset by half a pixel, so the outline stays within the kDot box around
    // the centre.
    const QRectF box(centre.x() - kDot / 2 + 0.5, centre.y() - kDot / 2 + 0.5, kDot - 1, kDot - 1);
    switch (dot) {
        case Face::Dot::reached:
            p.setPen(Qt::NoPen);
            p.setBrush(qevkitui::tokenColor(qevkit::IvuColor::core));
            p.drawEllipse(box);
            break;
        case Face::Dot::pending:
            p.setPen(QPen(qevkitui::tokenColor(qevkit::VantorColor::muted), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
            break;
        case Face::Dot::notMeasured: {
            QPen pen(qevkitui::tokenColor(qevkit::VantorColor::muted), 1.2);
            // The dashed outline tells a not-measured stage apart from a merely pending one.
            pen.setDashPattern({1.5, 1.5});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
            break;
        }
    }
}

void drawConnector(QPainter& p, QPointF start, bool lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? qevkitui::tokenColor(qevkit::IvuColor::core, 0.6) : qevkitui::tokenColor(qevkit::IvuColor::line));
    // A filled 1 px bar centred on start's y, not a stroked line.
    p.drawRect(QRectF(start.x(), start.y() - 0.5, kLine, 1));
}

}  // namespace

StageTrack::StageTrack(Stage stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    setObjectName("autonomous-directive-stage-track");
    setAccessibleName(QString::fromStdString(Face::trackLabel(stage, qevkit::L10n::shared())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int StageTrack::wideWidth() const {
    double width = 0;
    for (const Stage s : qevkit::DirectiveBoard::kStages) {
        // Must match the wide layout in paintEvent: dot plus 4 px, the label (bold for the row's
        // own stage), then, for every stage except verified, 4 px, a line and 4 px. If the two
        // disagree, isCompact picks the wrong form.
        width += kDot + 4 + QFontMetricsF(labelFont(s == stage_)).horizontalAdvance(stageLabel(s));
        if (s != Stage::verified) width += 4 + kLine + 4;
    }
    // Rounded up so the wide form is chosen only when the whole fractional width fits.
    return static_cast<int>(std::ceil(width));
}

// The form follows the current width, so resizing alone switches between the wide and compact
// tracks.
bool StageTrack::isCompact() const { return width() < wideWidth(); }

QSize StageTrack::sizeHint() const { return {wideWidth(), 16}; }
// Lets the layout shrink the track below wideWidth, which is what forces the compact form.
QSize StageTrack::minimumSizeHint() const { return {120, 16}; }

void StageTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    double x = 0;
    if (!isCompact()) {
        for (const Stage s : qevkit::DirectiveBoard::kStages) {
            const Face::Dot dot = Face::dot(stage_, s);
            drawDot(p, {x + kDot / 2, mid}, dot);
            x += kDot + 4;
            const QFont font = labelFont(s == stage_);
            p.setFont(font);
            // Labels of reached stages are drawn in ink, all others muted.
            p.setPen(qevkitui::tokenColor(dot == Face::Dot::reached ? qevkit::VantorColor::ink
                                                                    : qevkit::VantorColor::muted));
            const double w = QFontMetricsF(font).horizontalAdvance(stageLabel(s));
            p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, stageLabel(s));
            x += w;
            if (s != Stage::verified) {
                drawConnector(p, {x + 4, mid}, Face::connectorLit(stage_, s));
                x += 4 + kLine + 4;
            }
        }
        return;
    }
    for (const Stage s : qevkit::DirectiveBoard::kStages) {
        // Compact form: each dot advances 3 px past its diameter, and each connector takes a 6 px
        // slot followed by 3 px.
        drawDot(p, {x + kDot / 2, mid}, Face::dot(stage_, s));
        x += kDot + 3;
        if (s != Stage::verified) {
            // Each line sits centred in a slot narrower than itself.
            drawConnector(p, {x + 3 - kLine / 2, mid}, Face::connectorLit(stage_, s));
            x += 6 + 3;
        }
    }
    // After the last dot x is 3 px past it; adding 3 gives a 6 px gap before the own label.
    x += 6 - 3;
    const QFont bold = labelFont(true);
    p.setFont(bold);
    p.setPen(qevkitui::tokenColor(qevkit::VantorColor::ink));
    const QString own = stageLabel(stage_);
    const double ownWidth = QFontMetricsF(bold).horizontalAdvance(own);
    p.drawText(QRectF(x, 0, ownWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, own);
    x += ownWidth + 6;
    const QFont regular = labelFont(false);
    p.setFont(regular);
    p.setPen(qevkitui::tokenColor(qevkit::VantorColor::muted));
    // The verified note follows a middle dot and is elided at the right edge. room is clamped at
    // zero so an overflowing row never gets a negative rectangle.
    const QString rest = QStringLiteral("· ") + stageLabel(Stage::verified);
    const double room = std::max(0.0, width() - x);
    p.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(regular).elidedText(rest, Qt::ElideRight, room));
}

}  // namespace vantorel
