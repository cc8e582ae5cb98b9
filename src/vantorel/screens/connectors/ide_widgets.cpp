/*
 * Provides small widgets for the connector sheets: a 9 by 9 painted status mark, chosen from a
 * row's state or a test's outcome; a line that pairs such a mark with the outcome's sentence; and
 * a scrolling monospaced box for installer output whose preferred height follows its text up to a
 * cap. The factory functions return widgets without a parent, so whichever layout they are added
 * to takes them.
 */
#include "vantorel/screens/connectors/ide_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

namespace {

using qevkit::StateColor;
using qevkit::Theme;

QString connectorText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ConnectorGlyph::ConnectorGlyph(Shape shape, double lineWidth, qevkit::ColorToken color, QWidget* parent)
    : QWidget(parent), shape_(shape), lineWidth_(lineWidth), color_(color) {
    // The fixed size keeps layouts from stretching the mark. Mouse events pass through to the
    // widget underneath.
    setFixedSize(9, 9);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ConnectorGlyph* ConnectorGlyph::forState(const qevkit::IDEConnectorState& state) {
    using K = qevkit::IDEConnectorState::Kind;
    switch (state.kind) {
        case K::notMeasured: return new ConnectorGlyph(Shape::ring, 1.5, StateColor::unverified);
        case K::notOnThisMac: return new ConnectorGlyph(Shape::ring, 1.0, StateColor::unavailable);
        case K::neverConnected: return new ConnectorGlyph(Shape::dashedRing, 1.2, StateColor::attention);
        case K::stale: return new ConnectorGlyph(Shape::halfRing, 1.5, StateColor::attention);
        case K::connected: return new ConnectorGlyph(Shape::disc, 0, StateColor::observed);
    }
    // Reached only for a kind outside the listed cases, and falls back to the not-measured mark.
    return new ConnectorGlyph(Shape::ring, 1.5, StateColor::unverified);
}

ConnectorGlyph* ConnectorGlyph::forOutcome(const qevkit::ConnectorTestOutcome& outcome) {
    using K = qevkit::ConnectorTestOutcome::Kind;
    switch (outcome.kind) {
        case K::delivered: return new ConnectorGlyph(Shape::disc, 0, StateColor::observed);
        case K::notDelivered: return new ConnectorGlyph(Shape::halfRing, 1.5, StateColor::attention);
        case K::couldNotCheck: return new ConnectorGlyph(Shape::ring, 1.5, StateColor::unverified);
    }
    // The same fallback for an outcome kind outside the listed cases.
    return new ConnectorGlyph(Shape::ring, 1.5, StateColor::unverified);
}

void ConnectorGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = qevkitui::tokenColor(color_);
    // The pen is centred on the ring's edge, so the ring is inset by half the line width to keep
    // the stroke inside 9 by 9. For example, a width of 1.5 gives an inset of 0.75 and a ring 7.5
    // across.
    const double inset = lineWidth_ / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The disc fills the whole rectangle without a stroke and returns early.
    if (shape_ == Shape::disc) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(rect()));
        return;
    }
    if (shape_ == Shape::halfRing) {
        // The stretch from a quarter to three quarters: the left half.
        QPainterPath half;
        half.moveTo(ring.center());
        // Qt angles run counterclockwise from three o'clock. Starting at 90 (the top) and sweeping
        // 180 passes through the left to the bottom. The half ring then falls through so its
        // outline is also stroked.
        half.arcTo(ring, 90, 180);
        half.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(half);
    }
    QPen pen(color, lineWidth_);
    // Dash lengths are in units of the pen width, so dividing by the width gives 2-pixel dashes
    // and gaps. For example, 2/1.2 × 1.2 = 2.
    if (shape_ == Shape::dashedRing) pen.setDashPattern({2 / lineWidth_, 2 / lineWidth_});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
}

IDETestResultLine::IDETestResultLine(const qevkit::ConnectorTestOutcome& outcome, QWidget* parent) : QWidget(parent) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    ConnectorGlyph* glyph = ConnectorGlyph::forOutcome(outcome);
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto* words = new qevkitui::KitText(connectorText(outcome.words()));
    words->setObjectName("ide-test-result-words");
    words->setFont(qevkitui::kitFont(Theme::body));
    words->setColor(Theme::vantorMuted);
    words->setMaxLines(0);
    line->addWidget(words, 1);
    // The accessible name is the sentence, so the mark and its words are read out together.
    setAccessibleName(words->text());
}

IDEInstallerText::IDEInstallerText(const QString& text, int minHeight, int maxHeight, QWidget* parent)
    : QScrollArea(parent), label_(new QLabel(text)), maxHeight_(maxHeight) {
    setObjectName("ide-installer-text");
    label_->setObjectName("ide-installer-text-label");
    label_->setFont(qevkitui::kitFont(Theme::monoSmall));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setContentsMargins(12, 12, 12, 12);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorInk));
    label_->setPalette(palette);
    setWidget(label_);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumHeight(minHeight);
    setMaximumHeight(maxHeight);
    const QColor panel = qevkitui::tokenColor(Theme::vantorPanel);
    const QColor border = qevkitui::tokenColor(Theme::vantorBorder);
    // The stylesheet is scoped by object name, so only this box and its own label get the panel
    // background and border.
    setStyleSheet(QStringLiteral("QScrollArea#ide-installer-text { background: %1; border: 1px solid %2; "
                                 "border-radius: 6px; } QLabel#ide-installer-text-label { background: %1; }")
                      .arg(panel.name(), border.name()));
}

QString IDEInstallerText::text() const { return label_->text(); }

QSize IDEInstallerText::sizeHint() const {
    // The preferred height is the label's height plus 4, capped at maxHeight. For example, a label
    // of 120 gives 124, and one of 300 gives 200. setMinimumHeight still enforces the lower bound.
    return {QScrollArea::sizeHint().width(), std::min(maxHeight_, label_->sizeHint().height() + 4)};
}

}  // namespace vantorel
