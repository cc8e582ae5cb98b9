/*
 * Builds the lens shown while this computer is not enrolled. It turns a face (made from the board
 * by teamUnenrolledFace) into a facts card, which holds the Check cloud button and an optional
 * badge, and a capabilities card. The constructor builds everything once through rebuild().
 * setBoard compares each new face with the kept face_. When sameUnenrolledCards fails it rebuilds
 * the whole cards_ widget; otherwise it patches the title, the fact values, the check button and
 * the badge in place. rebuild stores the widget pointers that the patch path writes through, so
 * those pointers are valid only for the current cards_.
 */
#include "vantorel/screens/team/unenrolled/team_unenrolled_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/kit/team_lens_column.h"
#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Regular weight unless a caller asks for another.
QFont unenrolledSystemFont(double points, qevkit::FontWeight weight = qevkit::FontWeight::regular) {
    return qevkitui::kitFont(points, weight);
}

QWidget* unenrolledDivider() {
    // A panel held to 1 pixel high, drawn as a thin rule between the intro and the facts.
    auto* line = new TeamPanel({Theme::vantorBorder, std::nullopt, 0, false, 0.4});
    line->setFixedHeight(1);
    return line;
}

// Appends each value text to `values` in build order, so factValues_[i] belongs to face_.facts[i].
// setBoard relies on that pairing when it patches values by index.
QWidget* unenrolledFactRow(const qevkit::TeamLocalFact& fact, std::vector<qevkitui::KitText*>& values) {
    auto* row = new QWidget;
    row->setObjectName(qevkitui::qtext("team-unenrolled-fact-" + fact.label));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* label = teamText(fact.label, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
    // A fixed label width lines the values up in one column across all fact rows.
    label->setFixedWidth(150);
    line->addWidget(label, 0, Qt::AlignTop);
    auto* value = teamText(fact.value, unenrolledSystemFont(11.5), Theme::vantorInk, "team-unenrolled-fact-value");
    // Lets the user select, and so copy, a fact's value.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(value, 1, Qt::AlignTop);
    values.push_back(value);
    return row;
}

// The accessible name joins title and detail, e.g. "Title, Detail", so a screen reader hears both
// as one row.
QWidget* unenrolledCapabilityRow(const qevkit::TeamCapability& capability) {
    auto* row = new QWidget;
    row->setObjectName(qevkitui::qtext("team-unenrolled-capability-" + capability.title));
    row->setAccessibleName(qevkitui::qtext(capability.title + ", " + capability.detail));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* icon = new qevkitui::SymbolView(qevkitui::qtext(capability.icon), Theme::signal, 12);
    // Fixed icon width keeps the titles of every row at the same x position.
    icon->setFixedWidth(18);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(
        teamText(capability.title, unenrolledSystemFont(12, qevkit::FontWeight::semibold), Theme::vantorInk, "", 1));
    words->addWidget(teamText(capability.detail, unenrolledSystemFont(11), Theme::vantorMuted));
    line->addLayout(words, 1);
    return row;
}

}  // namespace

TeamUnenrolledPane::TeamUnenrolledPane(const qevkit::TeamBoardState& board, std::function<void()> checkCloud,
                                       QWidget* parent)
    : QWidget(parent), checkCloud_(std::move(checkCloud)), face_(teamUnenrolledFace(board)) {
    setObjectName("team-unenrolled");
    // The scroll column is made once; each rebuild inserts the new cards at index 0 of it.
    column_ = teamLensColumn(this, "team-unenrolled-scroll");
    rebuild();
}

// A check or a read of the keyring only changes a few words and the badge:
// those change in place, as cards made anew on screen cost the lens a full
// layout and paint.
void TeamUnenrolledPane::setBoard(const qevkit::TeamBoardState& board) {
    TeamUnenrolledFace face = teamUnenrolledFace(board);
    // An unchanged face needs no work at all.
    if (face == face_) return;
    // The patch path below indexes before.facts and factValues_ by the new fact count, so it runs
    // only when sameUnenrolledCards holds; any other change rebuilds.
    if (!sameUnenrolledCards(face, face_)) {
        face_ = std::move(face);
        rebuild();
        return;
    }
    // Installs the new face and keeps the old one as `before`, so each field is compared and only
    // changed texts are set.
    const TeamUnenrolledFace before = std::exchange(face_, std::move(face));
    if (face_.title != before.title) title_->setText(qevkitui::qtext(face_.title));
    for (std::size_t i = 0; i < face_.facts.size(); ++i)
        if (face_.facts[i].value != before.facts[i].value)
            factValues_[i]->setText(qevkitui::qtext(face_.facts[i].value));
    // The check title, the button's enabled state and the badge are handled together.
    showCheck(before);
}

