/*
 * Small building blocks for the crew board: a text helper over the kit's text, a state capsule, an
 * initials circle, a monospaced code chip and an info row. The chips derive from CrewPlate, so
 * their backgrounds come from a Look that the plate paints. The monogram paints its own circle and
 * letters. Each chip keeps a pointer to its text widget, and its getter reads the shown words back
 * from that widget.
 */
#include "ivukit-ui/crewboard/kit/crew_chips.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/button_metrics.h"

namespace ivukitui {

qevkitui::KitText* crewText(const std::string& text, double points, qevkit::FontWeight weight, qevkit::ColorToken color,
                            const char* name, int maxLines) {
    // Only the font is chosen here; the colour, object name and line limit pass straight through
    // to kitText.
    return qevkitui::kitText(text, qevkitui::kitFont(points, weight), color, name, maxLines);
}

CrewStateChip::CrewStateChip(qevkit::HonestState::Kind kind, const std::string& words, QWidget* parent)
    : CrewPlate({}, parent), kind_(kind) {
    const ivukit::CrewStateTone tone = ivukit::CrewStateTone::of(kind);
    // The capsule is filled with the tone's ink at the tone's tint as opacity, with radius 14 and
    // no border; the words and symbol use the same ink at full strength.
    setLook({tone.ink, tone.tint, 14, std::nullopt, 0});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(6);
    // Aligning the symbol to the top keeps it beside the first line when the words wrap.
    row->addWidget(new qevkitui::SymbolView(QString::fromStdString(tone.symbol), tone.ink, 14), 0, Qt::AlignTop);
    words_ = crewText(words, 12, qevkit::FontWeight::semibold, tone.ink, "crew-board-state-words", 0);
    row->addWidget(words_);
    // Its ideal size unless the row has less room: then its words wrap and
    // the capsule grows a line rather than cutting them.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Assistive tools read the words themselves, not the symbol.
    setAccessibleName(QString::fromStdString(words));
}

QString CrewStateChip::words() const { return words_->text(); }

CrewMonogram::CrewMonogram(const std::string& initials, qevkit::IconHue hue, double size, QWidget* parent)
    : CrewMonogram(initials, hue, size, {}, parent) {}

CrewMonogram::CrewMonogram(const std::string& initials, qevkit::IconHue hue, double size, Ink ink, QWidget* parent)
    : QWidget(parent), initials_(QString::fromStdString(initials)), hue_(hue), size_(size), ink_(ink) {
    // The size is truncated to whole pixels, so 39.7 gives a 39-pixel square; sizeHint truncates
    // the same way, so the two always match.
    const int side = static_cast<int>(size);
    setFixedSize(side, side);
    setAccessibleName({});
}

// When the ink carries no tint, the circle falls back to the first tinted button metric.
double CrewMonogram::tint() const { return ink_.tint.value_or(qevkit::VantorButtonMetrics::tinted[0]); }

QSize CrewMonogram::sizeHint() const { return {static_cast<int>(size_), static_cast<int>(size_)}; }

void CrewMonogram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qevkit::ColorToken tint = qevkit::color(hue_);
    painter.setPen(Qt::NoPen);
    // The circle is the hue's colour at tint() opacity, while the initials use the same colour at
    // full opacity so they stand out against it.
    painter.setBrush(qevkitui::tokenColor(tint, this->tint()));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(qevkitui::tokenColor(tint));
    // textPoints gives 15 points at sizes of 40 and above and 12 below that, so a 40-pixel
    // monogram uses 15 and a 32-pixel one uses 12.
    painter.setFont(qevkitui::kitFont(textPoints(), qevkit::FontWeight::semibold));
    painter.drawText(rect(), Qt::AlignCenter, initials_);
}

CrewCodeChip::CrewCodeChip(const std::string& text, const ivukit::CrewPalette& palette, QWidget* parent)
    : CrewPlate({palette.raised, 1, 6, std::nullopt, 0}, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    text_ = qevkitui::kitText(text, qevkitui::kitFont(10, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced),
                              palette.ink, "crew-board-code-chip-text");
    row->addWidget(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString CrewCodeChip::text() const { return text_->text(); }

CrewInfoRow::CrewInfoRow(const std::string& text, const ivukit::CrewPalette& palette, QWidget* parent)
    : CrewPlate({palette.raised, 1, 10, std::nullopt, 0}, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::info, qevkit::IconHue::sky, 16));
    text_ = crewText(text, 12, qevkit::FontWeight::regular, palette.ink, "crew-board-info-text", 0);
    // A stretch factor of 1 gives the text all the width beyond the icon, so long notices wrap
    // instead of widening the row.
    row->addWidget(text_, 1);
}

QString CrewInfoRow::text() const { return text_->text(); }

}  // namespace ivukitui
