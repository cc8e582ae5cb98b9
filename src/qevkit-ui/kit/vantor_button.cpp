/*
 * Draws a kit button as a plate with a content widget laid over it: a gradient for primary, one
 * translucent colour for the other kinds, and a circle for the icon kind. Hover, press and enabled
 * state give a state index, targetVisual turns it into plate opacity, wash and scale, and retarget
 * animates the current visual toward that target. Each animation step passes opacity and scale to
 * ButtonEffect, which draws the whole button with its content. The kind's foreground colour goes
 * into the palette so a content KitText takes it. Changes to the shared appearance reapply the
 * foreground and retarget.
 */
#include "qevkit-ui/kit/vantor_button.h"

#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_environment.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/button_metrics.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/font_style.h"

namespace qevkitui {

using M = qevkit::VantorButtonMetrics;

// Draws the whole button, label included, at its opacity and scaled about
// its centre while pressed.
class ButtonEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    // Unchanged values skip update(), so animation steps that only move the wash cause no extra
    // effect repaint.
    void set(double opacity, double scale) {
        if (opacity == opacity_ && scale == scale_) return;
        opacity_ = opacity;
        scale_ = scale;
        update();
    }
    double opacity() const { return opacity_; }

protected:
    // At full opacity and no scale the source is drawn directly, with no off-screen pixmap.
    void draw(QPainter* painter) override {
        if (opacity_ >= 1.0 && scale_ == 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap =
            sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (pixmap.isNull()) return;
        painter->save();
        // The centre is found in device coordinates, because the world transform is reset next so
        // the pixmap lands at its device offset. Scaling about it by s moves a point at distance d
        // from the centre to s·d.
        const QPointF centre = painter->worldTransform().mapRect(sourceBoundingRect(Qt::LogicalCoordinates)).center();
        painter->setWorldTransform(QTransform());
        painter->setOpacity(painter->opacity() * opacity_);
        painter->translate(centre);
        painter->scale(scale_, scale_);
        painter->translate(-centre);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double opacity_ = 1;
    double scale_ = 1;
};

VantorButtonKind VantorButtonKind::primary(std::optional<qevkit::VantorAccent> accent) {
    VantorButtonKind k;
    k.kind_ = Kind::primary;
    k.accent_ = accent;
    return k;
}

VantorButtonKind VantorButtonKind::tinted(qevkit::IconHue hue) {
    VantorButtonKind k;
    k.kind_ = Kind::tinted;
    k.hue_ = hue;
    return k;
}

VantorButtonKind VantorButtonKind::icon(qevkit::IconHue hue) {
    VantorButtonKind k;
    k.kind_ = Kind::icon;
    k.hue_ = hue;
    return k;
}

VantorButtonKind VantorButtonKind::quiet() { return VantorButtonKind{}; }

VantorButtonKind VantorButtonKind::destructive() {
    VantorButtonKind k;
    k.kind_ = Kind::destructive;
    return k;
}

// Each list holds one plate opacity per state index. Primary has none: its plate is always opaque
// and it reacts through the wash in targetVisual.
const std::array<double, 3>* VantorButtonKind::opacities() const {
    switch (kind_) {
        case Kind::tinted: return &M::tinted;
        case Kind::icon: return &M::iconButton;
        case Kind::quiet: return &M::quiet;
        case Kind::destructive: return &M::destructive;
        case Kind::primary: return nullptr;
    }
    return nullptr;
}

// The tone a kind imposes on icons in its content. Quiet imposes none, so its icons keep their own
// tone.
std::optional<qevkit::VantorIconTone> VantorButtonKind::imposedTone() const {
    switch (kind_) {
        case Kind::primary: return qevkit::VantorIconTone::onAccent();
        case Kind::tinted:
        case Kind::icon: return qevkit::VantorIconTone::hue(hue_);
        case Kind::destructive: return qevkit::VantorIconTone::alert();
        case Kind::quiet: return std::nullopt;
    }
    return std::nullopt;
}

// The base constructor sets up layout, effect and animation; content is added afterwards through
// setContent.
VantorButton::VantorButton(VantorButtonKind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    layout_ = new QHBoxLayout(this);
    layout_->setSpacing(0);
    // The icon kind is a fixed square with no margins. Other kinds pad their content, use the
    // semibold label font, and take a fixed size equal to their hint.
    if (kind_.kind() == VantorButtonKind::Kind::icon) {
        layout_->setContentsMargins(0, 0, 0, 0);
        const int side = static_cast<int>(M::iconButtonSize);
        setFixedSize(side, side);
    } else {
        layout_->setContentsMargins(static_cast<int>(M::paddingH), static_cast<int>(M::paddingV),
                                    static_cast<int>(M::paddingH), static_cast<int>(M::paddingV));
        setFont(kitFont(M::labelSize, qevkit::FontWeight::semibold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    setImposedIconTone(this, kind_.imposedTone());

    effect_ = new ButtonEffect(this);
    setGraphicsEffect(effect_);

    // The animation runs a fraction t from 0 to 1. Each step interpolates every field between
    // from_ and to_, so a retarget in mid-flight starts from where the button is drawn.
    transition_ = new QVariantAnimation(this);
    // The metric is in seconds and the animation takes milliseconds.
    transition_->setDuration(static_cast<int>(M::transition * 1000));
    transition_->setEasingCurve(QEasingCurve::OutCubic);
    transition_->setStartValue(0.0);
    transition_->setEndValue(1.0);
    connect(transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
        visual_ = Visual{lerp(from_.plateOpacity, to_.plateOpacity), lerp(from_.wash, to_.wash),
                         lerp(from_.scale, to_.scale)};
        effect_->set(opacity(), visual_.scale);
        update();
    });
    connect(this, &QAbstractButton::pressed, this, &VantorButton::retarget);
    connect(this, &QAbstractButton::released, this, &VantorButton::retarget);
    connect(&ActiveAppearance::shared(), &ActiveAppearance::changed, this, &VantorButton::applyForeground);
    connect(&ActiveAppearance::shared(), &ActiveAppearance::reduceMotionChanged, this, &VantorButton::retarget);

    // The foreground is set before any content is shown. visual_ starts at its target, so
    // applyEnabled's retarget finds from_ equal to to_, jumps without animating, and sets the
    // effect's opacity.
    applyForeground();
    visual_ = targetVisual();
    applyEnabled();
}

VantorButton::VantorButton(VantorButtonKind kind, const QString& title, QWidget* parent) : VantorButton(kind, parent) {
    // A one-line KitText with no colour of its own takes the button's foreground from the palette
    // set in applyForeground.
    auto* label = new KitText(title);
    label->setMaxLines(1);
    setContent(label);
    setAccessibleText(title);
}

void VantorButton::setAccessibleText(const QString& title) {
    // The button's own text is never drawn (its content is); it names the
    // button for assistive tools. Doubled ampersands keep it from turning
    // into a shortcut.
    QString plain = title;
    // For example, "Save & Close" becomes "Save && Close".
    setText(plain.replace('&', "&&"));
}

// Replacing content removes the old widget from the layout and deletes it later, after the current
// event. Passing null only clears the content.
void VantorButton::setContent(QWidget* content) {
    if (content_) {
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    if (!content_) return;
    // Clicks and hovering anywhere on the plate belong to the button.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->addWidget(content_, 0, Qt::AlignCenter);
    // The size hints come from the layout, so the parent layout must be told they changed.
    updateGeometry();
}

// targetVisual indexes a three-entry opacity list with this value, so it must lie in 0..2. The
// primary branch reads 1 as hover and 2 as pressed.
int VantorButton::stateIndex() const { return M::stateIndex(isDown(), hover_, isEnabled()); }

// Used only for the primary plate. Without an accent of its own, the button follows its parent
// widget's accent.
qevkit::VantorAccent VantorButton::effectiveAccent() const {
    return kind_.accent().value_or(vantorAccent(parentWidget()));
}

// The icon kind has no foreground, so applyForeground leaves the palette untouched.
std::optional<QColor> VantorButton::foreground() const {
    switch (kind_.kind()) {
        case VantorButtonKind::Kind::primary: return tokenColor(qevkit::IvuColor::onAccent);
        case VantorButtonKind::Kind::tinted: return tokenColor(qevkit::color(kind_.hue()));
        case VantorButtonKind::Kind::quiet: return tokenColor(qevkit::VantorColor::ink);
        case VantorButtonKind::Kind::destructive: return tokenColor(qevkit::VantorRole::alert);
        case VantorButtonKind::Kind::icon: return std::nullopt;
    }
    return std::nullopt;
}

// Primary gives two colours for the gradient; every other kind gives one. paintEvent reads them
// with value(), which yields a default colour for a missing index.
QList<QColor> VantorButton::plateColors() const {
    switch (kind_.kind()) {
        case VantorButtonKind::Kind::primary:
            return {tokenColor(qevkit::plateTop(effectiveAccent())),
                    tokenColor(qevkit::plateBottom(effectiveAccent()))};
        case VantorButtonKind::Kind::tinted:
        case VantorButtonKind::Kind::icon: return {tokenColor(qevkit::color(kind_.hue()))};
        case VantorButtonKind::Kind::quiet: return {tokenColor(qevkit::VantorColor::ink)};
        case VantorButtonKind::Kind::destructive: return {tokenColor(qevkit::VantorRole::alert)};
    }
    return {};
}

// For a kind with a list, the plate opacity is the list entry for the state. For primary the plate
// stays opaque, and the wash is positive (white) on hover, negative (black) when pressed and zero
// otherwise. The button shrinks to the press scale only while down and when motion is not reduced.
VantorButton::Visual VantorButton::targetVisual() const {
    const int state = stateIndex();
    Visual v;
    if (const auto* list = kind_.opacities()) {
        v.plateOpacity = (*list)[static_cast<std::size_t>(state)];
    } else {
        v.plateOpacity = 1;
        v.wash = state == 2 ? -M::primaryPressedBlack : state == 1 ? M::primaryHoverWhite : 0;
    }
    v.scale = isDown() && !reduceMotion() ? M::pressScale : 1.0;
    return v;
}

// Applied through the effect, so a disabled button fades together with its content.
double VantorButton::opacity() const { return isEnabled() ? 1.0 : M::disabledOpacity; }

// nullopt returns the button to following the shared appearance's setting.
void VantorButton::setReduceMotion(std::optional<bool> reduce) {
    reduceMotion_ = reduce;
    retarget();
}

bool VantorButton::reduceMotion() const { return reduceMotion_.value_or(ActiveAppearance::shared().reduceMotion()); }

void VantorButton::retarget() {
    const Visual target = targetVisual();
    // Pressing while already animating toward the same target keeps the running animation instead
    // of restarting it.
    if (target == to_ && transition_->state() == QAbstractAnimation::Running) return;
    from_ = visual_;
    to_ = target;
    transition_->stop();
    // A hidden button, or one already at its target, jumps straight there: there is nothing to
    // animate, and an animation would only run unseen.
    if (!isVisible() || from_ == to_) {
        visual_ = to_;
        effect_->set(opacity(), visual_.scale);
        update();
        return;
    }
    transition_->start();
}

void VantorButton::applyForeground() {
    if (auto color = foreground()) {
        QPalette p = palette();
        // All three roles are set so labels, button text and text fields in the content take the
        // same colour.
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, *color);
        setPalette(p);
    }
    update();
}

// The disabled opacity takes effect at once, and retarget runs because the state index depends on
// isEnabled().
void VantorButton::applyEnabled() {
    effect_->set(opacity(), visual_.scale);
    retarget();
}

QSize VantorButton::sizeHint() const {
    if (kind_.kind() == VantorButtonKind::Kind::icon)
        return QSize(static_cast<int>(M::iconButtonSize), static_cast<int>(M::iconButtonSize));
    // The width comes from the content plus padding; the height is raised to at least the metric
    // height.
    QSize size = layout_->totalSizeHint();
    size.setHeight(std::max(size.height(), static_cast<int>(M::height)));
    return size;
}

QSize VantorButton::minimumSizeHint() const {
    if (kind_.kind() == VantorButtonKind::Kind::icon) return sizeHint();
    QSize size = layout_->totalMinimumSize();
    size.setHeight(std::max(size.height(), static_cast<int>(M::height)));
    return size;
}

QPainterPath VantorButton::plateShape(const QRectF& rect) const {
    QPainterPath path;
    if (kind_.kind() == VantorButtonKind::Kind::icon) {
        // The icon plate is a circle on the shorter side, centred: a 30 by 24 rect gives a
        // 24-point circle.
        const double side = std::min(rect.width(), rect.height());
        path.addEllipse(QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    } else {
        path.addRoundedRect(rect, M::radius, M::radius);
    }
    return path;
}

// Presses in the rounded corners, or outside the circle of an icon button, do not count as clicks.
bool VantorButton::hitButton(const QPoint& pos) const { return plateShape(QRectF(rect())).contains(QPointF(pos)); }

void VantorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    const QPainterPath shape = plateShape(area);
    const QList<QColor> colors = plateColors();
    if (kind_.kind() == VantorButtonKind::Kind::primary) {
        // In right-to-left layouts the gradient runs from the right edge, so it mirrors with the
        // layout.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? area.topRight() : area.topLeft(), rtl ? area.topLeft() : area.topRight());
        gradient.setColorAt(0, colors.value(0));
        gradient.setColorAt(1, colors.value(1));
        painter.fillPath(shape, gradient);
        if (visual_.wash > 0) painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, static_cast<float>(visual_.wash)));
        if (visual_.wash < 0) painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, static_cast<float>(-visual_.wash)));
    } else if (visual_.plateOpacity > 0) {
        QColor fill = colors.value(0);
        fill.setAlphaF(fill.alphaF() * static_cast<float>(visual_.plateOpacity));
        painter.fillPath(shape, fill);
    }
    if (keyboardFocus_ && hasFocus()) {
        QPen ring(tokenColor(qevkit::color(qevkit::IconHue::sky), 0.85), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // The focus ring is inset by one point so the 2-point pen stays inside the widget.
        painter.drawPath(plateShape(area.adjusted(1, 1, -1, -1)));
    }
}

void VantorButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    retarget();
    QAbstractButton::enterEvent(event);
}

void VantorButton::leaveEvent(QEvent* event) {
    hover_ = false;
    retarget();
    QAbstractButton::leaveEvent(event);
}

void VantorButton::focusInEvent(QFocusEvent* event) {
    // Only focus from Tab, Backtab or a shortcut shows the ring; focus from a mouse click does
    // not.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void VantorButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void VantorButton::changeEvent(QEvent* event) {
    // Reacting to the enabled change updates the fade and the state before the base class handles
    // the event.
    if (event->type() == QEvent::EnabledChange) applyEnabled();
    QAbstractButton::changeEvent(event);
}

}  // namespace qevkitui
