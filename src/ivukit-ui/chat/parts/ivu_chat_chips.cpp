/*
 * Builds the chat's chips: a severity label and a file-place label, each styled once with a
 * stylesheet, and an action button that restyles itself on every step of a hover tween. The action
 * chip's graphics effect supplies its lift, and the tween's value drives both the lift and the
 * fill and border alpha. The constructor calls setMotion, so glow_ is already set when enterEvent
 * or leaveEvent dereference it.
 */
#include "ivukit-ui/chat/parts/ivu_chat_chips.h"

#include <QEnterEvent>
#include <QFontDatabase>

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit-ui/chat/parts/ivu_chat_tween.h"
#include "ivukit-ui/chat/parts/ivu_slide_fade.h"
#include "ivukit/chat/model/ivu_chat_motion.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/seat_severity.h"

namespace ivukitui {

namespace {

// Ranks 3 and above, and unknown words (negative rank), take the blocked colour; rank 2 takes
// attention; ranks 0 and 1 take unverified.
QColor chipSeverityColor(const std::string& severity) {
    const int rank = qevkit::SeatSeverity::rank(severity);
    if (rank >= 3 || rank < 0) return qevkitui::tokenColor(qevkit::StateColor::blocked);
    if (rank == 2) return qevkitui::tokenColor(qevkit::StateColor::attention);
    return qevkitui::tokenColor(qevkit::StateColor::unverified);
}

}  // namespace

QLabel* ivuSeverityChip(const std::string& severity, QWidget* parent) {
    auto* chip = new QLabel(QString::fromStdString(severity).toUpper(), parent);
    chip->setObjectName(QStringLiteral("ivu-severity-chip"));
    const QColor color = chipSeverityColor(severity);
    QColor fill = color;
    // The background is the same colour at 18% alpha, so the word stays in full colour on a faint
    // tint of itself.
    fill.setAlphaF(0.18);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 3px 7px;"
                                       " font-size: 10px; font-weight: bold; letter-spacing: 0.4px; }")
                            .arg(IvuChatInk::css(color), IvuChatInk::css(fill)));
    // The accessible name is built from the severity as given, not from the upper-cased text
    // shown.
    chip->setAccessibleName(
        QString::fromStdString(qevkit::L10n::shared().t("qev.ivu.chat.severityA11y", {{"severity", severity}})));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

QLabel* ivuFileChip(const ivukit::IvuPlaceRef& place, QWidget* parent) {
    const QString shown = QString::fromStdString(place.label());
    auto* chip = new QLabel(shown, parent);
    chip->setObjectName(QStringLiteral("ivu-file-chip"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    mono.setWeight(QFont::Medium);
    chip->setFont(mono);
    QColor fill = IvuChatInk::violet();
    fill.setAlphaF(0.13);
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                       " padding: 2px 6px; }")
            .arg(IvuChatInk::css(IvuChatInk::text()), IvuChatInk::css(fill), IvuChatInk::css(IvuChatInk::line())));
    // Lets the reader select the place text with the mouse without the label taking keyboard
    // focus.
    chip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chip->setAccessibleName(
        QString::fromStdString(qevkit::L10n::shared().t("qev.ivu.chat.placeA11y", {{"place", shown.toStdString()}})));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

IvuActionChip::IvuActionChip(const QString& title, const QString& help, bool enabled, QWidget* parent)
    : QPushButton(title, parent) {
    setObjectName(QStringLiteral("ivu-action-chip"));
    setToolTip(help);
    setEnabled(enabled);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The chip owns this effect once it is set as its graphics effect; restyle moves it to lift
    // the chip.
    lift_ = new IvuSlideFade(this);
    setGraphicsEffect(lift_);
    setMotion({}, false);
}

void IvuActionChip::setMotion(IvuRevealingText::Timing timing, bool reduceMotion) {
    reduceMotion_ = reduceMotion;
    // glow_ stays null while the new tween is constructed, so the callback's null check skips
    // restyle if the tween reports a value during construction; restyle is then called once
    // explicitly.
    delete glow_;
    glow_ = nullptr;
    // The tween starts at 1 when the chip is already lit, so changing the motion settings does not
    // replay the hover ease.
    glow_ = new IvuChatTween(this, std::move(timing), reduceMotion, ivukit::IvuChatMotion::hoverSeconds,
                             ivukit::IvuChatMotion::cxEase, lit() ? 1 : 0, [this](double) {
                                 if (glow_) restyle();
                             });
    restyle();
}

double IvuActionChip::glow() const { return glow_ ? glow_->value() : 0; }

double IvuActionChip::lift() const { return lift_->lift(); }

void IvuActionChip::enterEvent(QEnterEvent* event) {
    hover_ = true;
    // A disabled chip eases to 0 even while hovered, so it never lights.
    glow_->to(lit() ? 1 : 0);
    QPushButton::enterEvent(event);
}

void IvuActionChip::leaveEvent(QEvent* event) {
    hover_ = false;
    glow_->to(0);
    QPushButton::leaveEvent(event);
}

void IvuActionChip::restyle() {
    const double glow = this->glow();
    // At glow 0.5 the lift is half of chipLiftPx, the fill alpha is 0.14+0.04 = 0.18 and the
    // border alpha is 0.42+0.29 = 0.71.
    lift_->setLift(reduceMotion_ ? 0 : ivukit::IvuChatMotion::chipLiftPx * glow);
    QColor fill = IvuChatInk::accent();
    fill.setAlphaF(static_cast<float>(0.14 + 0.08 * glow));
    QColor border = IvuChatInk::accent();
    border.setAlphaF(static_cast<float>(0.42 + 0.58 * glow));
    QColor ink = IvuChatInk::accentSoft();
    // Disabled ink drops to 70% alpha, while the fill and border still follow glow.
    if (!isEnabled()) ink.setAlphaF(0.7);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px;"
                                 " padding: 6px 11px; font-size: 11px; font-weight: 600; }")
                      .arg(IvuChatInk::css(ink), IvuChatInk::css(fill), IvuChatInk::css(border)));
}

}  // namespace ivukitui
