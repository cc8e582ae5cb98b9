/*
 * Keeps one process-wide appearance and pushes it onto the application. The constructor records
 * whether the desktop's own palette is dark. followDesktop then asks the desktop portal over the
 * session bus for the colour scheme and the animation setting, subscribes once to its
 * SettingChanged signal, and reapplies. The scheme setters and followDesktop end in reapply, which
 * resolves the forced choice, desktop scheme and palette darkness into current_, installs the
 * matching palette, repaints top-level windows and emits changed. Reduce-motion is kept apart: it
 * emits its own signal only when the value flips.
 */
#include "qevkit-ui/kit/active_appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QWidget>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/icon_hue.h"

namespace qevkitui {
namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kPortalSettings = "org.freedesktop.portal.Settings";
constexpr auto kAppearanceGroup = "org.freedesktop.appearance";
constexpr auto kColorSchemeKey = "color-scheme";
constexpr auto kInterfaceGroup = "org.gnome.desktop.interface";
constexpr auto kAnimationsKey = "enable-animations";
// A portal that does not answer must not hold up start-up.
constexpr int kPortalTimeoutMs = 700;

// Peels QDBusVariant layers until a plain value remains; a value that is not a QDBusVariant comes
// back unchanged.
QVariant unwrapped(QVariant value) {
    // Read() wraps the value in a variant inside a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Makes a blocking Read call on the portal's Settings interface. No session bus, an error reply
// (including one for a call that outlives kPortalTimeoutMs) or a reply with no arguments all give
// nullopt, so callers keep the value they had.
std::optional<QVariant> readPortal(const QString& group, const QString& key) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, "Read");
    call << group << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return unwrapped(reply.arguments().constFirst());
}

// Only a value that converts to an unsigned integer reaches the portal mapping; anything else
// yields nullopt and the scheme stays as it was.
std::optional<qevkit::DesktopColorScheme> schemeOf(const QVariant& value) {
    bool ok = false;
    const uint raw = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return qevkit::desktopColorSchemeFromPortal(raw);
}

// Lightness runs from 0 to 255, so a Window colour below the midpoint of 128 counts as dark: a
// grey of lightness 40 is dark, one of 200 is light.
bool paletteIsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

}  // namespace

// Allocated on the heap and never deleted, so the instance is not destroyed during static
// destruction at exit.
ActiveAppearance& ActiveAppearance::shared() {
    static ActiveAppearance* instance = new ActiveAppearance();
    return *instance;
}

ActiveAppearance::ActiveAppearance() {
    // The desktop's own palette, taken before the kit sets one.
    if (qApp) desktopPaletteDark_ = paletteIsDark(QGuiApplication::palette());
    // Resolved here already so current() has a value before followDesktop or any setter runs.
    current_ = qevkit::resolveAppearance(forced_, desktop_, desktopPaletteDark_);
}

// Reapplies even when the value is unchanged, so the palette is installed again and changed is
// emitted.
void ActiveAppearance::setForced(std::optional<qevkit::Appearance> forced) {
    forced_ = forced;
    reapply();
}

void ActiveAppearance::setDesktopScheme(qevkit::DesktopColorScheme scheme) {
    desktop_ = scheme;
    reapply();
}

// The early return keeps repeated notifications of the same value from emitting
// reduceMotionChanged.
void ActiveAppearance::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged(reduce);
}

void ActiveAppearance::followDesktop() {
    // desktop_ is set directly rather than through setDesktopScheme, so the single reapply at the
    // end covers both reads instead of running twice.
    if (auto value = readPortal(kAppearanceGroup, kColorSchemeKey))
        if (auto scheme = schemeOf(*value)) desktop_ = *scheme;
    // Counts only when the setting is a bool; animations enabled means reduce motion is false.
    if (auto value = readPortal(kInterfaceGroup, kAnimationsKey); value && value->typeId() == QMetaType::Bool)
        setReduceMotion(!value->toBool());
    // listening_ keeps a second followDesktop call from connecting the slot twice; it stays false
    // if connect fails, so a later call tries again.
    if (!listening_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            listening_ = bus.connect(kPortalService, kPortalPath, kPortalSettings, "SettingChanged", this,
                                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
    reapply();
}

// Every other group and key is ignored; a scheme change goes through setDesktopScheme so it
// reapplies at once.
void ActiveAppearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    const QVariant plain = unwrapped(value.variant());
    if (group == kAppearanceGroup && key == kColorSchemeKey) {
        if (auto scheme = schemeOf(plain)) setDesktopScheme(*scheme);
    } else if (group == kInterfaceGroup && key == kAnimationsKey && plain.typeId() == QMetaType::Bool) {
        setReduceMotion(!plain.toBool());
    }
}

// Without an application object only current_ changes, and changed is still emitted.
void ActiveAppearance::reapply() {
    current_ = qevkit::resolveAppearance(forced_, desktop_, desktopPaletteDark_);
    if (qApp) {
        QApplication::setPalette(palette(current_));
        // Each top-level window is queued for a repaint so it draws with the new palette.
        for (QWidget* window : QApplication::topLevelWidgets()) window->update();
    }
    emit changed(current_);
}

// Builds the palette for the appearance passed in, not for current_, so either appearance can be
// produced at any time.
QPalette ActiveAppearance::palette(qevkit::Appearance appearance) {
    using qevkit::VantorColor;
    const auto c = [appearance](const qevkit::ColorToken& token, double opacity = 1.0) {
        return tokenColor(token, appearance, opacity);
    };
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the Disabled group's WindowText, Text and ButtonText drop to 45% opacity;
        // placeholder and tooltip text keep their colours in every group.
        const double textOpacity = group == QPalette::Disabled ? 0.45 : 1.0;
        p.setColor(group, QPalette::Window, c(VantorColor::panel));
        p.setColor(group, QPalette::WindowText, c(VantorColor::ink, textOpacity));
        p.setColor(group, QPalette::Base, c(VantorColor::panelElevated));
        p.setColor(group, QPalette::AlternateBase, c(VantorColor::panel));
        p.setColor(group, QPalette::Text, c(VantorColor::ink, textOpacity));
        p.setColor(group, QPalette::Button, c(VantorColor::panelElevated));
        p.setColor(group, QPalette::ButtonText, c(VantorColor::ink, textOpacity));
        p.setColor(group, QPalette::PlaceholderText, c(VantorColor::muted));
        p.setColor(group, QPalette::ToolTipBase, c(VantorColor::panelElevated));
        p.setColor(group, QPalette::ToolTipText, c(VantorColor::ink));
        p.setColor(group, QPalette::Light, c(VantorColor::panelElevated));
        p.setColor(group, QPalette::Midlight, c(VantorColor::border));
        p.setColor(group, QPalette::Mid, c(VantorColor::border));
        p.setColor(group, QPalette::Dark, c(VantorColor::muted));
        // Shadow is a fixed black at alpha 90 of 255 in both appearances.
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 90));
        p.setColor(group, QPalette::Highlight, c(qevkit::color(qevkit::IconHue::sky)));
        p.setColor(group, QPalette::HighlightedText, c(qevkit::IvuColor::onAccent));
        p.setColor(group, QPalette::Link, c(qevkit::color(qevkit::IconHue::sky)));
        p.setColor(group, QPalette::BrightText, c(qevkit::VantorColor::workspaceInk));
    }
    return p;
}

}  // namespace qevkitui
