/*
 * Builds the centred placeholder that stands in for a seat with nothing to show. It stacks a
 * dashed round plate holding a glyph, a title, a body text limited in width, and a quiet button
 * that calls onShowAll. isFailure changes the ring's border and the glyph to the alert colour and
 * a failure mark, and rawDetail becomes the body's tooltip when it is given.
 */
#include "vantorel/screens/seats/seat_empty_state_view.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

SeatEmptyStateView::SeatEmptyStateView(qevkit::ReviewSeat seat, const std::string& title, const std::string& bodyText,
                                       bool isFailure, const std::optional<std::string>& rawDetail,
                                       std::function<void()> onShowAll, QWidget* parent)
    : QWidget(parent) {
    // The object name ends with the seat's raw value, which gives each seat's placeholder its own
    // name.
    setObjectName(qtext("findings-seat-empty-" + std::string(rawValue(seat))));
    setAccessibleName(qtext(title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignCenter);

    // A dashed capsule border on a 56 by 56 square draws as a circle, with the edge in the alert
    // colour when the seat failed.
    auto* ring = new seats::Plate({.border = isFailure ? Theme::alert : Theme::vantorMuted,
                                   .borderOpacity = 0.35,
                                   .capsule = true,
                                   .dash = {3, 3}});
    ring->setFixedSize(56, 56);
    auto* inRing = new QVBoxLayout(ring);
    inRing->setContentsMargins(0, 0, 0, 0);
    // A failed seat shows a fixed failure symbol in the alert colour; otherwise it shows the
    // seat's own glyph and colour.
    inRing->addWidget(new qevkitui::SymbolView(isFailure ? "xmark.octagon" : qtext(std::string(qevkit::glyph(seat))),
                                               isFailure ? Theme::alert : qevkit::color(seat), 28),
                      0, Qt::AlignCenter);
    column->addWidget(ring, 0, Qt::AlignHCenter);

    // Passing 0 as the line limit lets the title wrap with no cap.
    auto* heading = kitText(title, qevkitui::kitFont(Theme::title), Theme::vantorInk, "seat-empty-title", 0);
    heading->setCentered(true);
    column->addWidget(heading);
    auto* body = kitText(bodyText, qevkitui::kitFont(12.5), Theme::vantorMuted, "seat-empty-body", 0);
    body->setCentered(true);
    // The body wraps within 380 pixels, so a long explanation stays in a narrow centred column.
    body->setMaximumWidth(380);
    // The tooltip shows the raw detail when there is one, and otherwise repeats the body.
    body->setToolTip(qtext(rawDetail.value_or(bodyText)));
    column->addWidget(body, 0, Qt::AlignHCenter);

    const std::string showAll = qevkit::L10n::shared().t("vl.seat.showEverySeat");
    auto* button = new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{});
    button->setContent(
        new qevkitui::VantorLabel(qtext(showAll), qevkit::VantorIcon::findings, qevkit::IconHue::indigo));
    button->setAccessibleText(qtext(showAll));
    button->setObjectName("seat-empty-show-all");
    // The lambda takes ownership of the callback; if it is empty, clicking the button does
    // nothing.
    connect(button, &QAbstractButton::clicked, this, [onShowAll = std::move(onShowAll)] {
        if (onShowAll) onShowAll();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
}

}  // namespace vantorel
