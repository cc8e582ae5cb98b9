/*
 * Builds the card for one finding in the seat view. The constructor first reloads the finding's
 * long texts through takeFindingBodies. It then stacks the seat header, the severity and title,
 * the file row with an open button, an optional owner line, the detail, a note when bodies are
 * missing, the disproof, the evidence that can be folded, an optional action row and the verdict
 * row. The environment's callbacks supply the owner line and the action row, and either can return
 * null to leave its part out. After the card is built, openFile and setShowEvidence change it, and
 * paintEvent draws the rounded panel and the seat stripe in the 4 pixels reserved at the left.
 */
#include "vantorel/screens/seats/seat_finding_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/seatviews/seat_finding_copy.h"
#include "vantorel/screens/seats/finding_badges_view.h"
#include "vantorel/screens/seats/seat_paint.h"
#include "vantorel/screens/seats/seat_verdict_row.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

namespace {

// Makes a borderless, left-aligned button in the given colour that looks like a text link and
// keeps its natural size.
QPushButton* flatButton(const std::string& title, qevkit::ColorToken color, const char* name) {
    auto* button = new QPushButton(qtext(title));
    button->setObjectName(name);
    button->setFlat(true);
    button->setFont(qevkitui::kitFont(10, qevkit::FontWeight::medium));
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(color));
    button->setPalette(palette);
    button->setStyleSheet("QPushButton { border: none; text-align: left; padding: 1px 0; }");
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A card shows the finding's long texts, which a cached review may have
// left out: they are read again from the record once, here. What stands in
// their place when the record cannot give them.
std::optional<std::string> takeFindingBodies(SeatFindingCard::Inputs& in) {
    using qevkit::QevFindingBodies::Reading;
    // A changed or unreadable record gives a notice to show instead of the bodies. A record read
    // as kept returns nothing and leaves the inputs unchanged.
    auto whole = qevkit::QevFindingBodies::whole(in.finding.review);
    if (whole.reading == Reading::changed) return L10n::shared().t("vl.seat.bodiesChanged");
    if (whole.reading == Reading::unreadable) return L10n::shared().t("vl.seat.bodiesUnreadable");
    if (whole.reading == Reading::kept) return std::nullopt;
    // Otherwise the matching item is looked up at the same place in the newly read review; if
    // there is no match, the cached finding stays and no notice is shown.
    const auto* item = qevkit::QevFindingBodies::samePlace(*in.finding.review, in.finding.item, *whole.review);
    if (!item) return std::nullopt;
    // The review is replaced only when it is the same record, so the action row then uses the
    // fresh copy. This reads whole.review, so it must come before the move below.
    if (in.review && in.review->id == whole.review->id) in.review = whole.review;
    // The item is found inside *whole.review, and the review then moves into the finding, which
    // keeps that item's owner attached to it.
    in.finding.item = item;
    in.finding.review = std::move(whole.review);
    return std::nullopt;
}

}  // namespace

