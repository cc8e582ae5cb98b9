/*
 * Shows a record's four seat runs in two sizes: a strip of equal-width cells, each with glyph,
 * name, status text and a help tooltip, and a compact row with a glyph and short mark per seat.
 * Both take their colour from statusColor, which puts a failed run in alert colour, a run that did
 * not happen in muted, and any other run in the seat's own colour.
 */
#include "vantorel/screens/reviewcards/seat_run_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/seats/seat_run_copy.h"
#include "vantorel/screens/reviewcards/card_parts.h"

namespace vantorel {

using namespace cards;
using qevkit::Theme;

namespace {

// Failure is tested before didRun, so a run that both failed and did not run reads as a failure.
qevkit::ColorToken statusColor(const qevkit::SeatRun& run) {
    if (run.state.isFailure()) return Theme::alert;
    if (!run.state.didRun()) return Theme::vantorMuted;
    return qevkit::color(run.seat);
}

}  // namespace

// Each cell is added with stretch 1, so the four cells split the width evenly, in array order.
// Each cell is named "seat-run-" plus the seat's member key.
CardSeatRunStrip::CardSeatRunStrip(const std::array<qevkit::SeatRun, 4>& runs, QWidget* parent) : QWidget(parent) {
    setObjectName("findings-seat-run-strip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const auto& run : runs) {
        const auto status = qevkit::SeatRunCopy::status(run);
        auto* cell = new Plate({.fill = Theme::vantorPanel, .border = Theme::vantorBorder, .radius = 8});
        cell->setObjectName(q("seat-run-" + std::string(qevkit::memberKey(run.seat))));
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(8, 6, 8, 6);
        column->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->setSpacing(4);
        head->addWidget(new qevkitui::SymbolView(q(std::string(qevkit::glyph(run.seat))), qevkit::color(run.seat), 11));
        head->addWidget(text(std::string(qevkit::displayName(run.seat)),
                             qevkitui::kitFont(11, qevkit::FontWeight::semibold), qevkit::color(run.seat),
                             "seat-name"));
        head->addStretch(1);
        column->addLayout(head);
        column->addWidget(text(status.text, qevkitui::kitFont(Theme::monoSmall), statusColor(run), "seat-status", 2));
        // The tooltip carries status.help, and the accessible name is the display name plus the
        // status text.
        cell->setToolTip(q(status.help));
        cell->setAccessibleName(q(std::string(qevkit::displayName(run.seat)) + ": " + status.text));
        row->addWidget(cell, 1);
    }
}

// The compact row has no tooltips. Its accessible name joins every seat's display name and mark
// into one string, with "; " after each seat, including the last.
CardSeatRunMini::CardSeatRunMini(const std::array<qevkit::SeatRun, 4>& runs, QWidget* parent) : QWidget(parent) {
    setObjectName("seat-run-mini");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QString spoken;
    for (const auto& run : runs) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        // Here the glyph takes the status colour, not the seat colour as in the strip.
        pair->addWidget(new qevkitui::SymbolView(q(std::string(qevkit::glyph(run.seat))), statusColor(run), 10));
        const std::string mark = qevkit::SeatRunCopy::mini(run);
        pair->addWidget(text(mark, qevkitui::kitFont(Theme::monoSmall), statusColor(run), "seat-mark"));
        row->addLayout(pair);
        spoken += q(std::string(qevkit::displayName(run.seat)) + " " + mark + "; ");
    }
    setAccessibleName(spoken);
}

}  // namespace vantorel
