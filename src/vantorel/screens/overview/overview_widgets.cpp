/*
 * Provides the building blocks of the overview pages: labelled text and buttons, a rounded panel,
 * a 14-pixel state glyph, a section heading, and the reading line with an as-of stamp.
 * OverviewScrollPage gathers rebuild requests. While the page is hidden they only mark it stale,
 * and a later show rebuilds it once. While it is shown, a burst of requests becomes a single
 * rebuild on the next event-loop turn. replaceContent swaps in a freshly built header and scroll
 * body and keeps the user's place, preferring a named anchor's position in the viewport over the
 * raw scroll offset.
 */
#include "vantorel/screens/overview/overview_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/ledger/findings_ledger.h"

namespace vantorel {

using qevkit::Theme;

qevkitui::KitText* overviewText(const std::string& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                                const QString& name, int maxLines) {
    auto* label = qevkitui::kitText(text, qevkitui::kitFont(font), color, "", maxLines);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

qevkitui::VantorButton* overviewButton(qevkitui::VantorButtonKind kind, const std::string& title,
                                       qevkit::VantorIcon icon, qevkit::IconHue hue, const QString& name,
                                       std::function<void()> pressed) {
    auto* button = new qevkitui::VantorButton(kind);
    const QString text = qevkitui::qtext(title);
    button->setContent(new qevkitui::VantorLabel(text, icon, hue));
    button->setAccessibleText(text);
    button->setObjectName(name);
    // The callback is moved into the connection, with the button as context so it goes away with
    // the button; an empty function makes a click do nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [pressed = std::move(pressed)] {
        if (pressed) pressed();
    });
    return button;
}

OverviewPanel::OverviewPanel(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void OverviewPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of blurring it across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, look_.radius, look_.radius);
    if (look_.fill) p.fillPath(shape, qevkitui::tokenColor(*look_.fill));
    if (look_.border) {
        QPen pen(qevkitui::tokenColor(*look_.border), 1);
        if (look_.dashed) pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawPath(shape);
    }
    // A flat 1-pixel strip along the last row, drawn over the rounded shape whatever the radius.
    if (look_.bottomRule) p.fillRect(QRectF(0, height() - 1, width(), 1), qevkitui::tokenColor(Theme::vantorBorder));
}

OverviewStateGlyph::OverviewStateGlyph(qevkit::OverviewStanding standing, QWidget* parent)
    : QWidget(parent), standing_(standing) {
    setFixedSize(14, 14);
}

void OverviewStateGlyph::paintEvent(QPaintEvent*) {
    using Kind = qevkit::OverviewStanding::Kind;
    using Honest = qevkit::HonestState::Kind;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One color serves every shape below, taken from the standing's tone.
    const QColor color = qevkitui::tokenColor(qevkit::colorOf(qevkit::toneOf(standing_)));
    // The 0.75-pixel inset is half the 1.5-pixel pen, so strokes stay inside the 14-pixel box.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    auto outline = [&](double width, QList<qreal> dashes) {
        QPen pen(color, width);
        if (!dashes.isEmpty()) pen.setDashPattern(dashes);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    // Standings other than review draw their own mark and return; only review falls through to the
    // honest-state switch.
    switch (standing_.kind) {
        case Kind::notWatched:
            // Dash lengths are in pen widths: 2/1.5 widths at a 1.5-pixel pen gives 2 pixels on
            // and 2 off.
            outline(1.5, {2 / 1.5, 2 / 1.5});
            p.drawRoundedRect(box, 2, 2);
            return;
        case Kind::noReviewSetUp:
            outline(1.5, {});
            p.drawEllipse(box);
            // A slash from lower left to upper right, 2.5 pixels in from the box corners.
            p.drawLine(QPointF(box.left() + 2.5, box.bottom() - 2.5), QPointF(box.right() - 2.5, box.top() + 2.5));
            return;
        case Kind::notReadYet:
            // With a 1-pixel pen this dots 1 pixel on and 2 off, drawn at the 0.5 inset that suits
            // the thinner pen.
            outline(1, {1, 2});
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
            return;
        case Kind::review: break;
    }
    switch (standing_.review) {
        case Honest::neverOpened:
            outline(1.5, {2 / 1.5, 2 / 1.5});
            p.drawEllipse(box);
            return;
        case Honest::partiallyReviewed: {
            outline(1.5, {});
            p.drawEllipse(box);
            QPainterPath half;
            half.moveTo(box.center());
            // Qt angles start at three o'clock and run counterclockwise, so 90° sweeping 180° goes
            // from top through left to bottom and fills the left half.
            half.arcTo(box, 90, 180);
            half.closeSubpath();
            p.fillPath(half, color);
            return;
        }
        case Honest::completeClean:
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // A solid dot with no outline: 14 minus 3 on each side leaves 8 pixels across.
            p.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
            return;
        case Honest::completeWithFindings: {
            QPainterPath square;
            // Fills the whole 14-pixel square with 2-pixel corners.
            square.addRoundedRect(QRectF(rect()), 2, 2);
            p.fillPath(square, color);
            return;
        }
    }
}

