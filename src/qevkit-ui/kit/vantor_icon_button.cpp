/*
 * Builds a round icon-only button on the icon kind of VantorButton and turns its icon with a
 * looping animation. The constructor feeds each animation value to the icon view as a rotation
 * angle. It also re-checks spinning whenever the shared reduce-motion setting changes. Both
 * setSpinning and that signal go through updateSpin, the one place that starts or stops the loop.
 */
#include "qevkit-ui/kit/vantor_icon_button.h"

#include <QVariantAnimation>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/button_metrics.h"

namespace qevkitui {

VantorIconButton::VantorIconButton(const QString& label, qevkit::VantorIcon icon, qevkit::IconHue hue, bool spinning,
                                   std::function<void()> action, QWidget* parent)
    : VantorButton(VantorButtonKind::icon(hue), parent) {
    icon_ = new VantorIconView(icon, hue, qevkit::VantorButtonMetrics::iconButtonGlyph);
    setContent(icon_);
    setToolTip(label);
    setAccessibleName(label);
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });

    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(static_cast<int>(qevkit::VantorButtonMetrics::spinPeriod * 1000));
    spin_->setEasingCurve(QEasingCurve::Linear);
    // A loop count of -1 repeats without end, so the turn runs until updateSpin stops it. Each
    // loop goes linearly from 0 to 360 degrees, so the speed is even and the seam between loops
    // does not jump.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { icon_->setRotation(v.toDouble()); });
    connect(&ActiveAppearance::shared(), &ActiveAppearance::reduceMotionChanged, this, &VantorIconButton::updateSpin);
    spinning_ = spinning;
    updateSpin();
}

void VantorIconButton::setSpinning(bool spinning) {
    spinning_ = spinning;
    updateSpin();
}

bool VantorIconButton::isTurning() const { return spin_->state() == QAbstractAnimation::Running; }

void VantorIconButton::updateSpin() {
    if (spinning_ && !reduceMotion()) {
        // Starting only when the animation is not already running keeps a repeated call from
        // snapping the icon back to 0 degrees.
        if (spin_->state() != QAbstractAnimation::Running) spin_->start();
        return;
    }
    spin_->stop();
    // Stopping leaves the icon at whatever angle it had reached, so it is set back upright here.
    icon_->setRotation(0);
}

}  // namespace qevkitui