SeatFindingCard::SeatFindingCard(Inputs inputs, const SeatCardEnvironment& environment, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    // This has to run first, because every line below reads inputs_.finding.item, which this call
    // may replace.
    const std::optional<std::string> bodiesMissing = takeFindingBodies(inputs_);
    const qevkit::ReviewSeat seat = inputs_.finding.seat;
    const qevkit::QevFindingItem& item = *inputs_.finding.item;
    const qevkit::ColorToken seatColor = qevkit::color(seat);
    const std::string seatName(qevkit::displayName(seat));
    setObjectName(qtext("findings-seat-card-" + std::string(rawValue(seat))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // These 4 pixels match the stripe that paintEvent fills, so no content covers it.
    outer->addSpacing(4);  // the seat's stripe, painted with the card
    auto* column = new QVBoxLayout;
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    outer->addLayout(column, 1);

    // Header: who found it, and where it comes from.
    auto* header = new QWidget;
    header->setObjectName("seat-card-header");
    header->setAccessibleName(qtext(qevkit::SeatFindingCopy::headerLabel(seat, inputs_.context)));
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(5);
    head->addWidget(new qevkitui::SymbolView(qtext(std::string(qevkit::glyph(seat))), seatColor, 12));
    head->addWidget(kitText(seatName, qevkitui::kitFont(11, qevkit::FontWeight::semibold), seatColor));
    auto* role = kitText(qevkit::role(seat), qevkitui::kitFont(10), Theme::vantorMuted, "seat-card-role");
    role->setToolTip(qtext(qevkit::role(seat)));
    // The role takes the extra width (stretch 1) and the context keeps its natural width at the
    // end.
    head->addWidget(role, 1);
    head->addSpacing(4);
    if (inputs_.context) {
        auto* context =
            kitText(*inputs_.context, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "seat-card-context");
        context->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        head->addWidget(context);
    }
    column->addWidget(header);

    // Severity and title.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // Aligning the tag to the top keeps it beside the first line when the title wraps to its limit
    // of 3 lines.
    titleRow->addWidget(makeSeatSeverityTag(item.severity), 0, Qt::AlignTop);
    titleRow->addWidget(
        kitText(item.displayTitle(L10n::shared().locale()), qevkitui::kitFont(12, qevkit::FontWeight::semibold),
                Theme::vantorInk, "seat-card-title", 3),
        1);
    column->addLayout(titleRow);

    // The file row appears only when the copy gives a file text, and the open button only when the
    // host can open files.
    if (auto file = qevkit::SeatFindingCopy::fileText(item)) {
        auto* place = new QHBoxLayout;
        place->setSpacing(6);
        place->addWidget(kitText(*file, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "seat-card-file"), 1);
        if (inputs_.onOpenFile) {
            auto* open = new qevkitui::VantorIconButton(qtext(qevkit::SeatFindingCopy::openFileLabel(*item.file)),
                                                        qevkit::VantorIcon::open, qevkit::IconHue::indigo, false,
                                                        [this] { openFile(); });
            open->setObjectName("seat-card-open");
            place->addWidget(open);
        }
        column->addLayout(place);
        if (inputs_.onOpenFile) {
            // Said where it was pressed, until the next press.
            openFailed_ = kitText({}, qevkitui::kitFont(11), Theme::beacon, "seat-card-open-failed", 0);
            // Hidden until a press reports a failure; it exists only with a file row and an open
            // callback.
            openFailed_->hide();
            column->addWidget(openFailed_);
        }
    }
    // The owner line callback may return null, and then nothing is added.
    if (environment.ownerLine)
        if (QWidget* owner = environment.ownerLine(inputs_.finding)) column->addWidget(owner);
    if (!item.detail.empty()) {
        // The detail is limited to 4 lines; setShowEvidence lifts this limit while the evidence is
        // open.
        detail_ = kitText(item.detail, qevkitui::kitFont(11), Theme::vantorInk, "seat-card-detail", 4, 0.85);
        column->addWidget(detail_);
    }
    if (bodiesMissing)
        column->addWidget(
            kitText(*bodiesMissing, qevkitui::kitFont(11), Theme::vantorMuted, "seat-card-bodies-missing", 2));
    // The disproof shows on one line, and its tooltip holds the full text.
    if (auto disproof = qevkit::SeatFindingCopy::disproofLine(item)) {
        QFont italic = qevkitui::kitFont(11);
        italic.setItalic(true);
        disproof_ = kitText(*disproof, italic, Theme::vantorMuted, "seat-card-disproof", 1);
        disproof_->setToolTip(qtext(*disproof));
        column->addWidget(disproof_);
    }
    // The evidence starts hidden, and its toggle flips showEvidence_ through setShowEvidence.
    if (auto evidence = qevkit::SeatFindingCopy::evidence(item)) {
        evidenceToggle_ =
            flatButton(L10n::shared().t("vl.findings.pane.evidence"), seatColor, "seat-card-evidence-toggle");
        connect(evidenceToggle_, &QPushButton::clicked, this, [this] { setShowEvidence(!showEvidence_); });
        column->addWidget(evidenceToggle_);
        evidence_ = new seats::Plate({.fill = seatColor, .fillOpacity = 0.06, .radius = 6});
        evidence_->setObjectName("seat-card-evidence");
        auto* box = new QVBoxLayout(evidence_);
        box->setContentsMargins(8, 8, 8, 8);
        auto* body =
            kitText(*evidence, qevkitui::kitFont(Theme::monoSmall), Theme::vantorInk, "seat-card-evidence-text", 0);
        // The evidence text can be selected with the mouse so it can be copied.
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(body);
        evidence_->hide();
        column->addWidget(evidence_);
    }
    // The action row needs a review, so a finding without one gets no actions even when the
    // environment offers them.
    if (inputs_.review && environment.actionRow)
        if (QWidget* actions = environment.actionRow(item, *inputs_.review, environment.sendToLane))
            column->addWidget(actions);
    verdictRow_ = new SeatVerdictRow(inputs_.verdict, false);
    column->addWidget(verdictRow_);
}

// Does nothing unless both the callback and the message label exist. The old message is hidden
// before each try.
void SeatFindingCard::openFile() {
    if (!inputs_.onOpenFile || !openFailed_) return;
    openFailed_->hide();
    // The reply may come after the card has been destroyed; the QPointer then reads null and the
    // reply is ignored. A failure shows its text, and nullopt keeps the message hidden.
    inputs_.onOpenFile([card = QPointer<SeatFindingCard>(this)](std::optional<std::string> failure) {
        if (!card || !card->openFailed_) return;
        card->openFailed_->setText(qtext(failure.value_or("")));
        card->openFailed_->setVisible(failure.has_value());
    });
}

// Does nothing on a card without evidence, so the state and the label change only where a toggle
// exists.
void SeatFindingCard::setShowEvidence(bool show) {
    if (!evidence_) return;
    showEvidence_ = show;
    evidence_->setVisible(show);
    evidenceToggle_->setText(qtext(L10n::shared().t(show ? "vl.seat.hideEvidence" : "vl.findings.pane.evidence")));
    // The evidence open lifts the limits of the detail and the disproof too.
    if (detail_) detail_->setMaxLines(show ? 0 : 4);
    if (disproof_) disproof_->setMaxLines(show ? 0 : 1);
    // The card's height changes with the evidence and line limits, so the layout is asked to
    // measure it again.
    updateGeometry();
}

void SeatFindingCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel keeps the 1-pixel border sharp and fully inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);
    p.fillPath(shape, qevkitui::tokenColor(Theme::vantorPanelElevated, 0.92));
    p.save();
    // Clipping to the rounded shape makes the 4-pixel stripe follow the left corners, and the
    // restore keeps the border from being clipped.
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, 4, height()), qevkitui::tokenColor(qevkit::color(inputs_.finding.seat)));
    p.restore();
    p.setPen(QPen(qevkitui::tokenColor(Theme::vantorBorder, 0.8), 1));
    p.drawPath(shape);
}

}  // namespace vantorel
