/*
 * Builds one seat's finding card from a Parts bundle: a seat-coloured bar down the left, then a
 * plate with a header row (severity badge, title, seat name), an optional file:line place with an
 * open button, the detail, an optional owner line, a row of verdict buttons and the host's action
 * row. The callbacks capture `this` and read parts_ when they run, so they use the stored copy for
 * the card's whole life. A click never leaves a verdict button toggled; the checked button changes
 * only when a card is built with a different current verdict.
 */
#include "vantorel/screens/reviewcards/seat_finding_card_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/findings/cards/review_card_face.h"
#include "qevkit/findings/cards/seat_scorecard_copy.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"
#include "vantorel/screens/reviewcards/card_parts.h"

namespace vantorel {

using namespace cards;
using qevkit::Theme;

namespace {

// One checkable flat pill per verdict kind, named "verdict-" plus the kind's raw value in lower
// case; the current kind starts checked and is drawn semibold.
QPushButton* verdictButton(qevkit::QevSeatVerdictKind kind, bool current, std::function<void()> action) {
    auto* button = new QPushButton(q(qevkit::label(kind)));
    QString name = q(std::string(qevkit::rawValue(kind))).toLower();
    button->setObjectName("verdict-" + name);
    button->setCheckable(true);
    button->setChecked(current);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(qevkitui::kitFont(11, current ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular));
    followAppearance(button, [button, kind, current] {
        const QColor color = qevkitui::tokenColor(qevkit::QevSeatScorecardCopy::kindColor(kind));
        // Keeps the kind colour's red, green and blue and replaces only alpha: the current kind
        // gets border alpha 200 and fill alpha 40, other kinds border 70 (about 27%) and a fully
        // transparent fill.
        auto tint = [&](int alpha) {
            return QColor(color.red(), color.green(), color.blue(), alpha).name(QColor::HexArgb);
        };
        button->setStyleSheet(QString("QPushButton { color: %1; border: 1px solid %2; border-radius: 9px; "
                                      "padding: 1px 8px; background: %3; }")
                                  .arg(color.name(QColor::HexArgb), tint(current ? 200 : 70), tint(current ? 40 : 0)));
    });
    // Qt toggles a checkable button before emitting clicked, so the handler sets the state back to
    // `current`; clicking the current kind does nothing, and only another kind runs the action.
    QObject::connect(button, &QPushButton::clicked, button, [button, current, action = std::move(action)] {
        // The current verdict stays as it is; a changed mind is a new one.
        button->setChecked(current);
        if (!current && action) action();
    });
    return button;
}

}  // namespace

// parts is moved into parts_ in the initializer, so the references below and the lambdas that
// capture `this` all point at the stored copy. finding.item is dereferenced without a check and
// must be set.
SeatFindingCardView::SeatFindingCardView(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    const qevkit::SeatFinding& finding = parts_.finding;
    const qevkit::QevFindingItem& item = *finding.item;
    setObjectName("seat-finding-card");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setProperty("findingId", q(finding.id()));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new Bar(qevkit::color(finding.seat), 3));
    auto* plate = new Plate({.fill = Theme::vantorPanel, .border = Theme::vantorBorder, .radius = 6});
    auto* column = new QVBoxLayout(plate);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(new qevkitui::Badge(q(item.severity), qevkit::ReviewCardRules::sevColor(item.severity)), 0,
                   Qt::AlignTop);
    // displayTitle gets the current locale as its raw string; the accessible name at the end uses
    // item.title instead.
    const std::string locale(qevkit::rawValue(qevkit::L10n::shared().locale()));
    top->addWidget(text(item.displayTitle(locale), qevkitui::kitFont(12, qevkit::FontWeight::semibold),
                        Theme::vantorInk, "finding-title", 2),
                   1);
    top->addWidget(text(std::string(qevkit::displayName(finding.seat)), qevkitui::kitFont(Theme::monoSmall),
                        qevkit::color(finding.seat), "finding-seat"),
                   0, Qt::AlignTop);
    column->addLayout(top);

    if (item.file && !item.file->empty()) {
        auto* place = new QHBoxLayout;
        place->setSpacing(6);
        std::string where = *item.file;
        if (item.line) where += ":" + std::to_string(*item.line);
        place->addWidget(text(where, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "finding-place"), 1);
        // The open button appears only when the host supplied onOpenFile.
        if (parts_.onOpenFile) {
            auto* open =
                new qevkitui::VantorIconButton(q(qevkit::L10n::shared().t("vl.qev.open")), qevkit::VantorIcon::open,
                                               qevkit::IconHue::indigo, false, [this] { parts_.onOpenFile(); });
            open->setObjectName("finding-open");
            place->addWidget(open);
        }
        column->addLayout(place);
    }
    if (!item.detail.empty())
        column->addWidget(text(item.detail, qevkitui::kitFont(11), Theme::vantorMuted, "finding-detail", 3));
    // Joins owner, route and caveat with " · ", skipping whichever is absent. A refused owner is
    // drawn in beacon colour instead of muted.
    if (parts_.owner) {
        const auto& owner = *parts_.owner;
        std::string line = owner.owner;
        if (owner.route) line += " · " + *owner.route;
        if (owner.caveat) line += " · " + *owner.caveat;
        column->addWidget(text(line, qevkitui::kitFont(Theme::monoSmall),
                               owner.refused ? Theme::beacon : Theme::vantorMuted, "finding-owner"));
    }

    auto* verdicts = new QHBoxLayout;
    verdicts->setSpacing(4);
    // A reason for unavailable verdicts appears before the buttons, and the buttons are still
    // added after it.
    if (parts_.verdict.unavailable)
        verdicts->addWidget(
            text(*parts_.verdict.unavailable, qevkitui::kitFont(10), Theme::alert, "verdict-unavailable", 2), 1);
    // Recording stays offered while the store has failed: the next write may succeed.
    for (auto kind : qevkit::kAllSeatVerdictKinds)
        verdicts->addWidget(verdictButton(kind, parts_.verdict.current == kind, [this, kind] {
            // record is checked at click time, so without it the buttons stay inert.
            if (parts_.verdict.record) parts_.verdict.record(kind);
        }));
    verdicts->addStretch(1);
    column->addLayout(verdicts);
    if (parts_.actions) {
        // An action row that already has an object name keeps it; only an unnamed row is called
        // "finding-actions". Adding it to the layout reparents it into the plate.
        parts_.actions->setObjectName(parts_.actions->objectName().isEmpty() ? "finding-actions"
                                                                             : parts_.actions->objectName());
        column->addWidget(parts_.actions);
    }
    outer->addWidget(plate, 1);
    setAccessibleName(q(item.severity + " " + item.title));
}

}  // namespace vantorel
