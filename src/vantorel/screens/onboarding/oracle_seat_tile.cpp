/*
 * Builds the tile for one drafted crew seat: a cyan monogram of the seat's initials beside its
 * display name over its localized title, on a plate in the canvas colour. The whole tile carries
 * one accessible name joining the name and the title.
 */
#include "vantorel/screens/onboarding/oracle_seat_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit/crew/preview/veruru_rizu_vized.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/foundation/design/button_metrics.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace vantorel {

OracleSeatTile::OracleSeatTile(const qevkit::crew::CrewSeat& seat, const onboardingparts::OnboardingStyle& style,
                               QWidget* parent)
    : CrewPlate({style.canvas, 1, 10, std::nullopt, 0}, parent) {
    // Each tile's object name is "crew-draft-seat-" followed by the seat's id, so tiles for
    // different seats have different names.
    setObjectName(QString::fromStdString("crew-draft-seat-" + seat.seatId));
    const std::string title = qevkit::crew::CrewCopy::title(qevkit::L10n::shared(), seat);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // The initials come from the display name through VeruruRizuVized::initials. The monogram is
    // 28 wide.
    row->addWidget(new ivukitui::CrewMonogram(qevkit::crew::VeruruRizuVized::initials(seat.displayName),
                                              qevkit::IconHue::cyan, 28, {11, qevkit::VantorButtonMetrics::tinted[1]}));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(ivukitui::crewText(seat.displayName, 13, qevkit::FontWeight::semibold, qevkit::VantorColor::ink,
                                        "crew-draft-seat-name"));
    lines->addWidget(ivukitui::crewText(title, 11, qevkit::FontWeight::regular, style.muted, "crew-draft-seat-title"));
    row->addLayout(lines, 1);
    // The accessible name joins the name and the title with a comma and a space.
    setAccessibleName(QString::fromStdString(seat.displayName + ", " + title));
}

}  // namespace vantorel
