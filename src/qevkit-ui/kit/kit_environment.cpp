/*
 * Stores an accent and an icon tone as dynamic properties on a widget and reads them back by
 * walking up from the widget through its parents, so the nearest widget that set one wins. A tone
 * is packed into one int, and a stored kNoTone ends the walk with no tone.
 */
#include "qevkit-ui/kit/kit_environment.h"

#include <QVariant>
#include <QWidget>

namespace qevkitui {
namespace {

constexpr const char* kAccentProperty = "vantorAccent";
constexpr const char* kToneProperty = "vantorIconTone";
// Stored tone meaning "none set here, and none from further out".
constexpr int kNoTone = -1;

int encode(const qevkit::VantorIconTone& tone) {
    // Kind k and hue h become k × 16 + h, and decode splits the value by 16 again; this round trip
    // holds only while hue values stay below 16.
    return static_cast<int>(tone.kind()) * 16 + static_cast<int>(tone.iconHue());
}

qevkit::VantorIconTone decode(int value) {
    switch (static_cast<qevkit::VantorIconTone::Kind>(value / 16)) {
        case qevkit::VantorIconTone::Kind::onAccent: return qevkit::VantorIconTone::onAccent();
        case qevkit::VantorIconTone::Kind::alert: return qevkit::VantorIconTone::alert();
        case qevkit::VantorIconTone::Kind::hue: break;
    }
    // Any kind other than onAccent or alert is read as a hue tone, taken from the low part of the
    // value.
    return qevkit::VantorIconTone::hue(static_cast<qevkit::IconHue>(value % 16));
}

}  // namespace

void setVantorAccent(QWidget* widget, qevkit::VantorAccent accent) {
    widget->setProperty(kAccentProperty, static_cast<int>(accent));
    widget->update();
}

qevkit::VantorAccent vantorAccent(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kAccentProperty);
        // An unset property reads as invalid, so the walk continues to the parent; the first
        // widget with a valid value decides.
        if (value.isValid()) return static_cast<qevkit::VantorAccent>(value.toInt());
    }
    return qevkit::VantorAccent::vantorel;
}

void setImposedIconTone(QWidget* widget, std::optional<qevkit::VantorIconTone> tone) {
    widget->setProperty(kToneProperty, tone ? encode(*tone) : kNoTone);
    widget->update();
}

std::optional<qevkit::VantorIconTone> imposedIconTone(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kToneProperty);
        if (!value.isValid()) continue;
        // A stored kNoTone ends the search, so an outer widget's tone does not reach past a widget
        // that set none.
        if (value.toInt() == kNoTone) return std::nullopt;
        return decode(value.toInt());
    }
    return std::nullopt;
}

}  // namespace qevkitui
