/*
 * Registers a Qt accessibility factory, only on the first call, that gives two kit widget classes
 * their own interfaces, matched by class-name key. For any other object the factory returns
 * nullptr, so Qt's default interface is used.
 */
#include "qevkit-ui/kit/kit_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qevkit-ui/kit/live_dot.h"

namespace qevkitui {
namespace {

// Has no role, is marked invisible and returns empty text for every query, so assistive tools skip
// symbol views.
class HiddenSymbol : public QAccessibleWidget {
public:
    explicit HiddenSymbol(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

class LiveDotAccessible : public QAccessibleWidget {
public:
    // Reports the dot as an indicator, marked animated while it updates frequently.
    explicit LiveDotAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Indicator) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The nearest state AT-SPI carries for content that changes on its own.
        s.animated = static_cast<const LiveDot*>(widget())->updatesFrequently();
        return s;
    }
};

// The key is the class name. Only widgets get an interface, and that is why the static casts below
// hold.
QAccessibleInterface* kitAccessible(const QString& key, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1String("qevkitui::SymbolView")) return new HiddenSymbol(widget);
    if (key == QLatin1String("qevkitui::LiveDot")) return new LiveDotAccessible(widget);
    return nullptr;
}

}  // namespace

void installKitAccessibility() {
    // A function-local static runs the installation once, however many times this is called.
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace qevkitui
