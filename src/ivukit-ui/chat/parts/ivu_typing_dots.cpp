/*
 * Draws three dots whose height and opacity come from the shared wave at the pulse's current time.
 * The pulse fires every 33 ms; each tick counts a frame and schedules a repaint, and paintEvent
 * then asks lift for each dot.
 */
#include "ivukit-ui/chat/parts/ivu_typing_dots.h"

#include <QPainter>

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit/chat/flow/ivu_chat_wave.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukitui {

namespace {

constexpr int kDotSize = 5;
constexpr int kDotGap = 4;

}  // namespace

IvuTypingDots::IvuTypingDots(IvuRevealingText::Timing timing, bool reduceMotion, QWidget* parent)
    : QWidget(parent), reduceMotion_(reduceMotion) {
    setObjectName(QStringLiteral("ivu-typing-dots"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int lift = static_cast<int>(std::ceil(ivukit::IvuChatMotion::dotsLiftPx));
    // 23 points wide for three 5-point dots and two 4-point gaps; tall enough for a dot plus the
    // full lift, rounded up, above and below.
    setFixedSize(3 * kDotSize + 2 * kDotGap, kDotSize + 2 * lift);
    pulse_ = new IvuChatPulse(this, std::move(timing), reduceMotion, std::chrono::milliseconds(33), [this] {
        ++frames_;
        update();
    });
}

double IvuTypingDots::lift(int dot) const {
    return ivukit::IvuChatWave::dotLift(dot, pulse_->seconds(), reduceMotion_);
}

void IvuTypingDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto opacity = ivukit::IvuChatMotion::dotsOpacity;
    // Rest is the vertical centre shifted down by half the lift, so a lift of 0.5 puts the dot
    // exactly centred and 1 raises it a full dotsLiftPx.
    const double rest = (height() - kDotSize) / 2.0 + ivukit::IvuChatMotion::dotsLiftPx / 2;
    for (int dot = 0; dot < 3; ++dot) {
        const double v = lift(dot);
        QColor ink = IvuChatInk::violet();
        // Opacity runs linearly from the lower bound at lift 0 to the upper bound at lift 1.
        ink.setAlphaF(static_cast<float>(opacity.lower + (opacity.upper - opacity.lower) * v));
        painter.setBrush(ink);
        const double y = rest - ivukit::IvuChatMotion::dotsLiftPx * v;
        painter.drawEllipse(QRectF(dot * (kDotSize + kDotGap), y, kDotSize, kDotSize));
    }
}

}  // namespace ivukitui
