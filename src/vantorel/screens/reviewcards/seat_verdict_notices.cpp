/*
 * Builds the verdicts area of a review card. seatVerdictsBlock asks the notice copy to choose from
 * the store error and the count of unreadable verdicts, then stacks the matching notice, the
 * scorecard strip, or both. The unavailable notice shows a title and a body derived from the
 * reason on an alert plate. The partial notice shows only the reason on a beacon plate. Both put
 * their text in selectable labels so it can be copied.
 */
#include "vantorel/screens/reviewcards/seat_verdict_notices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/findings/cards/seat_scorecard_copy.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/reviewcards/card_parts.h"
#include "vantorel/screens/reviewcards/seat_scorecard_strip.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// A sentence that wraps onto every line it needs and can be selected and copied.
QLabel* selectable(const std::string& value, qevkit::ColorToken color, const char* name) {
    auto* label = new QLabel(cards::qtext(value));
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text stops Qt from treating a reason that contains markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(qevkitui::kitFont(11));
    // The colour goes into the WindowText palette role inside the followAppearance callback,
    // rather than into a style sheet.
    cards::followAppearance(label, [label, color] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qevkitui::tokenColor(color));
        label->setPalette(palette);
    });
    return label;
}

}  // namespace

QevSeatVerdictUnavailableNotice::QevSeatVerdictUnavailableNotice(const std::string& reason, QWidget* parent)
    : QWidget(parent) {
    setObjectName("findings-seat-verdicts-unavailable");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The alert plate is filled at 10% opacity with a 35% border, and the triangle icon stays
    // aligned to the top when the body wraps.
    auto* plate = new seats::Plate(
        {.fill = Theme::alert, .fillOpacity = 0.1, .border = Theme::alert, .borderOpacity = 0.35, .radius = 8});
    auto* line = new QHBoxLayout(plate);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(8);
    line->addWidget(new qevkitui::SymbolView("exclamationmark.triangle.fill", Theme::alert, 13), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    const std::string title = qevkit::L10n::shared().t("vl.qev.yourVerdictsCouldNotBe");
    const std::string body = qevkit::QevSeatVerdictNoticeCopy::unavailableBody(reason);
    column->addWidget(cards::kitText(title, qevkitui::kitFont(Theme::label), Theme::vantorInk, "verdicts-title"));
    column->addWidget(selectable(body, Theme::vantorMuted, "verdicts-body"));
    column->addStretch(1);
    line->addLayout(column, 1);
    outer->addWidget(plate);
    // Screen readers hear the title and body as one sentence, joined by ". ".
    setAccessibleName(cards::qtext(title + ". " + body));
}

QevSeatVerdictPartialNotice::QevSeatVerdictPartialNotice(const std::string& reason, QWidget* parent) : QWidget(parent) {
    setObjectName("findings-seat-verdicts-partial");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Unlike the unavailable notice, this plate is given no border.
    auto* plate = new seats::Plate({.fill = Theme::beacon, .fillOpacity = 0.1, .radius = 8});
    auto* line = new QHBoxLayout(plate);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(8);
    line->addWidget(new qevkitui::SymbolView("exclamationmark.circle", Theme::beacon, 13), 0, Qt::AlignTop);
    line->addWidget(selectable(reason, Theme::vantorMuted, "verdicts-partial-text"), 1);
    outer->addWidget(plate);
    setAccessibleName(cards::qtext(reason));
}

QWidget* seatVerdictsBlock(const std::vector<qevkit::QevSeatScore>& scores,
                           const std::optional<std::string>& storeError, std::int64_t unreadable) {
    using Kind = qevkit::QevSeatVerdictNoticeCopy::Choice::Kind;
    const auto choice = qevkit::QevSeatVerdictNoticeCopy::choose(storeError, unreadable);
    // The block is created without a parent; it belongs to whatever layout or widget the caller
    // adds it to.
    auto* block = new QWidget;
    block->setObjectName("seat-verdicts");
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The unavailable case shows no strip and leaves scores unused. The partial case builds the
    // strip with trailComplete false, and the plain strip case passes true.
    switch (choice.kind) {
        case Kind::unavailable: column->addWidget(new QevSeatVerdictUnavailableNotice(choice.reason)); break;
        case Kind::partial:
            column->addWidget(new QevSeatVerdictPartialNotice(choice.reason));
            column->addWidget(new QevSeatScorecardStrip(scores, false));
            break;
        case Kind::strip: column->addWidget(new QevSeatScorecardStrip(scores, true)); break;
    }
    return block;
}

}  // namespace vantorel
