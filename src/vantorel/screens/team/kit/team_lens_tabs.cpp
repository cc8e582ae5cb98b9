/*
 * Draws the lens switcher. TeamLensTabs makes one checkable TeamLensTab per face and keeps
 * selection_ and every tab's checked state in step through setSelection. A click marks the tabs
 * locally first, then reports the lens through select_; the owner may later call setSelection to
 * move the mark. Each tab paints its own plate and focus ring, and recolours its title whenever
 * its check state is set.
 */
#include "vantorel/screens/team/kit/team_lens_tabs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::Theme;

// pane_ lets setSelection match tabs to a lens without rebuilding faces.
TeamLensTab::TeamLensTab(const TeamLensFace& face, QWidget* parent) : QAbstractButton(parent), pane_(face.pane) {
    setObjectName(qevkitui::qtext(face.objectName));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(qevkitui::qtext(face.title));
    setText(qevkitui::qtext(face.title));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    auto* icon = new qevkitui::SymbolView(qevkitui::qtext(face.symbol), qevkit::color(face.hue), 14);
    icon->setObjectName("team-lens-icon");
    row->addWidget(icon, 0, Qt::AlignVCenter);
    title_ = qevkitui::kitText(face.title, qevkitui::kitFont(Theme::label), Theme::vantorMuted, "team-lens-title", 1);
    // Without this the title widget would take presses, and clicks on the words would not reach
    // the button.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Sets the colour for the unchecked start; later setChecked calls arrive through
    // checkStateSet.
    applySelection();
}

// The size is the layout's own: margins plus icon, spacing and title. For example, a 14-point icon
// and a 40-point title give 12 + 14 + 6 + 40 + 12 = 84 wide. The Fixed policy holds the tab there.
QSize TeamLensTab::sizeHint() const { return layout()->sizeHint(); }

// nextCheckState does nothing, so a click never toggles a tab by itself; the check state changes
// only through setChecked, from setSelection or the row's construction.
void TeamLensTab::checkStateSet() { applySelection(); }

void TeamLensTab::applySelection() {
    title_->setColor(isChecked() ? Theme::vantorInk : Theme::vantorMuted);
    update();
}

void TeamLensTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the 1-point stroke on pixels, so it is not clipped at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        QPainterPath plate;
        plate.addRoundedRect(box, 6, 6);
        p.fillPath(plate, qevkitui::tokenColor(Theme::vantorPanelElevated));
        p.setPen(QPen(qevkitui::tokenColor(Theme::vantorBorder), 1));
        p.drawPath(plate);
    }
    // The focus ring is drawn whether or not the tab is chosen, one point further in with a
    // smaller radius, so it sits inside the plate's border.
    if (hasFocus()) {
        p.setPen(QPen(qevkitui::tokenColor(Theme::signal, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    }
}

TeamLensTabs::TeamLensTabs(qevkit::TeamPane selection, std::function<void(qevkit::TeamPane)> select, QWidget* parent)
    : TeamPanel({Theme::vantorPanel, Theme::vantorBorder, 6, false}, parent),
      selection_(selection),
      select_(std::move(select)) {
    setObjectName("team-lens-tabs");
    setAccessibleName(qevkitui::qtext(qevkit::L10n::shared().t("vl.team.teamLens2")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    for (const TeamLensFace& face : teamLensFaces()) {
        auto* tab = new TeamLensTab(face);
        tab->setChecked(face.pane == selection_);
        // The lens is copied so the lambda captures a value rather than the loop's face.
        const qevkit::TeamPane pane = face.pane;
        // A press of the chosen lens chooses it again and changes nothing.
        connect(tab, &QAbstractButton::clicked, this, [this, pane] {
            // The row marks the choice before select_ runs, so the mark is right even when select_
            // is empty.
            setSelection(pane);
            if (select_) select_(pane);
        });
        row->addWidget(tab, 0, Qt::AlignVCenter);
        tabs_.push_back(tab);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TeamLensTabs::setSelection(qevkit::TeamPane pane) {
    selection_ = pane;
    // Every tab is visited; a tab whose state changes recolours through checkStateSet.
    for (TeamLensTab* tab : tabs_) tab->setChecked(tab->pane() == pane);
}

}  // namespace vantorel
