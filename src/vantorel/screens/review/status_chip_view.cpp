/*
 * Draws the toolbar's status chip: a colored dot, a badge and an optional run line on a rounded,
 * tinted background. setChip copies a StatusChip and updates every part from it, so the view
 * always shows the last chip given.
 */
#include "vantorel/screens/review/status_chip_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

StatusChipView::StatusChipView(QWidget* parent) : QWidget(parent) {
    setObjectName("qev-status-chip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    dot_ = new console::Dot(Theme::beacon, 8);
    dot_->setObjectName("qev-status-dot");
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    badge_ = kitText("", qevkitui::kitFont(Theme::monoSmall), Theme::vantorInk, "qev-posture-chip");
    row->addWidget(badge_);
    runLine_ = kitText("", qevkitui::kitFont(Theme::monoSmall), Theme::beacon, "qev-run-status");
    runLine_->setMaximumWidth(220);
    row->addWidget(runLine_);
    // Applies the default-constructed chip_ so the parts start in the same state that setChip
    // would give them.
    setChip(chip_);
}

void StatusChipView::setChip(const qevkit::StatusChip& chip) {
    chip_ = chip;
    dot_->setColor(chip.signalDot ? Theme::signal : Theme::beacon);
    // The badge's object name switches between run chip and posture chip, so lookups by name
    // follow whether a run is going.
    badge_->setObjectName(chip.running ? "qev-run-chip" : "qev-posture-chip");
    badge_->setText(qtext(chip.badge));
    static_cast<qevkitui::KitText*>(badge_)->setColor(chip.running ? Theme::beacon : Theme::vantorInk);
    runLine_->setVisible(chip.runStatus.has_value());
    // A middle dot separates the run line from the badge. With no run status, the line is hidden
    // and emptied.
    runLine_->setText(chip.runStatus ? "· " + qtext(*chip.runStatus) : QString());
    setToolTip(qtext(chip.help));
    setAccessibleName(qtext(chip.badge));
    // The size hint changes with the texts and the run line, so the layout is asked to recompute
    // before the repaint.
    updateGeometry();
    update();
}

void StatusChipView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, qevkitui::tokenColor(qevkit::SystemColor::secondaryLabel, 0.12));
}

}  // namespace vantorel