void OverviewScrollPage::rebuildLater() {
    // rebuildPending_ drops repeat calls until the timer fires, so many changes in one turn cost
    // one rebuild.
    if (!isVisible()) {
        staleWhileHidden_ = true;
        return;
    }
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // With this as context, the timer is dropped if the page is destroyed before it fires.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        // Hidden between the change and this turn: wait for the next show.
        if (!isVisible()) {
            staleWhileHidden_ = true;
            return;
        }
        rebuild();
    });
}

void OverviewScrollPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show with nothing stale skips the rebuild.
    if (!staleWhileHidden_) return;
    staleWhileHidden_ = false;
    rebuild();
}

void OverviewScrollPage::keepInView(QStringList names) { anchor_ = std::move(names); }

QWidget* OverviewScrollPage::anchorIn(QWidget* root) const {
    // Names are tried in order. isHidden rather than isVisible is used, so a widget in a tree not
    // yet shown still counts unless it was hidden itself.
    for (const QString& name : anchor_)
        if (auto* found = root->findChild<QWidget*>(name); found && !found->isHidden()) return found;
    return nullptr;
}

void OverviewScrollPage::replaceContent(QWidget* header, const std::function<void(QVBoxLayout*)>& fill) {
    // The page's own column is made on first content and reused afterwards.
    if (!layout()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    // Where the page stood: the anchor's place in the viewport, else the offset.
    int kept = 0;
    std::optional<int> anchorAt;
    if (scroll_) {
        kept = scroll_->verticalScrollBar()->value();
        if (QWidget* anchor = scroll_->widget() ? anchorIn(scroll_->widget()) : nullptr)
            anchorAt = anchor->mapTo(scroll_->viewport(), QPoint(0, 0)).y();
    }
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // Everything under the column is built again on each call, with the header kept above the
    // scroll area and outside the scrolled body.
    content_ = new QWidget;
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(28, 20, 28, 20);
    blocks->setSpacing(20);
    fill(blocks);
    // The trailing stretch keeps the blocks at the top when they are shorter than the viewport.
    blocks->addStretch(1);
    scroll_->setWidget(body);
    outer->addWidget(scroll_, 1);
    layout()->addWidget(content_);
    // The user's own scroll lets go of the anchor.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!restoring_) anchor_.clear();
    });
    // There is nothing to restore when the page is hidden, or when it sat at the top with no
    // anchor, since the new area starts at 0.
    if (!isVisible() || (kept == 0 && !anchorAt)) return;
    // Laid out now, so the place can be given back before the page is drawn.
    content_->show();
    // Flushes pending layouts so that positions and the scroll range are real before setValue;
    // otherwise the value would be clamped to an empty range.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Keeps this scroll made by the code from clearing the anchor through the valueChanged hook.
    restoring_ = true;
    QWidget* anchor = anchorAt ? anchorIn(body) : nullptr;
    // The anchor keeps its place in the viewport: at 120 pixels below the viewport top before, and
    // 900 pixels down the body now, the bar goes to 780. Without an anchor the old offset is
    // reused.
    scroll_->verticalScrollBar()->setValue(anchor ? anchor->mapTo(body, QPoint(0, 0)).y() - *anchorAt : kept);
    // With zero margins this scrolls further only if the value set left the anchor out of view, as
    // when the range clamps it.
    if (anchor) scroll_->ensureWidgetVisible(anchor, 0, 0);
    restoring_ = false;
}

QHBoxLayout* overviewHeading(const std::string& overline, QWidget* trailing) {
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    // The overline is muted and limited to one line, and the stretch pushes the trailing widget to
    // the right edge.
    heading->addWidget(overviewText(overline, Theme::overline, Theme::vantorMuted, {}, 1));
    heading->addStretch(1);
    heading->addWidget(trailing);
    return heading;
}

std::string overviewAsOfNow() {
    // Stamped at call time in the system time zone, so the label tells when the line was built.
    return qevkit::FindingsLedger::asOfLabel(std::chrono::system_clock::now(), qevkit::L10nFormat::systemTimeZone());
}

QWidget* overviewReadingLine(const qevkit::OverviewReading& reading, const QString& name) {
    const qevkit::ColorToken tone = qevkit::colorOf(qevkit::toneOf(reading.standing));
    // A filled panel with no border and radius 6; inside it, the tone bar is a square-cornered
    // 4-pixel strip in the standing's color.
    auto* line = new OverviewPanel({Theme::vantorPanel, std::nullopt, false, 6});
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);
    auto* bar = new OverviewPanel({tone, std::nullopt, false, 0});
    bar->setFixedWidth(4);
    row->addWidget(bar);
    auto* words = new QVBoxLayout;
    words->setContentsMargins(0, 10, 0, 10);
    words->setSpacing(4);
    words->addWidget(overviewText(reading.overline, Theme::overline, tone, {}, 1));
    words->addWidget(overviewText(reading.sentence, Theme::bodyDesktop, Theme::vantorInk));
    row->addLayout(words, 1);
    row->addWidget(overviewText(overviewAsOfNow(), Theme::monoSmall, Theme::vantorMuted, name + "-as-of", 1));
    // The overline and sentence are separate labels, so screen readers get them joined with a
    // comma.
    line->setAccessibleName(qevkitui::qtext(reading.overline + ", " + reading.sentence));
    return line;
}

}  // namespace vantorel
