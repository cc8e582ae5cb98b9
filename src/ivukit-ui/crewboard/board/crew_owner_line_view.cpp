/*
 * Builds one finding's owner line as a single row: a 14-point icon, the owner text and, when the
 * face has one, the route text. A refused face swaps the owner mark for the info mark and draws
 * the owner text regular and muted instead of semibold in ink. Colours come from the palette of
 * the given host, and a copy of the face is kept for face().
 */
#include "ivukit-ui/crewboard/board/crew_owner_line_view.h"

#include <QHBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit-ui/kit/vantor_icon_view.h"

namespace ivukitui {

CrewOwnerLineView::CrewOwnerLineView(const ivukit::CrewOwnerLineFace& face, ivukit::CrewBoardHost host, QWidget* parent)
    : QWidget(parent), face_(face) {
    setObjectName("crew-board-owner-line");
    const ivukit::CrewPalette palette = ivukit::CrewPalette::of(host);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new qevkitui::VantorIconView(face.refused ? qevkit::VantorIcon::info : qevkit::VantorIcon::owner,
                                                qevkit::IconHue::cyan, 14));
    row->addWidget(crewText(face.owner, 12, face.refused ? qevkit::FontWeight::regular : qevkit::FontWeight::semibold,
                            face.refused ? palette.muted : palette.ink, "crew-board-owner-line-owner"));
    // With a route, the route text takes the spare width; without one, a stretch takes it, so the
    // icon and owner text stay at the left.
    if (face.route)
        row->addWidget(
            crewText(*face.route, 11, qevkit::FontWeight::regular, palette.muted, "crew-board-owner-line-route"), 1);
    else
        row->addStretch(1);
    // The accessible name is the owner alone or "owner, route"; owner "A" with route "B" reads "A,
    // B".
    setAccessibleName(QString::fromStdString(face.owner + (face.route ? ", " + *face.route : std::string())));
}

}  // namespace ivukitui
