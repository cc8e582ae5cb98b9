/*
 * Draws a capsule chip for a review state: a glyph and a word in a row, over a rounded fill of the
 * state's ink at 16% opacity. The label's font and colour are set once. build replaces the glyph
 * and the word whenever the kind changes, and the chip sizes itself to fit them.
 */
#include "vantorel/screens/assistant/ivu_state_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/overview/rows/overview_standing.h"
#include "vantorel/screens/overview/overview_widgets.h"

namespace vantorel {

IvuStateChip::IvuStateChip(qevkit::HonestState::Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setObjectName("ivu-state-chip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    word_ = new QLabel(this);
    word_->setObjectName("ivu-state-chip-word");
    QFont font = word_->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    word_->setFont(font);
    QPalette palette = word_->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(qevkit::IvuColor::onNight, qevkit::Appearance::dark));
    word_->setPalette(palette);
    row->addWidget(word_);
    // A fixed size policy, together with the minimum width set in build, holds the chip at its
    // content's width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    build();
}

void IvuStateChip::setKind(qevkit::HonestState::Kind kind) {
    // An unchanged kind returns early, so the glyph is not remade for nothing.
    if (kind == kind_) return;
    kind_ = kind;
    build();
    update();
}

QString IvuStateChip::word() const { return word_->text(); }

void IvuStateChip::build() {
    // The glyph is made for one standing, so a new kind needs a new glyph; the old one is deleted
    // and the new one goes back to the front of the row.
    delete glyph_;
    glyph_ = new OverviewStateGlyph(qevkit::OverviewStanding::of(kind_), this);
    glyph_->setObjectName("ivu-state-chip-glyph");
    glyph_->setFixedSize(11, 11);
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, glyph_);
    const QString word = QString::fromStdString(qevkit::word(kind_));
    word_->setText(word);
    // The word is never cut, whatever the row around the chip offers.
    word_->setMinimumWidth(word_->fontMetrics().horizontalAdvance(word) + 2);
    setMinimumWidth(layout()->sizeHint().width());
    setAccessibleName(word);
}

void IvuStateChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height rounds both ends fully, and the half-pixel inset keeps the
    // antialiased edge inside the widget.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, qevkitui::tokenColor(qevkit::ink(kind_), qevkit::Appearance::dark, 0.16));
}

}  // namespace vantorel
