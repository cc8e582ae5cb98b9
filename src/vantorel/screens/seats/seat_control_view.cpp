/*
 * Shows the seat chips and the status line beneath them. SeatControlView keeps the inputs, the
 * selection and the project scope, asks qevkit::SeatControl for the chips and makes one
 * SeatChipButton for each. A click reports the chip's seat through the Select callback, and the
 * row is rebuilt only when the host passes back a different selection through setSelection.
 * SeatChipButton paints its own capsule and makes its children ignore the mouse, so a press
 * anywhere on the chip clicks it. SeatStateLineView builds either the all-seats line or a single
 * seat's line, and puts the same texts together as its spoken name.
 */
#include "vantorel/screens/seats/seat_control_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

// The chip is copied into chip_ so that paintEvent can read its colour and selection later.
SeatChipButton::SeatChipButton(const qevkit::SeatControl::Chip& chip, QWidget* parent)
    : QAbstractButton(parent), chip_(chip) {
    setObjectName(qtext(chip.objectName));
    setAccessibleName(qtext(chip.accessibilityLabel));
    setToolTip(qtext(chip.tooltip));
    setCursor(Qt::PointingHandCursor);
    // The checked state follows chip.selected, but paintEvent reads chip_.selected, so a click
    // that toggles the check does not change the look; only a rebuild does.
    setCheckable(true);
    setChecked(chip.selected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    row->addWidget(new qevkitui::SymbolView(qtext(chip.glyph), chip.color, 12));
    // The selected chip shows its name in semibold in its own colour; the others use medium weight
    // and the ink colour.
    row->addWidget(kitText(
        chip.name, qevkitui::kitFont(11, chip.selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::medium),
        chip.selected ? chip.color : Theme::vantorInk, "seat-chip-name"));
    // The count word turns the alert colour when it reports a failure.
    count_ = kitText(chip.count.text, qevkitui::kitFont(Theme::monoSmall),
                     chip.count.isFailure ? Theme::alert : Theme::vantorMuted, "seat-chip-count");
    row->addWidget(count_);
    // The symbol and labels let mouse events pass through, so a press on them reaches the button;
    // without this they would take the click.
    for (auto* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SeatChipButton::countText() const { return count_->text(); }

// The layout's hint covers the 10 by 5 margins plus the symbol, name and count, which gives the
// fixed size.
QSize SeatChipButton::sizeHint() const { return layout()->sizeHint(); }

void SeatChipButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 1.5 wide when selected and 1 otherwise, and the shape is inset by half of that
    // (0.75 or 0.5) so the whole stroke lies inside the widget.
    const double width = chip_.selected ? 1.5 : 1;
    const QRectF area = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath shape;
    // A corner radius of half the height gives fully round ends.
    shape.addRoundedRect(area, area.height() / 2, area.height() / 2);
    p.fillPath(shape, chip_.selected ? qevkitui::tokenColor(chip_.color, 0.14)
                                     : qevkitui::tokenColor(Theme::vantorPanelElevated, 0.55));
    p.setPen(
        QPen(chip_.selected ? qevkitui::tokenColor(chip_.color, 0.6) : qevkitui::tokenColor(Theme::vantorBorder, 0.5),
             width));
    p.drawPath(shape);
}

// The constructor builds the chips once through rebuild; after that only setSelection rebuilds
// them, and the inputs and scope stay fixed.
SeatControlView::SeatControlView(qevkit::SeatControl::Inputs inputs, std::optional<qevkit::ReviewSeat> selection,
                                 bool scopedToProject, Select select, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      selection_(selection),
      scoped_(scopedToProject),
      select_(std::move(select)) {
    setObjectName("findings-seat-control");
    setAccessibleName(qtext(qevkit::L10n::shared().t("vl.seat.bySeatLabel")));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Both scroll bars are turned off and the widget is resizable, so the strip fills the viewport
    // and no bars show.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(20, 6, 20, 6);
    row_->setSpacing(6);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    // rebuild has to run before the height is fixed, because the strip's size hint only includes
    // the chips once they are added.
    rebuild();
    // The height is set once from the first set of chips; later rebuilds do not change it.
    scroll->setFixedHeight(strip->sizeHint().height());
}

void SeatControlView::setSelection(std::optional<qevkit::ReviewSeat> selection) {
    // An unchanged selection returns early, so reselecting the current seat does not rebuild the
    // chips.
    if (selection == selection_) return;
    selection_ = selection;
    rebuild();
}

void SeatControlView::rebuild() {
    // This also removes the trailing stretch. Each widget is hidden and detached at once, but
    // deleted later, because a rebuild can happen during the click of one of these same buttons.
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The layout item is freed here for spacers as well as widgets; a stretch has no widget.
        delete item;
    }
    // The old pointers would be left dangling once deleteLater runs, so the list is cleared before
    // being filled again.
    buttons_.clear();
    // The chips depend on the inputs, the current selection and whether the view is scoped to a
    // project.
    for (const auto& chip : qevkit::SeatControl::chips(inputs_, selection_, scoped_)) {
        auto* button = new SeatChipButton(chip);
        connect(button, &QAbstractButton::clicked, this, [this, seat = chip.seat] {
            // Tapping the selected chip selects it again; there is no deselection.
            if (select_) select_(seat);
        });
        row_->addWidget(button);
        buttons_.push_back(button);
    }
    // The stretch keeps the chips packed together at the start of the row.
    row_->addStretch(1);
}

SeatStateLineView::SeatStateLineView(const qevkit::SeatStateLine::Line& line, QWidget* parent) : QWidget(parent) {
    setObjectName("findings-seat-state-line");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 8);
    row->setSpacing(6);
    std::string spoken;
    // With no seat, the line shows the all-seats text and, if some seat did not finish, an
    // unfinished note in the alert colour.
    if (!line.seat) {
        row->addWidget(kitText(line.allText, qevkitui::kitFont(11), Theme::vantorMuted, "seat-state-all"));
        spoken = line.allText;
        if (line.unfinished) {
            row->addWidget(kitText(*line.unfinished, qevkitui::kitFont(11, qevkit::FontWeight::medium), Theme::alert,
                                   "seat-state-unfinished"));
            // The spoken name joins the two texts with a space.
            spoken += " " + *line.unfinished;
        }
    } else {
        const qevkit::ReviewSeat seat = *line.seat;
        const qevkit::ColorToken color = qevkit::color(seat);
        row->addWidget(new qevkitui::SymbolView(qtext(std::string(qevkit::glyph(seat))), color, 12));
        row->addWidget(kitText(std::string(qevkit::displayName(seat)),
                               qevkitui::kitFont(11, qevkit::FontWeight::semibold), color, "seat-state-name"));
        auto* role = kitText(qevkit::role(seat), qevkitui::kitFont(11), Theme::vantorMuted, "seat-state-role");
        role->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(role);
        row->addWidget(kitText("·", qevkitui::kitFont(11), Theme::vantorMuted));
        auto* status = kitText(line.status.text, qevkitui::kitFont(Theme::monoSmall),
                               line.status.isFailure ? Theme::alert : Theme::vantorMuted, "seat-state-status");
        status->setToolTip(qtext(line.tooltip));
        // The status ignores its width hint and takes the remaining space (stretch 1), so a long
        // status is cut off, while its tooltip still holds the full text.
        status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(status, 1);
        // Spoken as "name, role, status", for example "Seat, Role, 3 findings".
        spoken = std::string(qevkit::displayName(seat)) + ", " + qevkit::role(seat) + ", " + line.status.text;
    }
    row->addStretch(0);
    setAccessibleName(qtext(spoken));
}

}  // namespace vantorel
