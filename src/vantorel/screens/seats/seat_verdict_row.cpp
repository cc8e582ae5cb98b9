/*
 * Builds the verdict row's buttons and record line, and drives them from a SeatVerdictFlow and a
 * SeatVerdictControl. A click updates the flow, calls refresh, and only then passes any chosen
 * kind to record, which forwards it to the control's record action. The recorded line changes only
 * when setControl brings in a rebuilt control. refresh is the one place that works out the
 * enabled, held and visible state and the record text, so every change to the flow or the control
 * goes through it.
 */
#include "vantorel/screens/seats/seat_verdict_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::QevSeatVerdictKind;
using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

VerdictGestureButton::VerdictGestureButton(const QString& title, bool prominent, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent) {
    setText(title);
    setAccessibleName(title);
    setFont(qevkitui::kitFont(11, qevkit::FontWeight::semibold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VerdictGestureButton::setHeld(bool held) {
    // An unchanged value returns early, so the repeated calls from refresh cost no repaint.
    // Painting reads held_, not the checked state.
    if (held_ == held) return;
    held_ = held;
    // A held button reads as selected.
    setCheckable(true);
    setChecked(held);
    setCheckable(false);
    update();
}

QSize VerdictGestureButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Prominent buttons get more padding: an 80-wide title in a 12-high font gives 108 by 22,
    // against 100 by 18 plain.
    const int padX = prominent_ ? 14 : 10;
    const int padY = prominent_ ? 5 : 3;
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void VerdictGestureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button paints everything at half opacity, which is how unavailable recording
    // shows on the buttons.
    if (!isEnabled()) p.setOpacity(0.5);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 6, 6);
    // The prominent look is solid signal colour whether held or not; only plain buttons show being
    // held, with a darker panel and an ink edge.
    const qevkit::ColorToken fill =
        prominent_ ? Theme::signal : (held_ ? Theme::vantorPanel : Theme::vantorPanelElevated);
    const qevkit::ColorToken edge = prominent_ ? Theme::signal : (held_ ? Theme::vantorInk : Theme::vantorBorder);
    p.fillPath(shape, qevkitui::tokenColor(fill));
    p.setPen(QPen(qevkitui::tokenColor(edge), 1));
    p.drawPath(shape);
    p.setPen(qevkitui::tokenColor(prominent_ ? Theme::vantorPanelElevated : Theme::vantorInk));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

SeatVerdictRow::SeatVerdictRow(qevkit::SeatVerdictControl control, bool prominent, QWidget* parent)
    : QWidget(parent), control_(std::move(control)), prominent_(prominent) {
    setObjectName(prominent ? "finding-verdict-primary" : "finding-verdict-row");
    const L10n& l10n = L10n::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);

    // The question, on a tinted plate in the prominent look.
    QWidget* question =
        prominent_ ? new seats::Plate({.fill = Theme::signal, .fillOpacity = 0.1, .border = Theme::signal, .radius = 6})
                   : new QWidget;
    question->setObjectName("finding-verdict-question");
    auto* ask = new QHBoxLayout(question);
    if (prominent_)
        ask->setContentsMargins(10, 6, 6, 6);
    else
        ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(8);
    ask->addWidget(kitText(l10n.t("vl.seat.verdict.prompt"), qevkitui::kitFont(12),
                           prominent_ ? Theme::vantorInk : Theme::vantorMuted, "finding-verdict-prompt"));
    right_ = new VerdictGestureButton(qtext(l10n.t("vl.seat.verdict.right")), prominent_);
    right_->setObjectName("finding-verdict-right");
    // Right closes any open whose-fault question before recording, so refresh hides the blame
    // buttons even when record then does nothing.
    connect(right_, &QAbstractButton::clicked, this, [this] {
        flow_.askingWhose = false;
        refresh();
        record(QevSeatVerdictKind::confirmed);
    });
    ask->addWidget(right_);
    wrong_ = new VerdictGestureButton(qtext(l10n.t("vl.seat.verdict.wrong")), prominent_);
    wrong_->setObjectName("finding-verdict-wrong");
    // Wrong records nothing: it only opens the question, and refresh then holds Wrong and shows
    // the blame buttons.
    connect(wrong_, &QAbstractButton::clicked, this, [this] {
        flow_.askingWhose = true;
        refresh();
    });
    ask->addWidget(wrong_);
    whose_ = kitText(l10n.t("vl.seat.verdict.whose"), qevkitui::kitFont(12), Theme::vantorInk, "finding-verdict-whose");
    ask->addWidget(whose_);
    for (const auto& blame : qevkit::SeatVerdictGesture::blame()) {
        auto* button = new VerdictGestureButton(qtext(blame.title), prominent_);
        std::string id = "finding-verdict-" + std::string(rawValue(blame.kind));
        // The raw kind is lower-cased for the object name; the cast through unsigned char keeps
        // std::tolower's argument in range.
        for (auto& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        button->setObjectName(qtext(id));
        connect(button, &QAbstractButton::clicked, this, [this, kind = blame.kind] {
            // flow_.whose decides whether this blame gives a kind to record. The row refreshes
            // before recording and records nothing when it gives none.
            const auto chosen = flow_.whose(kind);
            refresh();
            if (chosen) record(*chosen);
        });
        ask->addWidget(button);
        blames_.emplace_back(button, blame.kind);
    }
    if (!prominent_) ask->addStretch(1);
    if (prominent_) {
        auto* hold = new QHBoxLayout;
        hold->setContentsMargins(0, 0, 0, 0);
        hold->addWidget(question);
        hold->addStretch(1);
        column->addLayout(hold);
    } else {
        column->addWidget(question);
    }

    auto* recorded = new QHBoxLayout;
    recorded->setSpacing(8);
    // Both labels start empty; the refresh at the end of the constructor fills them.
    verdict_ = kitText("", qevkitui::kitFont(12), Theme::vantorMuted, "finding-verdict-recorded");
    note_ = kitText("", qevkitui::kitFont(12), Theme::vantorMuted, "finding-verdict-note", 2);
    recorded->addWidget(verdict_);
    recorded->addWidget(note_, 1);
    column->addLayout(recorded);
    refresh();
}

void SeatVerdictRow::setControl(qevkit::SeatVerdictControl control) {
    control_ = std::move(control);
    refresh();
}

void SeatVerdictRow::record(QevSeatVerdictKind kind) {
    // This does nothing while the control gives a reason recording is unavailable, or has no
    // record action. The buttons are disabled then too, but this check also covers a direct call.
    if (control_.unavailable || !control_.record) return;
    control_.record(kind);
}

void SeatVerdictRow::refresh() {
    const bool enabled = !control_.unavailable.has_value();
    // Right, Wrong and the blame buttons all follow the same enabled rule; the blame buttons are
    // shown only while the row asks whose fault it is.
    for (auto* button : {right_, wrong_}) button->setEnabled(enabled);
    wrong_->setHeld(flow_.askingWhose);
    whose_->setVisible(flow_.askingWhose);
    for (auto& [button, kind] : blames_) {
        button->setVisible(flow_.askingWhose);
        button->setEnabled(enabled);
    }
    // Text, weight and colours all come from recordLine, so the row shows whatever the control
    // reports, including a reason for being unavailable.
    const qevkit::SeatVerdictRecordLine line = qevkit::recordLine(control_);
    verdict_->setText(qtext(line.verdict));
    verdict_->setFont(
        qevkitui::kitFont(12, line.verdictEmphasised ? qevkit::FontWeight::medium : qevkit::FontWeight::regular));
    verdict_->setColor(line.verdictColor);
    note_->setText(qtext(line.note));
    note_->setToolTip(qtext(line.note));
    note_->setColor(line.noteColor);
}

}  // namespace vantorel
