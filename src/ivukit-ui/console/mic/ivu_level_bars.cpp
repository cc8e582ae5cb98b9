/*
 * Paints five rounded bars, centred vertically, whose heights rise from a 4-point floor to a
 * 14-point ceiling as the level grows, with the middle bar rising first.
 */
#include "ivukit-ui/console/mic/ivu_level_bars.h"

#include <QPainter>
#include <cmath>

namespace ivukitui {

namespace {
constexpr double kLevelBarWidth = 2.5;
constexpr double kLevelBarGap = 2;
constexpr double kLevelBarFloor = 4;
constexpr double kLevelBarCeiling = 14;
}  // namespace

IvuLevelBars::IvuLevelBars(QWidget* parent) : QWidget(parent) {
    setObjectName("ivu-mic-level-bars");
    setFixedSize(sizeHint());
}

std::array<double, 5> IvuLevelBars::heights(double level) {
    std::array<double, 5> out{};
    for (int i = 0; i < 5; ++i) {
        // Each bar's drive is 1.6 times the level minus 0.25 per step away from the middle. At
        // level 0.5 the middle bar's drive is 0.8, giving height 12, and the outer bars' drive is
        // 0.3, giving height 7.
        const double drive = 1.6 * level - 0.25 * std::abs(i - 2);
        if (drive < 0)
            out[i] = kLevelBarFloor;
        else if (drive >= 1)
            out[i] = kLevelBarCeiling;
        else
            out[i] = kLevelBarFloor + 10 * drive;
    }
    return out;
}

void IvuLevelBars::setLevel(double level) {
    if (level == level_) return;
    level_ = level;
    update();
}

QSize IvuLevelBars::sizeHint() const {
    // The width is 5 times 2.5 plus 4 times 2, which is 20.5, rounded up to 21; the height is the
    // ceiling, 14.
    return {static_cast<int>(std::ceil(5 * kLevelBarWidth + 4 * kLevelBarGap)), static_cast<int>(kLevelBarCeiling)};
}

void IvuLevelBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    const auto bars = heights(level_);
    const double mid = height() / 2.0;
    for (int i = 0; i < 5; ++i) {
        const QRectF bar(i * (kLevelBarWidth + kLevelBarGap), mid - bars[i] / 2, kLevelBarWidth, bars[i]);
        painter.drawRoundedRect(bar, 1, 1);
    }
}

}  // namespace ivukitui