void TeamUnenrolledPane::showCheck(const TeamUnenrolledFace& before) {
    if (face_.checkTitle != before.checkTitle) {
        const QString title = qevkitui::qtext(face_.checkTitle);
        // checkLabel_ is null when the button's content is not a VantorLabel, so the visible title
        // is set only when present; the accessible text is always set.
        if (checkLabel_) checkLabel_->titleText()->setText(title);
        check_->setAccessibleText(title);
    }
    // Set unconditionally, so a probe that starts or ends always reaches the button.
    check_->setEnabled(face_.checkEnabled);
    if (face_.badge != before.badge || face_.reachable != before.reachable) {
        // The badge is replaced rather than edited. If face_.badge became empty, the old badge is
        // retired and placeBadge adds none.
        retireTeamWidget(badge_);
        badge_ = nullptr;
        placeBadge();
    }
}

void TeamUnenrolledPane::placeBadge() {
    // No badge text means no badge widget; badge_ stays null.
    if (!face_.badge) return;
    badge_ = new qevkitui::Badge(qevkitui::qtext(*face_.badge), face_.reachable ? Theme::signal : Theme::beacon);
    badge_->setObjectName("team-reachability");
    // Index 1 is just after the check button and before the stretch that rebuild adds, so the
    // badge sits next to the button.
    checkRow_->insertWidget(1, badge_, 0, Qt::AlignVCenter);
}

void TeamUnenrolledPane::rebuild() {
    // factValues_ and badge_ pointed into the retired cards, so both are reset before new widgets
    // are made.
    retireTeamWidget(cards_);
    factValues_.clear();
    badge_ = nullptr;
    cards_ = new QWidget;
    auto* cards = new QVBoxLayout(cards_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);

    auto* facts = new QWidget;
    auto* factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(0, 0, 0, 0);
    factRows->setSpacing(12);
    factRows->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(face_.factsOverline)));
    title_ = teamText(face_.title, qevkitui::kitFont(Theme::title), Theme::vantorInk, "team-unenrolled-title");
    factRows->addWidget(title_);
    factRows->addWidget(teamText(face_.intro, unenrolledSystemFont(12), Theme::vantorMuted));
    factRows->addWidget(unenrolledDivider());
    for (const qevkit::TeamLocalFact& fact : face_.facts) factRows->addWidget(unenrolledFactRow(fact, factValues_));
    checkRow_ = new QHBoxLayout;
    checkRow_->setSpacing(8);
    check_ = teamButton(qevkitui::VantorQuietButtonStyle{}, face_.checkTitle, qevkit::VantorIcon::refresh,
                        qevkit::IconHue::magenta, "team-check-cloud", [this] {
                            // Re-reads face_.checkEnabled at click time, so a click that lands
                            // after setBoard disabled the check runs nothing. A null checkCloud_
                            // is ignored.
                            if (face_.checkEnabled && checkCloud_) checkCloud_();
                        });
    check_->setEnabled(face_.checkEnabled);
    // qobject_cast yields null if the button's content is some other type; showCheck guards for
    // that.
    checkLabel_ = qobject_cast<qevkitui::VantorLabel*>(check_->content());
    checkRow_->addWidget(check_);
    checkRow_->addStretch(1);
    // Needs checkRow_ to already hold the button and the stretch, because the badge is inserted at
    // index 1.
    placeBadge();
    factRows->addLayout(checkRow_);
    auto* factsCard = new qevkitui::VantorCard(12, facts);
    factsCard->setObjectName("team-unenrolled-facts");
    cards->addWidget(factsCard);

    auto* capabilities = new QWidget;
    auto* capabilityRows = new QVBoxLayout(capabilities);
    capabilityRows->setContentsMargins(0, 0, 0, 0);
    capabilityRows->setSpacing(12);
    capabilityRows->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(face_.capabilitiesOverline)));
    for (const qevkit::TeamCapability& capability : face_.capabilities)
        capabilityRows->addWidget(unenrolledCapabilityRow(capability));
    capabilityRows->addWidget(
        teamText(face_.privacyNote, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "team-unenrolled-note"));
    auto* capabilitiesCard = new qevkitui::VantorCard(12, capabilities);
    capabilitiesCard->setObjectName("team-unenrolled-capabilities");
    cards->addWidget(capabilitiesCard);
    // Index 0 puts the cards above anything else teamLensColumn placed in the column.
    column_->insertWidget(0, cards_);
}

}  // namespace vantorel
