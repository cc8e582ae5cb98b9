/*
 * Builds the cards above the crew board: a lead row of three equal-width cards (the assistant's
 * orb on a night plate, the oracle card and the review panel card), and the meet hero shown while
 * no crew is drafted. Every lead card lays out its icon and two lines through leadIconAndLines,
 * which installs that layout straight onto the card it is given. The widgets are built once from
 * the face values passed in and keep no link to the model, so showing new values means building
 * new widgets. The meet hero only passes its callback on to its primary button.
 */
#include "ivukit-ui/crewboard/board/crew_lead_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/crewboard/faces/crew_review_panel_face.h"
#include "qevkit-ui/kit/vantor_icon_view.h"

namespace ivukitui {

namespace {

// An icon beside a title and a wrapping line, 12 points apart.
QHBoxLayout* leadIconAndLines(QWidget* owner, QWidget* icon, const std::string& title, const std::string& line,
                              qevkit::ColorToken titleInk, qevkit::ColorToken lineInk, double titlePoints = 13) {
    // Giving the layout its owner as parent makes it the owner's top-level layout, so the helper
    // must be called once per card, on a widget that has no layout yet.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    // Centred vertically, the icon stays level with the text column however many lines the text
    // wraps to.
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(crewText(title, titlePoints, qevkit::FontWeight::semibold, titleInk, "crew-board-lead-title", 0));
    lines->addWidget(crewText(line, 12, qevkit::FontWeight::regular, lineInk, "crew-board-lead-line", 0));
    // Stretch 1 hands the text column all spare width, so the lines wrap against the card's width
    // while the icon keeps its size.
    row->addLayout(lines, 1);
    return row;
}

}  // namespace

// Uses the same plate settings as the review panel card and the meet card, so the cards in one row
// match.
CrewLeadCard::CrewLeadCard(qevkit::VantorIcon icon, qevkit::IconHue hue, const std::string& title,
                           const std::string& line, const ivukit::CrewPalette& palette, QWidget* parent)
    : CrewPlate({palette.card, 1, 14, palette.line, 1}, parent) {
    leadIconAndLines(this, new qevkitui::VantorIconView(icon, hue, 32), title, line, palette.ink, palette.muted);
    // Expanding both ways lets the card take its share of the row's width and stretch to the
    // height of the tallest card beside it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CrewReviewPanelCard::CrewReviewPanelCard(const ivukit::CrewPalette& palette, QWidget* parent)
    : CrewPlate({palette.card, 1, 14, palette.line, 1}, parent) {
    setObjectName("crew-board-review-panel");
    // The panel builds its own face from make() instead of taking one from the board face, so its
    // words do not depend on the crew being shown.
    const ivukit::CrewReviewPanelFace face = ivukit::CrewReviewPanelFace::make();
    leadIconAndLines(this, new qevkitui::VantorIconView(qevkit::VantorIcon::review, qevkit::IconHue::indigo, 32),
                     face.title, face.line, palette.ink, palette.muted);
    // Title and line are joined with one space, so a screen reader reads the card as one phrase;
    // title "A" and line "B" give "A B".
    setAccessibleName(QString::fromStdString(face.title + " " + face.line));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CrewLeadRow::CrewLeadRow(const ivukit::CrewLeadFace& lead, const ivukit::CrewPalette& palette,
                         qevkit::HonestState::Kind fleetState, QWidget* parent)
    : QWidget(parent), fleetState_(fleetState) {
    setObjectName("crew-board-lead-row");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The assistant's plate takes the palette's static night colour, not the host's card colour,
    // so it looks the same under every host.
    auto* ivu = new CrewPlate({ivukit::CrewPalette::night, 1, 14, std::nullopt, 0});
    ivu->setObjectName("crew-board-lead-ivu");
    // Leaves room for the 32-point orb plus the helper's 16-point margins above and below, which
    // come to 64, with some spare.
    ivu->setMinimumHeight(72);
    auto* orb = new IvuOrbView(32);
    orb->setSurface(ivukit::IvuOrbSurface::night);
    orb->setState(fleetState);
    // Fixing the orb at its hint keeps the row from stretching or squeezing it.
    orb->setFixedSize(orb->sizeHint());
    // The on-night ink pair keeps both lines readable on the dark plate.
    leadIconAndLines(ivu, orb, lead.ivuTitle, lead.ivuLine, ivukit::CrewPalette::onNight,
                     ivukit::CrewPalette::onNightMuted);
    ivu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* oracle = new CrewLeadCard(qevkit::VantorIcon::oracle, qevkit::IconHue::violet, lead.oracleName,
                                    lead.oracleLine, palette);
    oracle->setObjectName("crew-board-lead-oracle");
    // Equal stretch factors of 1 on all three cards split the row's width into three even shares.
    row->addWidget(ivu, 1);
    row->addWidget(oracle, 1);
    row->addWidget(new CrewReviewPanelCard(palette), 1);
    // As tall as the tallest card's wrapped lines at the width given; a cap
    // at the size hint (lines unwrapped) would cut them when narrow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Stacks the meet card (icon, title, lede, then the primary button and trust note) above an
// optional kept-file row and the no-crew row.
CrewMeetHero::CrewMeetHero(const ivukit::CrewMeetFace& meet, const ivukit::CrewPalette& palette,
                           std::function<void()> meetOracle, QWidget* parent)
    : QWidget(parent) {
    setObjectName("crew-board-meet-hero");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* card = new CrewPlate({palette.card, 1, 14, palette.line, 1});
    card->setObjectName("crew-board-meet-card");
    auto* row = new QHBoxLayout(card);
    // Margins of 28 make this card roomier than the lead cards, whose margins are 16.
    row->setContentsMargins(28, 28, 28, 28);
    row->setSpacing(20);
    row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::crew, qevkit::IconHue::cyan, 56), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(crewText(meet.title, 22, qevkit::FontWeight::semibold, palette.ink, "crew-board-meet-title", 0));
    texts->addWidget(crewText(meet.lede, 13, qevkit::FontWeight::regular, palette.muted, "crew-board-meet-lede", 0));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    // The callback is moved into the button, so the button is the only thing in the hero that can
    // call it.
    actions->addWidget(crewButton(qevkitui::VantorButtonKind::primary(), meet.action, qevkit::VantorIcon::oracle,
                                  qevkit::IconHue::violet, "crew-board-meet-action", std::move(meetOracle)));
    auto* trust = new QHBoxLayout;
    trust->setSpacing(4);
    trust->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::trust, qevkit::IconHue::orchid, 14));
    trust->addWidget(crewText(meet.trust, 11, qevkit::FontWeight::regular, palette.muted, "crew-board-meet-trust"));
    actions->addLayout(trust);
    // The trailing stretch keeps the button and the trust note packed to the left.
    actions->addStretch(1);
    texts->addLayout(actions);
    row->addLayout(texts, 1);
    column->addWidget(card);

    // The kept row is added only when the face carries keptAs; the no-crew row that follows is
    // always added.
    if (meet.keptAs) {
        auto* kept = new CrewInfoRow(*meet.keptAs, palette);
        kept->setObjectName("crew-board-meet-kept-as");
        column->addWidget(kept);
    }
    auto* noCrew = new CrewInfoRow(meet.noCrew, palette);
    noCrew->setObjectName("crew-board-meet-no-crew");
    column->addWidget(noCrew);
}

}  // namespace ivukitui
